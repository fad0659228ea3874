// The MMC5 board's services that the picture unit and the music player call.
#ifndef VEKU_BOARDS_MMC5_H_
#define VEKU_BOARDS_MMC5_H_

#include "veku/types.h"

// The board's scanline counter: lines 0-239 at their start, 240 after the last visible line;
// called only while MMC5Hack is set and rendering is on.
void MMC5_hb(int scanline);
// 0: in 8x8 sprite mode the background takes its patterns from the sprite page table.
extern uint8 mmc5ABMode;

// The sound, the multiplier and the extended RAM alone, for music files; the close releases
// what the init took (the RAM is the board's own, so nothing is left to free).
void NSFMMC5_Init();
void NSFMMC5_Close();

#endif  // VEKU_BOARDS_MMC5_H_
