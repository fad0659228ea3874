#include "veku/frontend/netplay.h"

int VEKUnetplay = 0;

// Only reached during network play, which cannot be started yet.
void NetplayUpdate(uint8* /*joy*/) {}
