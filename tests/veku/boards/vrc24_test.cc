/*
 * Checks a family of boards with similar registers, from boards 21, 22, 23 and 25 to 252, 253, a
 * VRC7-style board and board 190, by writing registers and looking at the banks that appear. A
 * table covers bank and mirroring writes, and further tests time the interrupt counters, switch
 * pattern RAM in and out and inspect work RAM and saved state. The boards differ mainly in which
 * address lines select a register, so the same value goes to different addresses from one case to
 * the next. State is saved and loaded in the middle of several tests, so that hidden counters and
 * flags have to survive as well as banks.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "support/cart_machine.h"
#include "support/loaded_board.h"
#include "support/numbered_banks.h"
#include "veku/boards/board.h"

namespace {

constexpr uint32 K = 1024;

// 64 program banks of 8 KiB make the outer bit visible: a board that uses the upper half ends in
// banks 62 and 63, one confined to the lower half in 30 and 31.
constexpr Image kBig = {.prg_kib = 512, .chr_kib = 512};
constexpr std::array<int, 8> kChr0 = {0, 0, 0, 0, 0, 0, 0, 0};

// A pattern bank arrives as two nibbles: 5 and then 1 make 0x15, which board 22 halves to 0x0A.
// Where the upper half is used, 32 is added to the program bank, so 3 becomes 35. The swap bit
// exchanges the $8000 and $C000 windows, which is why 62 then comes first and 35 third. T-230
// counts in 16 KiB, so bank 3 is 32 + 6 and the bank after it.
const BoardCase kCases[] = {
    {"23 power-on: upper half, vertical", Mapper23_Init, kBig, {}, {{32, 32, 62, 63}, kChr0, 'V'}},
    {"23 pattern nibbles",
     Mapper23_Init,
     kBig,
     {{0xB000, 0x05}, {0xB001, 0x01}},
     {{32, 32, 62, 63}, {0x15, 0, 0, 0, 0, 0, 0, 0}, 'V'}},
    {"23 bit 4 of the high nibble adds 0x100",
     Mapper23_Init,
     kBig,
     {{0xB000, 0x05}, {0xB001, 0x11}},
     {{32, 32, 62, 63}, {0x115, 0, 0, 0, 0, 0, 0, 0}, 'V'}},
    {"23 also decodes A2/A3 and A6/A7",
     Mapper23_Init,
     kBig,
     {{0xB004, 0x03}, {0xB008, 0x07}, {0xE0C0, 0x09}, {0xE040, 0x02}},
     {{32, 32, 62, 63}, {0x30, 0x07, 0, 0, 0, 0, 0x20, 0x90}, 'V'}},
    {"23 program registers and the swap",
     Mapper23_Init,
     kBig,
     {{0x8000, 0x03}, {0xA000, 0x04}, {0x9002, 0x02}},
     {{62, 36, 35, 63}, kChr0, 'V'}},
    {"21 wires A1/A2 and has no outer bits",
     Mapper21_Init,
     kBig,
     {{0xB000, 0x05}, {0xB002, 0x01}, {0xB004, 0x02}, {0x8000, 0x03}, {0x9000, 0x01}},
     {{3, 0, 30, 31}, {0x15, 0x02, 0, 0, 0, 0, 0, 0}, 'H'}},
    {"mirroring: $FF leaves it, then one screen high",
     Mapper21_Init,
     kBig,
     {{0x9000, 0x02}, {0x9000, 0xFF}},
     {{0, 0, 30, 31}, kChr0, '0'}},
    {"one screen high", Mapper21_Init, kBig, {{0x9000, 0x03}}, {{0, 0, 30, 31}, kChr0, '1'}},
    {"22 swaps A0/A1 and halves the pattern banks",
     Mapper22_Init,
     kBig,
     {{0xB000, 0x05}, {0xB002, 0x01}, {0xC001, 0x08}},
     {{0, 0, 30, 31}, {0x0A, 0, 0, 4, 0, 0, 0, 0}, 'V'}},
    {"25 swaps A0/A1 and uses the upper half",
     Mapper25_Init,
     kBig,
     {{0xB000, 0x05}, {0xB002, 0x01}, {0x8000, 0x02}},
     {{34, 32, 62, 63}, {0x15, 0, 0, 0, 0, 0, 0, 0}, 'V'}},
    {"T-230 takes a 16 KiB bank at $A000 and ignores $8000",
     UNLT230_Init,
     kBig,
     {{0xA000, 0x03}, {0x8000, 0x09}},
     {{38, 39, 62, 63}, kChr0, 'V'}},
    {"with the loader's pattern RAM, bit 3 of a pattern write picks the half",
     Mapper21_Init,
     {.prg_kib = 512, .chr_kib = 0},
     {{0xB000, 0x08}},
     {{32, 32, 62, 63}, kChr0, 'V'}},
    {"252 registers",
     Mapper252_Init,
     kBig,
     {{0x8004, 0x03}, {0xA00C, 0x04}, {0xB000, 0x05}, {0xB004, 0x01}, {0xE00C, 0x02}},
     {{3, 4, 62, 63}, {0x15, 0, 0, 0, 0, 0, 0, 0x20}, 'V'}},
    {"253 registers: exact addresses, ninth bit, mirroring",
     Mapper253_Init,
     {.prg_kib = 512, .chr_kib = 1024},
     {{0x8010, 0x03},
      {0x8000, 0x07},
      {0xA010, 0x04},
      {0xB000, 0x05},
      {0xB004, 0x21},
      {0x9400, 0x01}},
     {{3, 4, 62, 63}, {0x215, 0, 0, 0, 0, 0, 0, 0}, 'H'}},
    {"VRC7-style registers",
     UNLVRC7_Init,
     kBig,
     {{0x8000, 1},
      {0x8008, 2},
      {0x9000, 3},
      {0xA000, 4},
      {0xA008, 5},
      {0xB000, 6},
      {0xB008, 7},
      {0xC000, 8},
      {0xC008, 9},
      {0xD000, 10},
      {0xD008, 11},
      {0xE000, 3}},
     {{1, 2, 3, 63}, {4, 5, 6, 7, 8, 9, 10, 11}, '1'}},
};

class Vrc24Test : public LoadedBoard {};

TEST_F(Vrc24Test, RegisterWritesMapBanks) {
  for (const BoardCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Load(c.init, c.image);
    WriteAll(c.writes);
    EXPECT_EQ(Mapped(), c.expected);
    // The list mixes addresses from several decodings, so that each board has some of its
    // registers changed before the load.
    ExpectRestores({{0x8000, 0x1F},
                    {0xA000, 0x1F},
                    {0xB000, 0x0F},
                    {0xC000, 0x0E},
                    {0x9000, 0x02},
                    {0x9400, 0x02},
                    {0xE000, 0x00},
                    {0x8010, 0x11}});
  }
}

TEST_F(Vrc24Test, Board22QuirkShowsFixedBanksForEightSyncs) {
  // Pattern bank 4 is halved to 2 on this board, and that is what slot 0 shows again once the
  // quirk has run out.
  Load(Mapper22_Init, kBig);
  WriteAll({{0xB000, 0x04}, {0xB002, 0x00}});
  Write(0xC007, 0x00);
  // Both writes use up a sync after the state is saved, so the loop below comes out two short
  // unless the count is restored.
  ExpectRestores({{0xB000, 0x06}, {0xB000, 0x04}});  // a load does not shorten the quirk
  // The write to $C007 was the first of the eight.
  for (int sync = 2; sync <= 8; ++sync) {
    Write(0x8000, 0x01);
    EXPECT_EQ(Mapped().chr, (std::array<int, 8>{0xFC, 0xFD, 0xFF, 0, 0, 0, 0, 0})) << sync;
  }
  Write(0x8000, 0x01);
  EXPECT_EQ(Mapped().chr, (std::array<int, 8>{2, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(Vrc24Test, Vrc4CounterTicksOncePerLineOfCycles) {
  struct CounterCase {
    void (*init)(CartInfo*);
    Writes writes;  // latch and enable
    int cycles;     // until the interrupt
  };
  // Each line takes 341 / 3 cycles and the interrupt falls on the next whole cycle: two lines,
  // from latch 0xFE, are 227.33 and give 228, and eight lines are 909.33 and give 910. The latch
  // is written as a low and a high nibble, at addresses that follow each board's wiring. An
  // expected 0 means no interrupt came within the limit.
  const CounterCase cases[] = {
      // 341 dots are 113 2/3 CPU cycles; the latch 0xFF overflows on the first line.
      {Mapper21_Init, {{0xF000, 0x0F}, {0xF002, 0x0F}, {0xF004, 0x02}}, 114},
      {Mapper23_Init, {{0xF000, 0x0F}, {0xF001, 0x0F}, {0xF002, 0x02}}, 114},
      {Mapper25_Init, {{0xF000, 0x0F}, {0xF002, 0x0F}, {0xF001, 0x02}}, 114},
      // Latch 0: 256 lines of 341 dots.
      {Mapper23_Init, {{0xF002, 0x02}}, 29099},
      {Mapper252_Init, {{0xF000, 0x0F}, {0xF004, 0x0F}, {0xF008, 0x02}}, 114},
      {Mapper253_Init, {{0xF000, 0x0E}, {0xF004, 0x0F}, {0xF008, 0x02}}, 228},
      // The VRC7-style counter interrupts at 248: eight lines from 240.
      {UNLVRC7_Init, {{0xE008, 240}, {0xF000, 0x02}}, 910},
      // and from a latch above 248 it counts on past 255 and never gets there.
      {UNLVRC7_Init, {{0xE008, 249}, {0xF000, 0x02}}, 0},
      {UNLVRC7_Init, {{0xE008, 255}, {0xF000, 0x02}}, 0},
  };
  for (const CounterCase& c : cases) {
    Load(c.init, kBig);
    WriteAll(c.writes);
    EXPECT_EQ(CyclesToInterrupt(100000), c.cycles);
  }
}

TEST_F(Vrc24Test, Vrc4CounterReloadsAndAcknowledges) {
  Load(Mapper23_Init, kBig);
  WriteAll({{0xF000, 0x0E}, {0xF001, 0x0F}, {0xF002, 0x03}});  // latch 0xFE, enable again on ack
  EXPECT_EQ(CyclesToInterrupt(1000), 228);
  Write(0xF003, 0);  // acknowledge
  EXPECT_FALSE(IrqRaised());
  // Four lines are 454.67 cycles, so the second interrupt is due at cycle 455, and 455 - 228 =
  // 227. A prescaler restarted by the acknowledge would give 228 again.
  EXPECT_EQ(CyclesToInterrupt(1000), 227);  // reloaded from the latch, prescaler ran on
  Write(0xF002, 0x00);                      // disable
  EXPECT_FALSE(IrqRaised());
  EXPECT_EQ(CyclesToInterrupt(1000), 0);

  // Without a counter, board 22 has no cycle hook at all.
  Load(Mapper22_Init, kBig);
  EXPECT_EQ(MapIRQHook, nullptr);
}

// The prescaler is part of the state: a load in the middle of a line keeps the line's phase.
TEST_F(Vrc24Test, PrescalerSurvivesALoad) {
  Load(Mapper21_Init, kBig);
  WriteAll({{0xF000, 0x0F}, {0xF002, 0x0F}, {0xF004, 0x02}});
  for (int c = 0; c < 100; ++c) MapIRQHook(1);
  ExpectRestores({{0xF004, 0x00}, {0xF000, 0x00}});
  // 100 cycles are 300 dots, which leaves 41 dots of the line, or 14 cycles. A prescaler lost in
  // the load would give some other count.
  EXPECT_EQ(CyclesToInterrupt(1000), 14);
}

TEST_F(Vrc24Test, PirateBoardsPatternRam) {
  Load(Mapper252_Init, kBig);
  WriteAll({{0xB000, 0x06}, {0xB008, 0x07}, {0xC000, 0x08}});
  // On board 252, banks 6 and 7 select the two 1 KiB pages of pattern RAM, while 8 is ordinary
  // ROM.
  EXPECT_EQ(VPage[0], CHRptr[kWorkRamChip]);
  EXPECT_EQ(VPage[1], CHRptr[kWorkRamChip] + 0x400);
  EXPECT_EQ(ChrPiece(0x0800), 8);
  ExpectRestores({{0xB000, 0x01}, {0xB008, 0x02}});

  // Board 253: 4 and 5 are RAM until a lock code; then ROM until an unlock code.
  Load(Mapper253_Init, kBig);
  Write(0xB000, 0x04);
  EXPECT_EQ(VPage[0], CHRptr[kWorkRamChip]);
  // Slot 1 doubles as the lock: 0x88 makes banks 4 and 5 read from ROM, in slot 0 as well, which
  // was written earlier as RAM.
  WriteAll({{0xB008, 0x08}, {0xB00C, 0x08}});  // slot 1 holds 0x88
  Write(0xC000, 0x05);
  EXPECT_EQ(ChrPiece(0x0000), 4);
  EXPECT_EQ(ChrPiece(0x0800), 5);
  ExpectRestores({{0xB00C, 0x0C}, {0xC000, 0x04}});  // unlocked, then the load locks again
  // Bank 4 comes from ROM here only if the lock itself was restored, since the writes before the
  // load had released it.
  Write(0xC000, 0x04);
  EXPECT_EQ(ChrPiece(0x0800), 4);
  WriteAll({{0xB008, 0x08}, {0xB00C, 0x0C}});  // slot 1 holds 0xC8
  Write(0xC000, 0x05);
  EXPECT_EQ(VPage[2], CHRptr[kWorkRamChip] + 0x400);
}

TEST_F(Vrc24Test, WorkRamOnlyWhereTheBoardHasIt) {
  Load(Mapper23_Init, {.prg_kib = 512, .chr_kib = 512, .battery = true});
  Write(0x6123, 0x5C);
  EXPECT_EQ(Read(0x6123), 0x5C);
  EXPECT_EQ(info_.saveBlocks[0], BoardWorkRam());
  Load(Mapper21_Init, kBig);
  // Board 21 has nothing at $6000 here, so a read returns whatever was last on the data bus.
  X.dataBus = 0x42;
  EXPECT_EQ(Read(0x6123), 0x42);
}

TEST_F(Vrc24Test, QtaiBoard) {
  Load(Mapper190_Init, {.prg_kib = 256, .chr_kib = 0, .battery = true});
  // A second program chip, numbered on from the first.
  std::vector<uint8> both = NumberedPrg(384 * K);
  // The first chip holds banks 0 to 31, so the second one's 16 banks are numbered 32 to 47.
  std::vector<uint8> second(both.begin() + 256 * K, both.end());
  SetupCartPRGMapping(1, second.data(), 128 * K, 0);
  // Static, because a lambda without captures can still reach it; the clear keeps a repeated run
  // from seeing old writes.
  static std::vector<std::pair<uint32, uint8>> ppu_writes;
  ppu_writes.clear();
  SetWriteHandler(0x2007, 0x2007, [](uint32 A, uint8 V) { ppu_writes.push_back({A, V}); });
  // Powering again lets the board map the second chip, and lets its gate on $2007 stand in front
  // of the recorder just installed.
  info_.powerFn();
  // Only 8 KiB goes to the battery save, although the board's work RAM is 16 KiB.
  EXPECT_EQ(info_.saveBlockLengths[0], 8 * K);

  WriteAll({{0x8200, 0x41}, {0x8300, 0x05}, {0x8400, 0x7F}, {0x8000, 0x01}, {0x8500, 0x01}});
  // Bit 6 picks the second chip: 0x41 is its bank 1, number 33. 0x7F asks for bank 63 of a 16-bank
  // chip and wraps to 15, number 47.
  EXPECT_EQ(Mapped().prg, (std::array<int, 4>{33, 5, 47, 47}));
  EXPECT_EQ(Page[0x6000 >> 11], PRGptr[kWorkRamChip] + 0x1000);
  EXPECT_EQ(Page[0x7000 >> 11], PRGptr[kWorkRamChip] + 0x2000);
  EXPECT_EQ(VPage[0], CHRptr[kWorkRamChip] + 0x1000);
  EXPECT_EQ(VPage[4], CHRptr[kWorkRamChip]);

  WriteAll({{0x8C00, 0x30}, {0x8D00, 0x40}, {0x8B00, 0x05}});
  // The 5 from $8B00 fills the low nibble of both values.
  EXPECT_EQ(Read(0xDC00), 0x35);
  EXPECT_EQ(Read(0xDD00), 0x45);

  Write(0x2007, 0x11);
  // While $8A00 holds 1, writes to $2007 are dropped, not delayed: 0x22 is missing from the record
  // even after the gate reopens.
  Write(0x8A00, 0x01);
  Write(0x2007, 0x22);
  Write(0x8A00, 0x00);
  Write(0x2007, 0x33);
  EXPECT_EQ(ppu_writes, (std::vector<std::pair<uint32, uint8>>{{0x2007, 0x11}, {0x2007, 0x33}}));

  // The counter is saved whole, not just its low byte.
  WriteAll({{0xD600, 0xF0}, {0xD700, 0xFF}, {0xD900, 0x02}});
  // 0xFFF0 is 16 cycles short of wrapping: 8 pass before the load, 7 after it are not enough, and
  // one more raises the interrupt.
  MapIRQHook(8);
  ExpectRestores({{0xD900, 0x00}, {0xD600, 0x00}, {0x8200, 0x00}});
  MapIRQHook(7);
  EXPECT_FALSE(IrqRaised());
  MapIRQHook(1);
  EXPECT_TRUE(IrqRaised());
  Write(0xD800, 0);
  EXPECT_FALSE(IrqRaised());
}

TEST_F(Vrc24Test, StateEntries) {
  Load(Mapper23_Init, kBig);
  // The vectors are compared whole, so adding, renaming or reordering an entry fails here.
  EXPECT_EQ(machine::Tags(),
            (std::vector<std::string>{"WRAM", "PREG", "CREG", "CRGH", "CMDR", "CMDI", "MIRR",
                                      "BIGB", "IRQC", "IRQL", "IRQA", "ACNT", "WEIR", "CMAP"}));
  Load(Mapper253_Init, kBig);
  EXPECT_EQ(machine::Find("CRAM").size, 2 * K);
  EXPECT_EQ(machine::Find("WRAM").size, 8 * K);
  Load(Mapper190_Init, {.prg_kib = 256, .chr_kib = 0});
  EXPECT_EQ(machine::Find("CRAM").size, 8 * K);
  EXPECT_EQ(machine::Find("WRAM").size, 16 * K);
  // Four bytes hold the whole count; one byte would cut 0xFFF0 to 0xF0.
  EXPECT_EQ(machine::Find("IRQC").size, 4u);
}

}  // namespace
