// The FME-7's sound chip: three square-wave channels behind an index register ($C000-$DFFF) and
// a data register ($E000-$FFFF). Its 14 registers lie in the old board interface's extra RAM
// (GameMemBlock + 0x2000), so the board's state carries them. The board and the music player
// both start the chip.
#ifndef VEKU_APU_CHIPS_FME7_SOUND_H_
#define VEKU_APU_CHIPS_FME7_SOUND_H_

#include "veku/types.h"

// The register that the next data write reaches, 0-13.
extern uint8 sunindex;

// Sets the rate-change and high-quality sync slots and clears the channels' positions, phases
// and counters. The two render slots join with the first data write.
void Mapper69_ESI();
void Mapper69_SWL(uint32 A, uint8 V);  // index = V modulo 14
void Mapper69_SWH(uint32 A, uint8 V);  // renders what the register affects, then stores V
// The chip alone, index 0.
void NSFAY_Init();

#endif  // VEKU_APU_CHIPS_FME7_SOUND_H_
