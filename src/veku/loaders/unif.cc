#include "veku/loaders/unif.h"

int UNIFLoad(const char* /*name*/, VEKUFILE* /*fp*/) { return 0; }
