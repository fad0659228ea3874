// The MMC5's sound: two pulse channels and a raw 8-bit level at $5000-$5015. The board and the
// music player both start it; its register values are saved through MMC5Sound_StateRegs.
#ifndef VEKU_APU_CHIPS_MMC5_SOUND_H_
#define VEKU_APU_CHIPS_MMC5_SOUND_H_

#include "veku/types.h"

struct SFORMAT;

// The registers as written; the counters and render positions are not part of the state.
extern SFORMAT MMC5Sound_StateRegs[];

// Picks the renderers for the present rate and quality and clears the positions and period
// counters; sets the high-quality sync slot and makes itself the rate-change slot.
void Mapper5_ESI();
// Clears every register (for the music player, before Mapper5_ESI).
void MMC5Sound_Clear();
// A sound register write, A & 0x1F. The first one fills the two render slots.
void Mapper5_SW(uint32 A, uint8 V);

#endif  // VEKU_APU_CHIPS_MMC5_SOUND_H_
