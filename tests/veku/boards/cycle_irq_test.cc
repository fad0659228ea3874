/*
 * Checks boards whose interrupt counter runs on CPU cycles: first their bank registers in one
 * table, then each counter's own way of starting, firing and stopping. CycleIrqTest adds Cycles to
 * LoadedBoard, which hands a number of cycles to the board in a single call. The counter tests
 * stop one step short of the interrupt, often save and restore there, and then take the last step,
 * so an error of one cycle or a value missing from the state shows up.
 */
#include <gtest/gtest.h>

#include <array>

#include "support/loaded_board.h"
#include "support/numbered_banks.h"

namespace {

using Prg = std::array<int, 4>;
// 64 PRG banks of 8 KiB, numbered 0 to 63, and 256 CHR pieces of 1 KiB; a window fixed to the end
// of the ROM therefore shows 63.
constexpr Image kImage = {.prg_kib = 512, .chr_kib = 256};

class CycleIrqTest : public LoadedBoard {
 protected:
  static void Cycles(int n) { MapIRQHook(n); }
};

struct BankCase {
  const char* name;
  void (*init)(CartInfo*);
  Writes writes;
  // 8 KiB banks at $8000, $A000, $C000 and $E000.
  Prg prg;
  int chr0;  // the 1 KiB piece at $0000
  int chr7;  // and at $1C00
  char mirroring;
};

// Some values carry extra bits to test the masking. On board 106, 0x23 at $8009 gives bank 3 and 2
// at $8008 gives 18, since bit 4 is forced on there; 5 at $8000 gives CHR piece 4, as the low bit
// is dropped. CITYFIGHT builds a CHR number from two nibbles: 5 at $D000 and 1 at $D004 give 0x15.
const BankCase kBankCases[] = {
    {"106 power-on", Mapper106_Init, {}, {31, 31, 31, 31}, 0, 0, 'V'},
    {"106 registers",
     Mapper106_Init,
     {{0x8000, 5},
      {0x8001, 6},
      {0x8007, 9},
      {0x8008, 2},
      {0x8009, 0x23},
      {0x800A, 7},
      {0x800B, 0x1F},
      {0x800C, 1}},
     {18, 3, 7, 31},
     4,
     9,
     'H'},
    {"43 power-on", Mapper43_Init, {}, {1, 0, 0, 9}, 0, 7, 'V'},
    {"43 bank table", Mapper43_Init, {{0x4022, 4}, {0x5122, 0}}, {1, 0, 6, 9}, 0, 7, 'V'},
    {"3D-BLOCK registers map nothing",
     UNL3DBlock_Init,
     {{0x4800, 3}, {0x4E00, 1}},
     {0, 1, 2, 3},
     0,
     7,
     'V'},
    {"17 power-on", Mapper17_Init, {}, {0, 0, 0, 63}, 0, 0, '0'},
    {"17 registers",
     Mapper17_Init,
     {{0x4504, 3}, {0x4505, 4}, {0x4506, 5}, {0x4510, 9}, {0x4517, 11}, {0x42FF, 0x10}},
     {3, 4, 5, 63},
     9,
     11,
     'V'},
    {"17 mirroring from $42FE", Mapper17_Init, {{0x42FE, 0x10}}, {0, 0, 0, 63}, 0, 0, '1'},
    {"SMB2J power-on", UNLSMB2J_Init, {}, {60, 61, 62, 63}, 0, 7, 'V'},
    {"SMB2J", UNLSMB2J_Init, {{0x4022, 2}}, {0, 1, 2, 3}, 0, 7, 'V'},
    {"CITYFIGHT power-on", UNLCITYFIGHT_Init, {}, {0, 1, 0, 3}, 0, 0, 'V'},
    {"CITYFIGHT",
     UNLCITYFIGHT_Init,
     {{0x9000, 0x0D}, {0xC000, 1}, {0xD000, 5}, {0xD004, 1}, {0xE008, 7}, {0xE00C, 0}},
     {12, 13, 14, 15},
     0x15,
     7,
     'H'},
    {"CITYFIGHT 8 KiB window", UNLCITYFIGHT_Init, {{0x9004, 0x08}}, {8, 9, 8, 11}, 0, 0, 'V'},
    {"YOKO power-on", UNLYOKO_Init, {}, {0, 1, 62, 63}, 0, 1, 'V'},
    {"YOKO 8 KiB mode",
     UNLYOKO_Init,
     {{0x8000, 8},
      {0x8400, 0x11},
      {0x8C00, 3},
      {0x8C01, 4},
      {0x8C02, 0x25},
      {0x8C17, 6},
      {0x8C12, 9}},
     {19, 20, 21, 31},
     0,
     13,
     'H'},
    {"YOKO 32 KiB mode", UNLYOKO_Init, {{0x8000, 6}, {0x8400, 8}}, {12, 13, 14, 15}, 0, 1, 'V'},
    {"83 8 KiB mode",
     Mapper83_Init,
     {{0x8300, 4}, {0x8301, 5}, {0x8302, 6}, {0x8310, 7}, {0x8317, 8}, {0x8100, 1}},
     {4, 5, 6, 63},
     7,
     8,
     'H'},
    {"83 16 KiB mode with 2 KiB CHR",
     Mapper83_Init,
     {{0x8000, 0x13}, {0x8310, 2}, {0x8317, 3}},
     {38, 39, 62, 63},
     4,
     7,
     'V'},
};

TEST_F(CycleIrqTest, RegisterWritesMapBanks) {
  for (const BankCase& c : kBankCases) {
    SCOPED_TRACE(c.name);
    Load(c.init, kImage);
    WriteAll(c.writes);
    const Mapping m = Mapped();
    EXPECT_EQ(m.prg, c.prg);
    EXPECT_EQ(m.chr[0], c.chr0);
    EXPECT_EQ(m.chr[7], c.chr7);
    EXPECT_EQ(m.mirroring, c.mirroring);
    // One list of disturbing writes serves the whole table; each address is a bank register of at
    // least one of the boards in it.
    ExpectRestores({{0x8000, 0x55}, {0x8400, 0x18}, {0x4504, 7}, {0x9000, 3}, {0x8300, 9}});
  }
}

TEST_F(CycleIrqTest, Mapper106FiresOncePerArming) {
  Load(Mapper106_Init, kImage);
  Write(0x800E, 0xFF);
  // The high byte also arms the counter, so it comes after the low one.
  Write(0x800F, 0xFF);  // $FFFF
  Cycles(1);
  EXPECT_FALSE(IrqRaised());
  ExpectRestores({{0x800D, 0}});
  // The second cycle fires, not the first: the count has to go past $FFFF.
  Cycles(1);
  EXPECT_TRUE(IrqRaised());
  // Only $800D drops the line; dropped here by hand, the spent counter must not raise it again.
  X6502_IRQEnd(IRQ_CART);
  // Twice round a 16-bit counter, enough to meet the firing point again if it were still armed.
  Cycles(0x20000);
  EXPECT_FALSE(IrqRaised());
  // Armed again from a cleared counter it fires again, and $800D acknowledges and stops it.
  WriteAll({{0x800D, 0}, {0x800E, 0xFF}, {0x800F, 0xFF}});
  Cycles(2);
  EXPECT_TRUE(IrqRaised());
  Write(0x800D, 0);
  EXPECT_FALSE(IrqRaised());
  Cycles(0x20000);
  EXPECT_FALSE(IrqRaised());
}

TEST_F(CycleIrqTest, Mapper43CountsWhileDisabledAndClearsOnEnable) {
  Load(Mapper43_Init, kImage);
  // These cycles must not count toward the interrupt: enabling clears the counter, so a full
  // 0x1000 cycles are needed after the write.
  Cycles(0x5000);
  Write(0x4122, 1);
  Cycles(0xFFF);
  EXPECT_FALSE(IrqRaised());
  Cycles(1);
  EXPECT_TRUE(IrqRaised());
  Write(0x8122, 0);
  EXPECT_FALSE(IrqRaised());
  // Years of cycles: the counter wraps and keeps running.
  for (int i = 0; i < 3; ++i) Cycles(0x7FFFFFFF);
  Write(0x4122, 1);
  Cycles(0x1000);
  EXPECT_TRUE(IrqRaised());
}

TEST_F(CycleIrqTest, Block3DPulsesAndItsResetRaisesTheReload) {
  Load(UNL3DBlock_Init, kImage);
  Write(0x4E00, 0);  // reload 0: the pause starts at once
  Cycles(4);
  EXPECT_TRUE(IrqRaised());
  // With the call above this makes 16 cycles of pause, during which the line stays up; the next
  // call ends it.
  for (int i = 0; i < 3; ++i) Cycles(4);
  EXPECT_TRUE(IrqRaised());
  Cycles(1);  // pause over: acknowledged and reloaded
  EXPECT_FALSE(IrqRaised());
  Cycles(1);
  EXPECT_TRUE(IrqRaised());

  info_.resetFn();  // reload 16
  Write(0x4E00, 0);
  Cycles(1);
  ExpectRestores({{0x4E00, 0}});
  // The count goes 15, 11, 7, 3, -1. The call that takes it below zero does not raise the line;
  // the one after it does, so the split into calls matters here.
  for (int i = 0; i < 4; ++i) Cycles(4);  // 15 down to -1
  EXPECT_FALSE(IrqRaised());
  Cycles(4);
  EXPECT_TRUE(IrqRaised());
}

TEST_F(CycleIrqTest, Mapper17FiresAtTheTopAndStops) {
  Load(Mapper17_Init, kImage);
  Write(0x4502, 0xFF);
  Write(0x4503, 0xFF);
  // From $FFFF a single cycle fires, one fewer than on board 106.
  Cycles(1);
  EXPECT_TRUE(IrqRaised());
  Write(0x4501, 0);
  Cycles(0x20000);
  EXPECT_FALSE(IrqRaised());
  Write(0x4503, 0xFF);  // the low byte was cleared when it fired: $FF00
  // From $FF00 it takes 0x100 cycles to pass $FFFF.
  Cycles(0xFF);
  EXPECT_FALSE(IrqRaised());
  Cycles(1);
  EXPECT_TRUE(IrqRaised());
}

TEST_F(CycleIrqTest, Smb2jFiresWhileTheTopBitsMatch) {
  Load(UNLSMB2J_Init, kImage);
  Write(0x4122, 1);
  // The counter gains 3 per CPU cycle: 1365 * 3 = 4095, and the next cycle gives 4098, past the
  // 4096 where the line rises.
  Cycles(1365);  // 4095
  EXPECT_FALSE(IrqRaised());
  Cycles(1);
  EXPECT_TRUE(IrqRaised());
  Write(0x4122, 0);
  EXPECT_FALSE(IrqRaised());
  Cycles(4096);
  EXPECT_FALSE(IrqRaised());
}

TEST_F(CycleIrqTest, CityfightKeepsInterruptingUntilDisabled) {
  Load(UNLCITYFIGHT_Init, kImage);
  // The value is doubled on its way into the counter, so 2 stands for 4 cycles.
  Write(0xF000, 0x02);  // 4
  Write(0xF008, 2);
  Cycles(3);
  EXPECT_FALSE(IrqRaised());
  Cycles(1);
  EXPECT_TRUE(IrqRaised());
  // Dropping the line by hand leaves the counter enabled at its end, and the next cycle raises it
  // again.
  X6502_IRQEnd(IRQ_CART);
  Cycles(1);
  EXPECT_TRUE(IrqRaised());
  Write(0xF008, 0);
  EXPECT_FALSE(IrqRaised());
  Cycles(100);
  EXPECT_FALSE(IrqRaised());
}

TEST_F(CycleIrqTest, YokoCounterDipAndLowRam) {
  Load(UNLYOKO_Init, kImage);
  EXPECT_EQ(Read(0x5000) & 3, 3);
  info_.resetFn();
  // The DIP value goes from 3 back to 0 on a reset.
  EXPECT_EQ(Read(0x5123) & 3, 0);
  Write(0x5401, 0x42);
  // $5401 and $5FFD agree in their low two bits, so they reach the same cell.
  EXPECT_EQ(Read(0x5FFD), 0x42);
  const Mapping before = Mapped();
  Write(0x8400, 0x80);
  Write(0x8800, 0x10);
  // Low byte, then high byte. A count of 0x10 fires on the 17th cycle.
  Write(0x8801, 0x00);
  Cycles(0x10);
  EXPECT_FALSE(IrqRaised());
  ExpectRestores({{0x8800, 0}, {0x8801, 0}, {0x5400, 0}});
  Cycles(1);
  EXPECT_TRUE(IrqRaised());
  Write(0x8800, 0);
  EXPECT_FALSE(IrqRaised());
  EXPECT_EQ(Mapped(), before);  // the counter writes leave the banks alone
}

TEST_F(CycleIrqTest, Mapper83DipToggles) {
  Load(Mapper83_Init, kImage);
  EXPECT_EQ(Read(0x5000) & 3, 0);
  info_.resetFn();
  EXPECT_EQ(Read(0x5000) & 3, 1);
  Write(0x5102, 0x33);
  EXPECT_EQ(Read(0x5102), 0x33);
  Write(0x6000, 0x99);
  EXPECT_EQ(Read(0x6000), 0x99);
  ExpectRestores({{0x6000, 0}, {0x5102, 0}, {0x8100, 0x80}});
}

// The work RAM is the battery block when the header has a battery, so what the game wrote there
// goes to the battery file at close.
TEST_F(CycleIrqTest, WorkRamIsTheBatteryBlockWithABattery) {
  for (auto init : {Mapper106_Init, Mapper83_Init}) ExpectWorkRamIsTheBatteryBlock(init, kImage);
}

}  // namespace
