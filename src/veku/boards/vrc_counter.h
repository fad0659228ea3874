// The scanline counter of the VRC4, VRC6 and VRC7 boards and their pirate copies. It counts CPU
// cycles, not what the picture unit does: a prescaler adds three picture-unit dots a cycle and
// steps the counter once every 341 dots, a scanline's worth.
#ifndef VEKU_BOARDS_VRC_COUNTER_H_
#define VEKU_BOARDS_VRC_COUNTER_H_

#include "veku/boards/board.h"

inline constexpr int kVrcDotsPerCpuCycle = 3;
inline constexpr int kVrcDotsPerLine = 341;

// Adds the cycles to the prescaler (in dots) and calls step once for every scanline they
// complete. Each board keeps the prescaler in the type its state row has always saved.
template <typename Dots, typename Step>
void ClockVrcPrescaler(Dots& dots, int cycles, Step step) {
  dots = static_cast<Dots>(dots + kVrcDotsPerCpuCycle * cycles);
  while (dots >= kVrcDotsPerLine) {
    dots = static_cast<Dots>(dots - kVrcDotsPerLine);
    step();
  }
}

// The counter as the VRC4, VRC6 and VRC7 have it: a scanline counts up from the latch, and the
// count past $FF reloads the latch and raises the cartridge interrupt.
template <typename Dots, typename Count>
void ClockVrcCounter(Dots& dots, Count& count, int latch, int cycles) {
  ClockVrcPrescaler(dots, cycles, [&] {
    if (++count >= 0x100) {
      X6502_IRQBegin(IRQ_CART);
      count = static_cast<Count>(latch);
    }
  });
}

#endif  // VEKU_BOARDS_VRC_COUNTER_H_
