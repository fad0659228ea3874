#include "veku/loaders/fds.h"

int FDSLoad(const char* /*name*/, VEKUFILE* /*fp*/) { return 0; }

void VEKU_FDSInsert() {}
void VEKU_FDSSelect() {}
