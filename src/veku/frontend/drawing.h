// On-screen drawing into the frame buffer. The font is not built yet, so nothing is drawn.
#ifndef VEKU_FRONTEND_DRAWING_H_
#define VEKU_FRONTEND_DRAWING_H_

#include "veku/types.h"

// The row of ten slot numbers near the bottom of the picture: marks[i] non-zero shows slot i as
// used, current is highlighted.
void VEKU_DrawNumberRow(uint8* XBuf, int* marks, int current);

#endif  // VEKU_FRONTEND_DRAWING_H_
