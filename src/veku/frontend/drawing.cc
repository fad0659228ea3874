#include "veku/frontend/drawing.h"

void VEKU_DrawNumberRow(uint8* /*XBuf*/, int* /*marks*/, int /*current*/) {}
