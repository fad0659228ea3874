// Boards that the rest of the core calls into but that are not built yet. Nothing selects them,
// so these are never reached; each goes when its board is built.
#include "veku/boards/mmc5.h"

uint8 mmc5ABMode = 0;

void MMC5_hb(int /*scanline*/) {}
