// The Namco 106's sound: 128 bytes of internal RAM that hold both 4-bit wave samples and the
// registers of up to eight wavetable channels, reached through an address port (bits 0-6 the
// address, bit 7 auto-increment) and a data port. The board and the music player both start it.
#ifndef VEKU_APU_CHIPS_NAMCO106_SOUND_H_
#define VEKU_APU_CHIPS_NAMCO106_SOUND_H_

#include "veku/types.h"

inline constexpr uint32 kNamcoRamSize = 128;

// The internal RAM and the address port; the board saves them.
extern uint8 IRAM[kNamcoRamSize];
extern uint8 dopol;

// A data-port write: with the address in the register area the sound is rendered up to now and
// the channel's cached values follow; the byte is stored and the address moves on when asked to.
void N106_WriteData(uint8 V);
// A data-port read, which also moves the address on when asked to.
uint8 N106_ReadData();
// Rebuilds every channel's cached frequency, length and volume from the RAM.
void N106_RebuildCache();
// Clears the counters, wave positions and render positions; makes M19SC the rate-change slot.
void Mapper19_ESI();
// The rate-change slot: Mapper19_ESI when a rate is set.
void M19SC();
// The board's start: M19SC as the rate-change slot and, with a rate set, Mapper19_ESI.
void N106_StartSound();
// The chip alone: the address port at $F800-$FFFF, the data port at $4800-$4FFF.
void NSFN106_Init();

#endif  // VEKU_APU_CHIPS_NAMCO106_SOUND_H_
