// What the boards with scanline interrupt counters share.
#ifndef VEKU_BOARDS_SCANLINE_IRQ_SCANLINE_IRQ_H_
#define VEKU_BOARDS_SCANLINE_IRQ_SCANLINE_IRQ_H_

#include "veku/boards/board.h"

// InstallBoard with the scanline hook; work RAM, where a board has it, is the battery block when
// the cartridge has a battery.
inline void InstallScanlineBoard(CartInfo* info, const BoardSetup& setup, void (*hook)()) {
  InstallBoard(info, setup);
  GameHBIRQHook = hook;
}

// Sets the low (shift 0) or high (shift 4) nibble of a register.
inline void SetNibble(uint8& reg, uint8 value, int shift) {
  reg = static_cast<uint8>((reg & (0xF0 >> shift)) | ((value & 0x0F) << shift));
}

#endif  // VEKU_BOARDS_SCANLINE_IRQ_SCANLINE_IRQ_H_
