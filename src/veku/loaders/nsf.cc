#include "veku/loaders/nsf.h"

int NSFLoad(const char* /*name*/, VEKUFILE* /*fp*/) { return 0; }

void DoNSFFrame() {}
