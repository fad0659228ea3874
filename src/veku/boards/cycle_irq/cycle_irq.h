// What the boards with CPU-cycle interrupt counters share.
#ifndef VEKU_BOARDS_CYCLE_IRQ_CYCLE_IRQ_H_
#define VEKU_BOARDS_CYCLE_IRQ_CYCLE_IRQ_H_

#include "veku/boards/board.h"

inline constexpr uint32 kCycleBoardWorkRamKib = 8;

// InstallBoard with the cycle hook; work RAM, where a board has it, is the battery block when
// the cartridge has a battery.
inline void InstallCycleBoard(CartInfo* info, const BoardSetup& setup, void (*hook)(int)) {
  InstallBoard(info, setup);
  MapIRQHook = hook;
}

// A counter that runs on for the whole game: it wraps around rather than overflowing.
inline int32 AddWrapping(int32 count, int32 delta) {
  return static_cast<int32>(static_cast<uint32>(count) + static_cast<uint32>(delta));
}

#endif  // VEKU_BOARDS_CYCLE_IRQ_CYCLE_IRQ_H_
