// The MMC5 board's services that the picture unit calls.
#ifndef VEKU_BOARDS_MMC5_H_
#define VEKU_BOARDS_MMC5_H_

#include "veku/types.h"

// The board's scanline counter: lines 0-239 at their start, 240 after the last visible line;
// called only while MMC5Hack is set and rendering is on.
void MMC5_hb(int scanline);
// 0: in 8x8 sprite mode the background takes its patterns from the sprite page table.
extern uint8 mmc5ABMode;

#endif  // VEKU_BOARDS_MMC5_H_
