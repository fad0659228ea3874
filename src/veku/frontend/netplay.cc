#include "veku/frontend/netplay.h"

int VEKUnetplay = 0;

// Only reached while a session runs, and none can be started yet.
void NetplayUpdate(uint8* /*joy*/) {}
