// A bench for the sound unit: drives its clock the way the CPU does, serves the cartridge space
// from a sample and keeps a log of the cartridge reads.
#ifndef TESTS_VEKU_APU_MACHINE_H_
#define TESTS_VEKU_APU_MACHINE_H_

#include <array>
#include <vector>

#include "veku/types.h"

namespace apu_test {

struct CartRead {
  uint32 address;
  int32 time;  // timestamp of the read
};

struct Settings {
  bool pal = false;
  int rate = 0;  // 0: no synthesis
  int quality = 0;
};

// The console as far as the sound unit sees it. Time passes in instructions of a given length,
// each reported to the sound clock as the CPU does, DMA cycles with the next instruction.
class Machine {
 public:
  // Power-on with the given video system and sound settings; the cartridge reads back `sample`
  // repeated over $8000-$FFFF.
  explicit Machine(const Settings& settings = {}, std::vector<uint8> sample = {0x00});

  void Write(uint32 address, uint8 value);
  uint8 Read(uint32 address);
  // Runs `cycles` instructions of `length` cycles each.
  void Run(int32 cycles, int length = 1);
  // Runs one-cycle instructions until `done` holds; returns the cycles run, or -1 after `limit`.
  template <typename Done>
  int32 RunUntil(Done done, int32 limit) {
    for (int32 n = 1; n <= limit; ++n) {
      Run(1);
      if (done()) return n;
    }
    return -1;
  }

  // Frame driver: runs a frame of `cycles` cycles, stolen ones included, with the given skip and
  // flushes unless the skip is 2; returns the flushed count.
  int32 Frame(int32 cycles, int skip = 0);

  // Interrupt request bits the sound unit holds.
  uint32 irq() const;
  // The first read of each DMC fetch since the last call; each fetch is checked to be four reads
  // of one address on consecutive cycles.
  std::vector<CartRead> TakeFetches();
};

// Bytes of every row of the sound state table, in order.
std::vector<uint8> SaveSoundRows();
void LoadSoundRows(const std::vector<uint8>& bytes);

}  // namespace apu_test

#endif  // TESTS_VEKU_APU_MACHINE_H_
