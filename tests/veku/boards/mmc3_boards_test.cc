/*
 * Checks boards that wrap an MMC3 with outer banks, scrambled registers, extra RAM or protection
 * reads. A table pairs register writes with the mapping they must give; one test compares that
 * mapping, and another saves it, disturbs the board with a common list of writes and expects the
 * load to undo them. The other tests take single boards whose behaviour needs reads, resets or
 * edited state data. Every case and test loads its board afresh, because locks and reset counts
 * would otherwise carry over from one to the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/cart_machine.h"
#include "support/loaded_board.h"
#include "veku/boards/mmc3/mmc3.h"

namespace {

// The command goes to $8000 and the value to $8001, so Bank(6, 3) puts 8 KiB bank 3 at $8000. The
// mode bits must be passed each time, as the command write replaces them.
Writes Bank(uint8 r, uint8 v, uint8 mode = 0) { return {{0x8000, uint8(mode | r)}, {0x8001, v}}; }

using Chr = std::array<int, 8>;
// After power R0 = 0 and R1 = 2 cover two pages each and R2 to R5 hold 4 to 7, so each page shows
// its own number.
constexpr Chr kChrPower = {0, 1, 2, 3, 4, 5, 6, 7};
// A page in CHR RAM is expected as 0, so this list alone can't tell RAM from ROM bank 0 repeated
// eight times.
constexpr Chr kChrRam = {0, 0, 0, 0, 0, 0, 0, 0};
// Shifts the power-on CHR layout by an offset in 1 KiB pages: the second outer bank of 128 KiB is
// Plus(128), pages 128 to 135.
constexpr Chr Plus(int outer) {
  Chr c = kChrPower;
  for (int& x : c) x += outer;
  return c;
}

// These sizes give 64 PRG and 512 CHR banks, so four outer banks of 128 KiB fit without wrapping.
constexpr Image kBig = {.prg_kib = 512, .chr_kib = 512};

// An outer bank of 128 KiB is worth 16 PRG and 128 CHR banks: board 37 with 0x04 turns 0, 1, 14,
// 15 into 16, 17, 30, 31. Where the value written is 0, look at the address, as some boards take
// their setting from it. For board 205, bits 4 and 5 of $60A0 give outer bank 2 and bit 7 locks
// it, so the second $6010 has no effect. For board 250, $8403 acts as 3 written to $8001: bit 10
// picks the odd register and the low byte is the value.
const BoardCase kCases[] = {
    {"37 outer bank 2", Mapper37_Init, kBig, {{0x6000, 0x04}}, {{16, 17, 30, 31}, Plus(128), 'V'}},
    {"44 outer bank at odd $A000",
     Mapper44_Init,
     kBig,
     {{0xA001, 0x02}},
     {{32, 33, 46, 47}, Plus(256), 'V'}},
    {"44 even $A000 is the mirroring",
     Mapper44_Init,
     kBig,
     {{0xA000, 0x01}},
     {{0, 1, 14, 15}, kChrPower, 'H'}},
    {"47",
     Mapper47_Init,
     {.prg_kib = 256, .chr_kib = 256},
     {{0x6000, 0x01}},
     {{16, 17, 30, 31}, Plus(128), 'V'}},
    {"49 power-on: 32 KiB bank 0", Mapper49_Init, kBig, {}, {{0, 1, 2, 3}, kChrPower, 'V'}},
    {"49 ignores $6000 while $A001 bit 7 is clear",
     Mapper49_Init,
     kBig,
     {{0x6000, 0x41}},
     {{0, 1, 2, 3}, kChrPower, 'V'}},
    {"49 MMC3 mode",
     Mapper49_Init,
     kBig,
     {{0xA001, 0x80}, {0x6000, 0x41}},
     {{16, 17, 30, 31}, Plus(128), 'V'}},
    {"49 32 KiB mode",
     Mapper49_Init,
     kBig,
     {{0xA001, 0x80}, {0x6000, 0x20}},
     {{8, 9, 10, 11}, kChrPower, 'V'}},
    {"52 locks itself",
     Mapper52_Init,
     kBig,
     {{0x6000, 0x8A}, {0x6000, 0x00}},
     {{32, 33, 46, 47}, kChrPower, 'V'}},
    {"114 swapped registers",
     Mapper114_Init,
     {.prg_kib = 256},
     {{0xA000, 0x04}, {0xC000, 0x05}, {0x8001, 0x01}},
     {{5, 1, 30, 31}, kChrPower, 'H'}},
    {"114 16 KiB mode",
     Mapper114_Init,
     {.prg_kib = 256},
     {{0x6000, 0x83}},
     {{6, 7, 6, 7}, kChrPower, 'V'}},
    {"115 16 KiB override, $A000 after it; CHR bit at the next update",
     Mapper115_Init,
     kBig,
     Join({{{0x6000, 0x82}, {0x6001, 0x01}}, Bank(2, 3)}),
     {{4, 1, 62, 63}, {0, 1, 2, 3, 259, 5, 6, 7}, 'V'}},
    {"134", Mapper134_Init, kBig, {{0x6001, 0x22}}, {{32, 33, 62, 63}, Plus(256), 'V'}},
    {"189", Mapper189_Init, {}, {{0x4120, 0x20}}, {{8, 9, 10, 11}, kChrPower, 'V'}},
    {"196 32 KiB register",
     Mapper196_Init,
     {},
     {{0x6000, 0x21}},
     {{12, 13, 14, 15}, kChrPower, 'V'}},
    {"196 scrambled address",
     Mapper196_Init,
     {},
     {{0x8000, 0x06}, {0x8004, 0x03}},
     {{3, 1, 14, 15}, kChrPower, 'V'}},
    {"197",
     Mapper197_Init,
     kBig,
     Bank(0, 0x08),
     {{0, 1, 62, 63}, {16, 17, 18, 19, 8, 9, 10, 11}, 'V'}},
    {"198", Mapper198_Init, {.prg_kib = 1024}, Bank(6, 0x53), {{67, 1, 78, 79}, kChrPower, 'V'}},
    {"205 outer bank from the address, then locked",
     Mapper205_Init,
     kBig,
     {{0x6010, 0}, {0x60A0, 0}, {0x6010, 0}},
     {{32, 33, 46, 47}, Plus(256), 'V'}},
    {"245 the last CHR register carries the PRG bit",
     Mapper245_Init,
     {.prg_kib = 1024, .chr_kib = 128},
     Bank(0, 0x02),
     {{64, 65, 126, 127}, {2, 3, 2, 3, 4, 5, 6, 7}, 'V'}},
    {"249 shuffles bank bits",
     Mapper249_Init,
     {.prg_kib = 512, .chr_kib = 256},
     Join({{{0x5000, 0x02}}, Bank(7, 0x02)}),
     {{0, 8, 62, 63}, {0, 1, 2, 3, 32, 33, 34, 35}, 'V'}},
    {"250 register and value from the address",
     Mapper250_Init,
     {},
     {{0x8006, 0}, {0x8403, 0}, {0xA001, 0}},
     {{3, 1, 14, 15}, kChrPower, 'H'}},
    {"411120-C outer bank",
     BMC411120C_Init,
     kBig,
     {{0x6013, 0}},
     {{48, 49, 62, 63}, Plus(384), 'V'}},
    {"411120-C 32 KiB mode",
     BMC411120C_Init,
     kBig,
     {{0x6028, 0}},
     {{56, 57, 58, 59}, kChrPower, 'V'}},
    {"830118C", BMC830118C_Init, kBig, {{0x6800, 0x04}}, {{16, 17, 30, 31}, Plus(128), 'V'}},
    {"830118C outer bank 3",
     BMC830118C_Init,
     kBig,
     {{0x6800, 0x0C}},
     {{48, 49, 50, 51}, Plus(384), 'V'}},
    {"T-227-1 32 KiB mode", BMCT2271_Init, kBig, {{0x6009, 0}}, {{16, 17, 18, 19}, Plus(128), 'V'}},
    {"T-227-1 locked by bit 7",
     BMCT2271_Init,
     kBig,
     {{0x6080, 0}, {0x6009, 0}},
     {{0, 1, 14, 15}, kChrPower, 'V'}},
    {"SHERO high CHR bit of the first quarter",
     UNLSHeroes_Init,
     kBig,
     {{0x4100, 0x08}},
     {{0, 1, 62, 63}, {256, 257, 2, 3, 4, 5, 6, 7}, 'V'}},
    {"SHERO CHR RAM mode", UNLSHeroes_Init, kBig, {{0x4100, 0x40}}, {{0, 1, 62, 63}, kChrRam, 'V'}},
    {"Super24 after a PRG outer write",
     Super24_Init,
     {},
     {{0x5FF1, 0x00}},
     {{0, 1, 2, 3}, kChrRam, 'V'}},
    {"Super24 MMC3 sizes",
     Super24_Init,
     {},
     {{0x5FF1, 0x00}, {0x5FF0, 0x00}},
     {{0, 1, 14, 15}, kChrPower, 'V'}},
    {"208 power-on", Mapper208_Init, {}, {}, {{12, 13, 14, 15}, kChrPower, 'V'}},
    {"208 PRG register", Mapper208_Init, {}, {{0x4800, 0x10}}, {{8, 9, 10, 11}, kChrPower, 'V'}},
    {"A9746",
     UNLA9746_Init,
     {},
     {{0x8002, 0x26},
      {0x8001, 0x28},
      {0x8000, 0x0A},
      {0x8001, 0x01},
      {0x8000, 0x09},
      {0x8001, 0x0A}},
     {{5, 1, 14, 15}, {21, 1, 2, 3, 4, 5, 6, 7}, 'V'}},
    {"199 extra registers at $C000",
     Mapper199_Init,
     {.prg_kib = 512},
     Join({{{0x8000, 0x08}, {0x8001, 0x05}}}),
     {{0, 1, 5, 63}, kChrRam, 'V'}},
    {"199 horizontal survives a CHR update",
     Mapper199_Init,
     {.prg_kib = 512},
     Join({{{0xA000, 0x01}}, Bank(2, 0x10)}),
     {{0, 1, 62, 63}, {0, 0, 0, 0, 16, 0, 0, 0}, 'H'}},
    {"121 power-on: outer bit set", Mapper121_Init, kBig, {}, {{32, 33, 62, 63}, Plus(256), 'V'}},
    {"121 outer bit cleared",
     Mapper121_Init,
     kBig,
     {{0x5180, 0x00}},
     {{0, 1, 30, 31}, kChrPower, 'V'}},
    {"H2288 16 KiB mode", UNLH2288_Init, {}, {{0x5800, 0x40}}, {{0, 1, 0, 1}, kChrPower, 'V'}},
    {"H2288 32 KiB mode", UNLH2288_Init, {}, {{0x5800, 0x47}}, {{8, 9, 10, 11}, kChrPower, 'V'}},
    {"H2288 permuted command",
     UNLH2288_Init,
     {},
     {{0x8000, 0x04}, {0x8001, 0x03}},
     {{3, 1, 14, 15}, kChrPower, 'V'}},
    {"187 16 KiB mode",
     Mapper187_Init,
     kBig,
     {{0x5000, 0x81}},
     {{2, 3, 2, 3}, {256, 257, 258, 259, 4, 5, 6, 7}, 'V'}},
    {"187 ignores $8001 until $8000",
     Mapper187_Init,
     kBig,
     {{0x8001, 0x05}},
     {{0, 1, 62, 63}, {256, 257, 258, 259, 4, 5, 6, 7}, 'V'}},
    {"SL1632 second scheme",
     UNLSL1632_Init,
     kBig,
     {{0x8000, 0x03}, {0xB000, 0x05}, {0xB001, 0x01}},
     {{3, 0, 62, 63}, {21, 0, 0, 0, 0, 0, 0, 0}, 'V'}},
    {"SL1632 back to the MMC3",
     UNLSL1632_Init,
     kBig,
     {{0x8000, 0x03}, {0xB000, 0x05}, {0xA131, 0x02}},
     {{0, 1, 62, 63}, kChrPower, 'V'}},
    {"SA-9602B",
     SA9602B_Init,
     {.prg_kib = 128, .chr_kib = 0},
     Bank(6, 0x43),
     {{3, 1, 14, 15}, kChrRam, 'V'}},
    {"KOF97 scrambled data and $9000",
     UNLKOF97_Init,
     {},
     {{0x8000, 0x21}, {0x9000, 0x22}},
     {{3, 1, 14, 15}, kChrPower, 'V'}},
    {"8237 with scramble 0 is an MMC3",
     UNL8237_Init,
     {.prg_kib = 256},
     Bank(6, 3),
     {{3, 1, 30, 31}, kChrPower, 'V'}},
    {"8237 scramble 1",
     UNL8237_Init,
     {.prg_kib = 256},
     {{0x5007, 0x01}, {0xA000, 0x01}, {0xC000, 0x30}},
     {{0, 1, 30, 31}, {0, 1, 2, 3, 48, 5, 6, 7}, 'V'}},
    {"8237 scramble index keeps three bits",
     UNL8237A_Init,
     {.prg_kib = 256},
     {{0x5007, 0x09}, {0xA000, 0x01}, {0xC000, 0x30}},
     {{0, 1, 30, 31}, {0, 1, 2, 3, 48, 5, 6, 7}, 'V'}},
    {"FK23C 16 KiB mode, address bit 4 decodes",
     BMCFK23C_Init,
     {.prg_kib = 512, .chr_kib = 256},
     {{0x5010, 0x03}, {0x5011, 0x05}, {0x5012, 0x02}, {0x5001, 0x07}},
     {{10, 11, 10, 11}, Plus(16), 'V'}},
    {"FK23CA CHR RAM mode at once",
     BMCFK23CA_Init,
     {.prg_kib = 512, .chr_kib = 256},
     {{0x5010, 0x20}},
     {{0, 1, 62, 63}, kChrRam, 'V'}},
};

// Writes that reach every kind of register these boards have, and that change the mapping (a
// load must bring back a mapping that the registers alone do not give).
Writes Scramble() {
  // One list serves all the boards, so it mixes addresses that only some of them decode, such as
  // $5FF0 for Super24 and $A131 for SL1632. $A001 must get 0x80 before $6000 is written, because
  // board 49 ignores $6000 while that bit is clear.
  return {{0x8000, 0x46}, {0x8001, 0x0B}, {0x8000, 0x82}, {0x8001, 0x3C}, {0xA000, 0x00},
          {0xA001, 0x80}, {0xC000, 0x07}, {0xC001, 0x00}, {0xE001, 0x00}, {0x6000, 0x55},
          {0x6013, 0x2A}, {0x6800, 0x0C}, {0x5000, 0x91}, {0x5FF0, 0x03}, {0x5180, 0x80},
          {0x4100, 0x4A}, {0x4800, 0x09}, {0x5010, 0x42}, {0xA131, 0x00}, {0xB003, 0x0F},
          {0x8003, 0x2A}, {0x9000, 0x03}, {0x5800, 0x44}, {0x6001, 0x21}, {0x8002, 0x23},
          {0x8001, 0x08}};
}

class Mmc3BoardsTest : public LoadedBoard {};

TEST_F(Mmc3BoardsTest, RegisterWritesMapBanks) {
  for (const BoardCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // A fresh load also frees the board from a lock set by the case before, as board 52 does to
    // itself.
    Load(c.init, c.image);
    WriteAll(c.writes);
    EXPECT_EQ(Mapped(), c.expected);
  }
}

TEST_F(Mmc3BoardsTest, StateLoadBringsTheMachineBack) {
  for (const BoardCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Load(c.init, c.image);
    WriteAll(c.writes);
    ExpectRestores(Scramble());
  }
}

// One CHR bank number tried on one board, with the kind of memory it must select.
struct ChrRamCase {
  void (*init)(CartInfo*);
  uint8 bank;  // written to R2, so it lands at $1000
  // True if the number selects the board's own CHR RAM, false if it selects CHR ROM.
  bool from_ram;
};

TEST_F(Mmc3BoardsTest, ChrRamBanks) {
  // Boards with two rows get one number that selects RAM and one that doesn't. The two for board
  // 191 differ only in bit 7, and those for 119 and TQROM only in bit 6.
  const ChrRamCase cases[] = {
      {Mapper74_Init, 8, true},      {Mapper74_Init, 10, false},   {Mapper191_Init, 0x81, true},
      {Mapper191_Init, 0x01, false}, {Mapper192_Init, 11, true},   {Mapper192_Init, 12, false},
      {Mapper194_Init, 1, true},     {Mapper194_Init, 2, false},   {Mapper195_Init, 3, true},
      {Mapper195_Init, 4, false},    {Mapper119_Init, 0x41, true}, {TQROM_Init, 0x01, false},
  };
  for (const ChrRamCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "bank " << int(c.bank));
    // With 64 KiB of CHR ROM, 0x41 and 0x81 would wrap to ROM bank 1, so a board that fails to
    // switch to RAM still maps a real page and is caught by the pointer check.
    Load(c.init, {.prg_kib = 512, .chr_kib = 64});
    WriteAll(Bank(2, c.bank));
    // VPage holds one pointer per 1 KiB, so entry 4 is $1000. The mapping's bank numbers can't
    // separate RAM from ROM, but the address of the page can.
    EXPECT_EQ(VPage[4] >= CHRRAM && VPage[4] < CHRRAM + 8192, c.from_ram);
    // The rest writes through the page and needs RAM behind it.
    if (!c.from_ram) continue;
    // The RAM is saved, under a tag of its own.
    VPage[4][7] = 0x3C;
    const std::vector<uint8> saved = machine::SaveState();
    VPage[4][7] = 0;
    ASSERT_TRUE(machine::LoadState(saved));
    EXPECT_EQ(VPage[4][7], 0x3C);
  }
  // The loader's CHR RAM and the board's are saved side by side.
  Load(Mapper74_Init, {.chr_kib = 0});
  const std::vector<std::string> tags = machine::Tags();
  EXPECT_EQ(std::count(tags.begin(), tags.end(), "CHRR"), 1);
  EXPECT_EQ(std::count(tags.begin(), tags.end(), "CRAM"), 1);
}

TEST_F(Mmc3BoardsTest, SecondWorkRamAt5000) {
  for (auto init : {Mapper195_Init, Mapper198_Init}) {
    Load(init, {.prg_kib = 512});
    Write(0x5123, 0x77);
    // Both windows are written at the same offset with different values, so one RAM showing in
    // both places would fail the first read.
    Write(0x6123, 0x66);
    EXPECT_EQ(Read(0x5123), 0x77);
    EXPECT_EQ(Read(0x6123), 0x66);
    ExpectRestores({{0x5123, 0}, {0x6123, 0}});
  }
}

TEST_F(Mmc3BoardsTest, Board45) {
  Load(Mapper45_Init, {.prg_kib = 512, .chr_kib = 512});
  // The four registers in turn: CHR outer, PRG outer, CHR mask, PRG mask with the lock.
  WriteAll({{0x6000, 0x10}, {0x6000, 0x20}, {0x6000, 0x0F}, {0x6000, 0x70}});
  // The outer value 0x20 is bank 32, and the PRG mask leaves a window of 16 banks, so the last two
  // banks, 14 and 15 within it, become 46 and 47. The CHR outer value 0x10 moves the pages by 16.
  EXPECT_EQ(Mapped().prg, (std::array<int, 4>{32, 33, 46, 47}));
  EXPECT_EQ(Mapped().chr, Plus(16));
  Write(0x6000, 0xAA);  // locked: work RAM
  EXPECT_EQ(WRAM[0], 0xAA);

  // The pad setting shows through $5000-$5FFF and advances with each reset.
  X.dataBus = 0x50;
  EXPECT_EQ(Read(0x5000), 0x50);
  EXPECT_EQ(Read(0x5020), 0x50);
  info_.resetFn();
  X.dataBus = 0x50;
  // Only bit 0 differs from the bus value. Which addresses set it depends on the pad setting: one
  // reset adds $5020 but leaves $5000 alone, so both are read.
  EXPECT_EQ(Read(0x5020), 0x51);
  EXPECT_EQ(Read(0x5000), 0x50);
  // It is saved: a load brings back the setting it had.
  const std::vector<uint8> saved = machine::SaveState();
  // Moves the setting on, so that the load has something to undo.
  for (int i = 0; i < 3; ++i) info_.resetFn();
  ASSERT_TRUE(machine::LoadState(saved));
  X.dataBus = 0x50;
  EXPECT_EQ(Read(0x5020), 0x51);
  // The loaded setting is one reset past power-on; seven more make eight, which must wrap to the
  // first setting.
  for (int i = 0; i < 7; ++i) info_.resetFn();
  X.dataBus = 0x50;
  EXPECT_EQ(Read(0x5020), 0x50);
}

TEST_F(Mmc3BoardsTest, Board254WorkRamKey) {
  Load(Mapper254_Init, {});
  Write(0x6000, 0x0F);
  Write(0xA001, 0xF0);
  // The key acts on the read and leaves the stored byte alone: 0x0F reads as 0xFF under key 0xF0,
  // and as 0x0F again once a write to $8000 has switched the key off.
  EXPECT_EQ(Read(0x6000), 0xFF);
  Write(0x8000, 0x00);
  EXPECT_EQ(Read(0x6000), 0x0F);
}

TEST_F(Mmc3BoardsTest, ResetCountersAreSaved) {
  // 411120-C: after one reset bit 2 of the outer register selects the 32 KiB mode too.
  Load(BMC411120C_Init, kBig);
  info_.resetFn();
  Write(0x6004, 0);
  EXPECT_EQ(Mapped().prg, (std::array<int, 4>{48, 49, 50, 51}));
  // With no writes in between, this checks that saving and loading alone leave the machine as it
  // was.
  ExpectRestores({});
  const std::vector<uint8> saved = machine::SaveState();
  info_.resetFn();
  Write(0x6004, 0);
  // The second reset takes the extra meaning of bit 2 away again, so the same write now gives
  // plain MMC3 banks.
  EXPECT_EQ(Mapped().prg, (std::array<int, 4>{0, 1, 14, 15}));
  ASSERT_TRUE(machine::LoadState(saved));
  // Writing the register again makes the board consult its reset count; the restored mapping alone
  // would not show that the count came back.
  Write(0x6004, 0);
  EXPECT_EQ(Mapped().prg, (std::array<int, 4>{48, 49, 50, 51}));

  // T-227-1: reads with bit 6 set take their low address bits from the reset count.
  Load(BMCT2271_Init, kBig);
  Write(0x6040, 0);
  // The read at $8000 returns the image byte at offset 7, since the count replaces the low address
  // bits.
  EXPECT_EQ(Read(0x8000), prg_[7]);  // count 7 at power
  info_.resetFn();
  Write(0x6040, 0);
  EXPECT_EQ(Read(0x8000), prg_[8]);
  const std::vector<uint8> t227 = machine::SaveState();
  info_.resetFn();
  ASSERT_TRUE(machine::LoadState(t227));
  // Nothing is written after the load, so the count and the read mode must both be in force as
  // soon as it returns.
  EXPECT_EQ(Read(0x8000), prg_[8]);
  info_.powerFn();  // power keeps the count
  Write(0x6040, 0);
  EXPECT_EQ(Read(0x8000), prg_[8]);
}

TEST_F(Mmc3BoardsTest, ProtectionReadBack) {
  Load(Mapper208_Init, {});
  Write(0x5000, 0x09);
  Write(0x5800, 0x00);
  // $5000 picks a table entry, and the value written to $5800 is XORed with it. Writing 0
  // therefore reads back the entry itself, 73.
  EXPECT_EQ(Read(0x5800), 73);
  Write(0x5000, 0xD2);
  Write(0x5803, 0xFF);
  // Another selection with the same entry, now XORed with 0xFF: 0xFF ^ 73 is 182. Address $5803
  // shows that a different cell of the four-byte window works alike.
  EXPECT_EQ(Read(0x5803), 0xFF ^ 73);

  Load(UNL6035052_Init, {});
  // The value does not come back unchanged: 1 reads as 2. The last pair, 7 reading as 3, shows
  // that higher bits are dropped.
  for (auto [v, r] : {std::pair<uint8, uint8>{0, 0}, {1, 2}, {2, 2}, {3, 3}, {7, 3}}) {
    Write(0x4020, v);
    EXPECT_EQ(Read(0x7FFF), r);
  }

  // Board 187 reads back its table entry E1 & 3, and E1 says whether $8000 was written: 0x83 for
  // both 0 and 1, so a state holding 2 or 3 shows that the read follows it.
  Load(Mapper187_Init, {});
  EXPECT_EQ(Read(0x5000), 0x83);
  WriteAll({{0x8000, 0x06}, {0x8001, 0x05}});  // $8001 answers once E1 is set
  EXPECT_EQ(Mapped().prg[0], 5);
  EXPECT_EQ(Read(0x5FFF), 0x83);
  const machine::Entry expr = machine::Find("EXPR");
  // The loop below patches the second byte of this entry, so its size is checked before the offset
  // is used.
  ASSERT_EQ(expr.size, 3u);
  // The byte is edited in a saved state and loaded, which reaches values the register writes above
  // don't produce. 6 must read like 2, because 6 & 3 is 2.
  for (auto [e1, r] : {std::pair<uint8, uint8>{2, 0x42}, {3, 0x00}, {6, 0x42}}) {
    std::vector<uint8> state = machine::SaveState();
    state[expr.offset + 1] = e1;
    ASSERT_TRUE(machine::LoadState(state));
    EXPECT_EQ(Read(0x5000), r) << int{e1};
  }
}

TEST_F(Mmc3BoardsTest, A9711Pattern) {
  const machine::Output out = machine::Capture([&] {
    Load(UNLA9711_Init, {.prg_kib = 256});
    Write(0x5000, 0x37);
  });
  // The load runs inside the capture too, so an exact match shows that it prints nothing and that
  // the write is the only source of text.
  EXPECT_EQ(out.out, "bs 5000 37\n");
  // 0x37 selects a fixed layout: bank 0x13, which is 19, in the first three windows and bank 0 at
  // $E000.
  EXPECT_EQ(Mapped().prg, (std::array<int, 4>{0x13, 0x13, 0x13, 0}));
}

TEST_F(Mmc3BoardsTest, Board245RestoreKeepsThePrgBit) {
  Load(Mapper245_Init, {.prg_kib = 1024, .chr_kib = 128});
  WriteAll(Bank(0, 0x02));  // the last CHR value applied has bit 1 set; R5 does not
  // The write in between applies CHR banks 0 and 1, both with bit 1 clear, which moves $8000 to
  // PRG bank 0. The load must bring back the 64 that bit 1 adds.
  ExpectRestores(Bank(0, 0x00));
  EXPECT_EQ(Mapped().prg[0], 64);
}

}  // namespace
