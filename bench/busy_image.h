// A cartridge for the benchmark that gives a frame no quiet stretch: its program never waits for
// anything, and its board counts CPU cycles through the core's cycle hook and interrupts the
// program every few thousand of them. Nothing a shortcut may skip over lies in its frames.
#ifndef BENCH_BUSY_IMAGE_H_
#define BENCH_BUSY_IMAGE_H_

#include <cstddef>
#include <vector>

#include "veku/types.h"

namespace bench {

// The whole iNES file: a 128 KiB program and 128 KiB of pattern ROM on the board with the
// cycle-counting interrupt (iNES mapper 69).
std::vector<uint8> BusyImage();

// Where its program counts, in RAM (each count wraps at 256): passes of its main loop, the
// board's interrupts taken, and frames.
inline constexpr size_t kBusyLoopPasses = 0x10;
inline constexpr size_t kBusyInterrupts = 0x11;
inline constexpr size_t kBusyFrames = 0x12;

}  // namespace bench

#endif  // BENCH_BUSY_IMAGE_H_
