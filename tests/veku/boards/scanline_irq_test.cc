/*
 * Checks boards whose interrupt is clocked by scanlines. The tests call the board's line hook
 * directly instead of running the picture unit, so they count to the exact line on which the
 * interrupt appears. A table covers banks and mirroring, and a test per board covers its counter.
 * Most counter tests scramble and restore the state in mid-count, so the remaining number of lines
 * shows whether the count and its enable came back.
 */
#include <gtest/gtest.h>

#include <array>

#include "support/loaded_board.h"

namespace {

using Prg = std::array<int, 4>;
constexpr Image kImage = {.prg_kib = 256, .chr_kib = 256};

class ScanlineIrqTest : public LoadedBoard {
 protected:
  // Some tests set the global line number by hand; it goes back to zero so that the next test does
  // not inherit it.
  void TearDown() override {
    scanline = 0;
    LoadedBoard::TearDown();
  }
  static void Lines(int n) {
    for (int i = 0; i < n; ++i) GameHBIRQHook();
  }
  // Runs lines until the interrupt is raised; returns how many, or -1 after `limit`.
  static int LinesToIrq(int limit) {
    // The check follows the hook call, so 1 means the very first line. An interrupt still pending
    // from earlier would also give 1, which is why tests drop it beforehand.
    for (int i = 1; i <= limit; ++i) {
      GameHBIRQHook();
      if (IrqRaised()) return i;
    }
    return -1;
  }
};

struct BankCase {
  const char* name;
  void (*init)(CartInfo*);
  Writes writes;
  Prg prg;
  int chr0;  // the 1 KiB piece at $0000
  int chr7;  // and at $1C00
  char mirroring;
};

// Some CHR numbers arrive in two nibbles: on 183, 5 at $B000 and 1 at $B004 make 0x15. On 91 the
// registers count 2 KiB banks, so 7 covers pieces 14 and 15 and $1C00 shows 15.
const BankCase kBankCases[] = {
    {"117 power-on", Mapper117_Init, {}, {28, 29, 30, 31}, 0, 0, 'V'},
    {"117",
     Mapper117_Init,
     {{0x8000, 3}, {0xA000, 5}, {0xA007, 9}, {0xD000, 1}},
     {3, 29, 30, 31},
     5,
     9,
     'H'},
    {"91",
     Mapper91_Init,
     {{0x6000, 3}, {0x6003, 7}, {0x7000, 4}, {0x7001, 5}},
     {4, 5, 30, 31},
     6,
     15,
     'V'},
    {"183",
     Mapper183_Init,
     {{0x8800, 3}, {0xA800, 4}, {0xA000, 5}, {0xB000, 5}, {0xB004, 1}, {0xE00C, 2}, {0x9800, 1}},
     {3, 4, 5, 31},
     0x15,
     0x20,
     'H'},
    {"183 one-screen", Mapper183_Init, {{0x9800, 3}}, {0, 0, 0, 31}, 0, 0, '1'},
    {"222",
     Mapper222_Init,
     {{0x8000, 3}, {0xA000, 4}, {0xB000, 5}, {0xE002, 9}, {0x9000, 1}},
     {3, 4, 30, 31},
     5,
     9,
     'H'},
    {"SC-127",
     UNLSC127_Init,
     {{0x8000, 1}, {0x8001, 2}, {0x8002, 3}, {0x9000, 4}, {0x9007, 8}, {0xD001, 1}, {0x8003, 7}},
     {1, 2, 3, 31},
     4,
     8,
     'H'},
    {"TF1201",
     UNLTF1201_Init,
     {{0x8000, 3}, {0xA000, 4}, {0xB000, 5}, {0xB008, 1}, {0xE001, 9}, {0x9000, 1}},
     {3, 4, 30, 31},
     0x15,
     9,
     'H'},
    {"TF1201 swap", UNLTF1201_Init, {{0x8000, 3}, {0x9001, 1}}, {30, 0, 3, 31}, 0, 0, 'V'},
};

TEST_F(ScanlineIrqTest, RegisterWritesMapBanks) {
  for (const BankCase& c : kBankCases) {
    SCOPED_TRACE(c.name);
    Load(c.init, kImage);
    WriteAll(c.writes);
    const Mapping m = Mapped();
    EXPECT_EQ(m.prg, c.prg);
    EXPECT_EQ(m.chr[0], c.chr0);
    EXPECT_EQ(m.chr[7], c.chr7);
    EXPECT_EQ(m.mirroring, c.mirroring);
    ExpectRestores(
        {{0x8000, 0x11}, {0x8800, 7}, {0xA000, 0x12}, {0x9800, 0}, {0x9000, 0}, {0xD001, 0}});
  }
}

TEST_F(ScanlineIrqTest, Mapper117ReloadsAndNeedsBothEnables) {
  Load(Mapper117_Init, kImage);
  WriteAll({{0xC001, 2}, {0xC003, 0}, {0xE000, 1}});
  EXPECT_EQ(LinesToIrq(10), 2);
  Write(0xC002, 0);
  EXPECT_EQ(LinesToIrq(10), -1);  // fired: off until re-armed
  Write(0xC003, 0);
  ExpectRestores({{0xC001, 9}, {0xE000, 0}});
  EXPECT_EQ(LinesToIrq(10), 2);
  WriteAll({{0xE000, 0}, {0xC003, 0}});
  EXPECT_EQ(LinesToIrq(10), -1);
}

TEST_F(ScanlineIrqTest, Mapper91CountsEightLinesOnce) {
  Load(Mapper91_Init, kImage);
  WriteAll({{0x7002, 0}, {0x7003, 0}});
  EXPECT_EQ(LinesToIrq(20), 8);
  X6502_IRQEnd(IRQ_CART);
  EXPECT_EQ(LinesToIrq(20), -1);
  WriteAll({{0x7002, 0}, {0x7003, 0}});
  Lines(5);
  // Five of the eight lines have passed. The scramble would switch the counter off, so the three
  // lines left prove that count and enable were both restored.
  ExpectRestores({{0x7002, 0}});
  EXPECT_EQ(LinesToIrq(20), 3);
  Write(0x7002, 0);
  EXPECT_FALSE(IrqRaised());
}

TEST_F(ScanlineIrqTest, Mapper183CountsToItsOffset) {
  Load(Mapper183_Init, kImage);
  // The nibbles 0xC and 0xE make 0xEC = 236, and two lines later the count reaches 238.
  WriteAll({{0xF000, 0x0C}, {0xF004, 0x0E}, {0xF008, 1}});  // 236
  ExpectRestores({{0xF000, 0}, {0xF008, 0}});
  EXPECT_EQ(LinesToIrq(300), 2);
  WriteAll({{0xF008, 0}, {0xF000, 0x0C}, {0xF004, 0x0E}, {0xF00C, 0}, {0xF008, 1}});
  EXPECT_EQ(LinesToIrq(300), 18);  // the preset moves the match by 16
}

TEST_F(ScanlineIrqTest, Mapper222PresetDependsOnTheLine) {
  Load(Mapper222_Init, kImage);
  scanline = 100;
  // During the picture the value drops by 8: 0x10 - 8 = 8, and 230 lines lead to 238. The hook
  // calls here do not move the line number.
  Write(0xF000, 0x10);  // 8
  EXPECT_EQ(LinesToIrq(300), 230);
  X6502_IRQEnd(IRQ_CART);
  Lines(1);
  EXPECT_TRUE(IrqRaised());  // again on every line until re-armed
  scanline = 241;
  Write(0xF000, 0x10);  // 20
  EXPECT_FALSE(IrqRaised());
  ExpectRestores({{0xF000, 0}});
  EXPECT_EQ(LinesToIrq(300), 218);
}

TEST_F(ScanlineIrqTest, Sc127CountsDownOnce) {
  Load(UNLSC127_Init, kImage);
  WriteAll({{0xC005, 3}, {0xC003, 0}});
  ExpectRestores({{0xC005, 9}, {0xC002, 0}});
  EXPECT_EQ(LinesToIrq(10), 3);
  Write(0xC002, 0);
  // 100000 lines are more than 65536, so a 16-bit count that kept running would have wrapped and
  // fired again.
  EXPECT_EQ(LinesToIrq(100000), -1);
  Write(0x6010, 0x42);
  EXPECT_EQ(Read(0x6010), 0x42);
}

TEST_F(ScanlineIrqTest, Tf1201CountsUpAndMovesBackDuringTheFrame) {
  Load(UNLTF1201_Init, kImage);
  scanline = 250;
  WriteAll({{0xF000, 0x0B}, {0xF002, 0x0E}, {0xF001, 2}});  // 235
  ExpectRestores({{0xF000, 0}, {0xF003, 0}});
  EXPECT_EQ(LinesToIrq(300), 2);
  scanline = 10;
  WriteAll({{0xF000, 0x0B}, {0xF002, 0x0E}, {0xF003, 2}});  // 235 - 8
  EXPECT_FALSE(IrqRaised());
  EXPECT_EQ(LinesToIrq(300), 10);
}

// SC-127's work RAM is the battery block when the header has a battery.
TEST_F(ScanlineIrqTest, Sc127WorkRamIsTheBatteryBlockWithABattery) {
  ExpectWorkRamIsTheBatteryBlock(UNLSC127_Init, kImage);
}

}  // namespace
