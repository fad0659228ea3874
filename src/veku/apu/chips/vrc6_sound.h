// The VRC6's three extra channels: two pulses with eight duty settings and a sawtooth. Their nine
// registers live in the old-style board bytes 8-10 (pulse 1), 12-14 (pulse 2) and 16-18 (saw), so
// the board's state carries them. The board and the music player both start the chip.
#ifndef VEKU_APU_CHIPS_VRC6_SOUND_H_
#define VEKU_APU_CHIPS_VRC6_SOUND_H_

#include "veku/types.h"

// Fills the expansion slots, clears the render positions and counters and picks the renderers
// for the present rate and quality. Also the slot run when the rate or quality changes.
void VRC6_ESI();
// A sound register write, decoded by A & 0xF003: $9000-$9002, $A000-$A002, $B000-$B002. The
// channel is rendered up to now before the value is stored.
void VRC6SW(uint32 A, uint8 V);
// The channels alone, with their registers at $8000-$BFFF.
void NSFVRC6_Init();

#endif  // VEKU_APU_CHIPS_VRC6_SOUND_H_
