// A board loaded the way the iNES loader loads it, on images whose banks carry their own numbers,
// and what the tests read back: the banks and mirroring in force, the cartridge interrupt, and
// whether a saved state brings the same machine back after other writes.
#ifndef SUPPORT_LOADED_BOARD_H_
#define SUPPORT_LOADED_BOARD_H_

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <utility>
#include <vector>

#include "support/numbered_banks.h"
#include "veku/boards/board.h"

using Writes = std::vector<std::pair<uint32, uint8>>;

// The writes of each part, one part after another.
inline Writes Join(std::initializer_list<Writes> parts) {
  Writes all;
  for (const Writes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// The five one-bit writes that load value into the MMC1-style serial register of address A.
inline Writes Serial(uint32 A, uint8 value) {
  Writes w;
  for (int bit = 0; bit < 5; ++bit) w.push_back({A, static_cast<uint8>((value >> bit) & 1)});
  return w;
}

struct Image {
  uint32 prg_kib = 128;
  uint32 chr_kib = 128;  // 0: the loader supplies 8 KiB of CHR RAM
  char mirroring = 'V';
  bool battery = false;
  uint32 crc32 = 0;
};

// A row of a board test's table: the writes after power-on and the mapping they leave.
struct BoardCase {
  const char* name;
  void (*init)(CartInfo*);
  Image image;
  Writes writes;
  Mapping expected;
};

class LoadedBoard : public ::testing::Test {
 protected:
  void Load(void (*init)(CartInfo*), const Image& image);
  void TearDown() override;

  // A write through the CPU's handler table; the CPU time advances by a few cycles first.
  static void Write(uint32 A, uint8 V);
  static void WriteAll(const Writes& writes);
  static uint8 Read(uint32 A);
  static bool IrqRaised();
  // Runs the cycle hook one CPU cycle at a time and returns how many cycles passed when the
  // interrupt came (0 when it did not come within the limit).
  static int CyclesToInterrupt(int limit);

  // Saves, makes the scramble writes, loads the saved state and checks that the banks, the
  // mirroring, the interrupt and the saved bytes are what they were at the save. Then checks
  // that the machine goes on as one that never left the saved state: both re-apply the banks
  // from the board's registers through the restore hook, and their banks, interrupt and state
  // bytes must agree. The machine is left in the restored state.
  void ExpectRestores(const Writes& scramble);
  // Loads the board on the image with a battery and checks that its 8 KiB of work RAM is the
  // first battery block, holding what the game wrote there; then without one, that there is none.
  void ExpectWorkRamIsTheBatteryBlock(void (*init)(CartInfo*), Image image);
  // Loads the current state with the first byte of its entry `tag` set to value, as a state file
  // from outside may hold it.
  static void LoadStateWithByte(const char* tag, uint8 value);

  CartInfo info_{};
  std::vector<uint8> prg_;
  std::vector<uint8> chr_;
  std::vector<uint8> chr_ram_;
};

#endif  // SUPPORT_LOADED_BOARD_H_
