// The VRC7's FM sound: an OPLL behind an index register ($9010) and a data register ($9030). The
// chip renders only at the frame's end, with the registers as they are then. The board and the
// music player both start it.
#ifndef VEKU_APU_CHIPS_VRC7_SOUND_H_
#define VEKU_APU_CHIPS_VRC7_SOUND_H_

#include "veku/apu/chips/opll.h"
#include "veku/types.h"

// The chip register the next data write goes to; the board saves it.
extern uint8 indox;
// The chip, or null before VRC7SI and after M85SKill.
extern OPLL* VRC7Sound;

// Replaces any earlier chip with a new reset one at the present rate (44100 without sound) and
// fills the rate-change and shut-down slots.
void VRC7SI();
// Deletes the chip.
void M85SKill();
void VRC7_WriteIndex(uint8 V);
// Reaches the chip only while a rate is set; the first one fills the two render slots.
void VRC7_WriteData(uint8 V);
// Low quality only: renders the chip from where it stands up to now, so that the frame's end
// renders only the rest. Nothing in the programs calls it.
void DoVRC7Sound();
// The chip alone, its registers at $9010 and $9030.
void NSFVRC7_Init();

#endif  // VEKU_APU_CHIPS_VRC7_SOUND_H_
