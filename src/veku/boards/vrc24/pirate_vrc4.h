// What the two pirate VRC4 boards with pattern RAM share: the VRC4's pattern registers written a
// nibble at a time, a counter that ticks once per scanline's worth of CPU cycles, and 2 KiB of
// pattern RAM as the work-RAM chip that some pattern bank numbers select.
#ifndef VEKU_BOARDS_VRC24_PIRATE_VRC4_H_
#define VEKU_BOARDS_VRC24_PIRATE_VRC4_H_

#include "veku/boards/board.h"

// The counter's lasting state. The fields are ints because the boards' state rows have always
// saved them as four bytes each.
struct PirateVrc4Counter {
  int irq_enabled = 0;
  int irq_count = 0;
  int irq_latch = 0;
  int irq_clock = 0;  // the prescaler, in dots
};

// Which of the eight pattern registers a write to $B000-$EFFF reaches.
inline uint32 PirateVrc4PatternSlot(uint32 address) {
  return ((((address >> 8) | (address & 8)) >> 3) + 2) & 7;
}

// The pattern register after a write: bit 2 of the address picks the high or the low nibble.
inline uint8 PirateVrc4PatternNibble(uint8 old, uint32 address, uint8 value) {
  const uint32 shift = address & 4;
  return static_cast<uint8>((old & (0xF0 >> shift)) | ((value & 0x0F) << shift));
}

// Handles a write to the counter's registers at $F000, $F004 and $F008; false for any other
// address, which the board then decodes itself.
bool WritePirateVrc4Counter(PirateVrc4Counter& counter, uint32 address, uint8 value);
// Advances the counter by the CPU cycles the hook was given, raising the cartridge interrupt on
// each overflow.
void ClockPirateVrc4Counter(PirateVrc4Counter& counter, int cycles);

// Allocates and registers the pattern RAM (state "CRAM", ahead of the board's own rows), makes
// hook the cycle hook and installs the board; the pattern RAM is freed at close. setup.close
// must be null.
void InstallPirateVrc4(CartInfo* info, BoardSetup setup, void (*hook)(int));

#endif  // VEKU_BOARDS_VRC24_PIRATE_VRC4_H_
