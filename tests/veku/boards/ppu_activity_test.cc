/*
 * Checks boards whose banks, mirroring or reads depend on what the picture unit is doing as well
 * as on register writes. PPU_hook stands in for a fetch at a given address, and LineAt for the end
 * of a scanline. A test sets registers first, then plays such events and compares the mapping
 * after each step. The current line is global state, so the fixture clears it when a test ends.
 */
#include <gtest/gtest.h>

#include <array>

#include "support/loaded_board.h"
#include "support/numbered_banks.h"

namespace {

using Prg = std::array<int, 4>;
using Chr = std::array<int, 8>;
// With 256 KiB there are eight 32 KiB PRG banks, so higher bank bits wrap away; the Mapper163 bank
// test relies on this.
constexpr Image kImage = {.prg_kib = 256, .chr_kib = 128};

class PpuActivityTest : public LoadedBoard {
 protected:
  // scanline is a global that would otherwise carry the last line of one test into the next.
  void TearDown() override {
    scanline = 0;
    LoadedBoard::TearDown();
  }
  static void LineAt(int line) {
    // The hook reads the line number, so it has to be set before the call.
    scanline = line;
    GameHBIRQHook();
  }
};

TEST_F(PpuActivityTest, Mapper95MirroringFollowsThePatternFetches) {
  Load(Mapper95_Init, {.prg_kib = 128, .chr_kib = 128});
  EXPECT_EQ(Mapped(), (Mapping{{15, 15, 14, 15}, {62, 63, 62, 63, 31, 31, 31, 31}, '1'}));
  // Bit 5 of a CHR register chooses the screen. Register 0 gets 0x20, with the bit set, and
  // register 1 gets 0x02, with it clear, so fetches from the two regions give different mirroring.
  WriteAll({{0x8000, 0},
            {0x8001, 0x20},
            {0x8000, 1},
            {0x8001, 0x02},
            {0x8000, 6},
            {0x8001, 5},
            {0x8000, 7},
            {0x8001, 0x23},
            {0x8000, 2},
            {0x8001, 0x09}});
  EXPECT_EQ(Mapped(), (Mapping{{5, 3, 14, 15}, {32, 33, 2, 3, 9, 31, 31, 31}, '1'}));
  PPU_hook(0x0800);
  EXPECT_EQ(Mirroring(), '0');
  PPU_hook(0x0123);
  EXPECT_EQ(Mirroring(), '1');
  PPU_hook(0x1000);  // register 2 has bit 5 clear
  EXPECT_EQ(Mirroring(), '0');
  PPU_hook(0x2000);  // not a pattern fetch
  EXPECT_EQ(Mirroring(), '0');
  ExpectRestores({{0x8000, 0}, {0x8001, 0}});
  // The disturbing writes put 0 in register 0. Getting '1' from this fetch shows that its 0x20 is
  // back.
  PPU_hook(0x0000);
  EXPECT_EQ(Mirroring(), '1');
}

TEST_F(PpuActivityTest, Mapper96ChrFollowsTheNameTableFetched) {
  Load(Mapper96_Init, kImage);
  // The low two bits of 5 give 32 KiB bank 1. Bit 2 gives CHR block 4, so 4 KiB bank 4 starts at
  // 16. Address bits 8-9 of a name table fetch are added to it: $2100 gives bank 5, starting at
  // 20, and $23C0 gives bank 7, starting at 28.
  Write(0x8000, 0x05);
  EXPECT_EQ(Mapped(), (Mapping{{4, 5, 6, 7}, {16, 17, 18, 19, 28, 29, 30, 31}, '0'}));
  PPU_hook(0x2100);
  EXPECT_EQ(Mapped().chr[0], 20);
  PPU_hook(0x23C0);  // an attribute fetch counts too
  EXPECT_EQ(Mapped().chr[0], 28);
  PPU_hook(0x1100);  // a pattern fetch does not
  EXPECT_EQ(Mapped().chr[0], 28);
  ExpectRestores({{0x8000, 0}});
}

TEST_F(PpuActivityTest, Mapper163TriggerAndReads) {
  Load(Mapper163_Init, kImage);
  // The flag flips when $5101 goes from a nonzero value to 0, so the second 0 does nothing. While
  // it is set, $5500 reads 0x05 | 0x10 = 0x15.
  WriteAll({{0x5000, 0x05}, {0x5300, 0x10}, {0x5101, 1}, {0x5101, 0}, {0x5101, 0}});
  EXPECT_EQ(Read(0x5500), 0x15);  // toggled once
  Write(0x5101, 0);
  EXPECT_EQ(Read(0x5500), 0x15);
  WriteAll({{0x5101, 7}, {0x5101, 0}});
  EXPECT_EQ(Read(0x5500), 0);
  EXPECT_EQ(Read(0x5400), 4);
  Write(0x5100, 0xF0);
  // The $5100 value is read inverted and joined with the other registers: 0x0F | 0x05 | 0x10 =
  // 0x1F.
  EXPECT_EQ(Read(0x5100), 0x1F);
  ExpectRestores({{0x5101, 1}, {0x5101, 0}, {0x5000, 3}});
}

TEST_F(PpuActivityTest, Mapper163Banks) {
  Load(Mapper163_Init, kImage);
  Write(0x5000, 0x03);
  EXPECT_EQ(Mapped().prg, (Prg{12, 13, 14, 15}));
  // The outer 1 makes the bank 16 + 3 = 19, which wraps to 3 in this image, so the mapping stays
  // the same.
  Write(0x5200, 0x01);  // the outer bits
  EXPECT_EQ(Mapped().prg, (Prg{12, 13, 14, 15}));
  Write(0x5000, 0x02);
  EXPECT_EQ(Mapped().prg, (Prg{8, 9, 10, 11}));
  Write(0x5100, 0x06);  // bank 3 without a register change
  EXPECT_EQ(Mapped().prg, (Prg{12, 13, 14, 15}));
  Write(0x5000, 0x82);
  LineAt(127);
  EXPECT_EQ(Mapped().chr, (Chr{4, 5, 6, 7, 4, 5, 6, 7}));
  LineAt(239);
  EXPECT_EQ(Mapped().chr, (Chr{0, 1, 2, 3, 0, 1, 2, 3}));
  Write(0x6010, 0x77);
  EXPECT_EQ(Read(0x6010), 0x77);
}

TEST_F(PpuActivityTest, Mapper164AndFs304Banks) {
  Load(Mapper164_Init, {.prg_kib = 512, .chr_kib = 8});
  EXPECT_EQ(Mapped().prg, (Prg{60, 61, 62, 63}));
  WriteAll({{0x5000, 0x02}, {0x5300, 0x09}});
  EXPECT_EQ(Mapped().prg, (Prg{8, 9, 10, 11}));
  ExpectRestores({{0x5000, 0}});

  Load(UNLFS304_Init, {.prg_kib = 512, .chr_kib = 8});
  EXPECT_EQ(Mapped().prg, (Prg{12, 13, 14, 15}));
  struct Case {
    uint8 mode;
    Prg prg;
  };
  // registers 0-2 = $0F, $02, $01
  for (const Case& c : {Case{0, {56, 57, 58, 59}}, Case{1, {48, 49, 50, 51}},
                        Case{4, {60, 61, 62, 63}}, Case{7, {60, 61, 62, 63}}}) {
    // Mode 0 joins bits 2-3 of register 0 with bit 1 of register 1: 12 + 2 = 14, which starts at 8
    // KiB bank 56. Mode 1 leaves out register 1 and gets 12, starting at 48. The low address
    // digits vary to show that they do not select the register.
    WriteAll({{0x5000, 0x0F}, {0x5101, 0x02}, {0x5202, 0x01}, {0x5303, c.mode}});
    EXPECT_EQ(Mapped().prg, c.prg) << int{c.mode};
  }
  ExpectRestores({{0x5300, 0}});
}

TEST_F(PpuActivityTest, Pec586BanksProtectionAndLines) {
  Load(UNLPEC586Init, kImage);
  EXPECT_EQ(Mapped(), (Mapping{{4, 5, 6, 7}, {0, 1, 2, 3, 4, 5, 6, 7}, 'V'}));
  Write(0x5000, 0x10);
  EXPECT_EQ(Mapped().prg, (Prg{8, 9, 10, 11}));
  Write(0x5000, 0x6C);
  EXPECT_EQ(Mapped().prg, (Prg{0, 1, 0, 1}));
  Write(0x5400, 0x10);
  X.dataBus = 0xFF;
  EXPECT_EQ(Read(0x5123), 0xD9);
  Write(0x5700, 0x33);
  LineAt(128);
  EXPECT_EQ(Mapped().chr, (Chr{4, 5, 6, 7, 0, 1, 2, 3}));
  LineAt(129);
  EXPECT_EQ(Mapped().chr, (Chr{0, 1, 2, 3, 4, 5, 6, 7}));
  ExpectRestores({{0x5000, 0}, {0x5400, 0}, {0x5700, 0}});
}

TEST_F(PpuActivityTest, Dance2000) {
  Load(UNLD2000_Init, kImage);
  EXPECT_EQ(Mapped().prg, (Prg{0, 1, 0, 1}));
  EXPECT_EQ(Mirroring(), 'H');
  Write(0x5000, 0x05);
  EXPECT_EQ(Mapped().prg, (Prg{10, 11, 0, 1}));
  // Bit 2 changes to 32 KiB mode, so the 5 already in $5000 now means banks 20 to 23 and no longer
  // 10 and 11 with a fixed upper half.
  Write(0x5200, 0x04);
  EXPECT_EQ(Mapped().prg, (Prg{20, 21, 22, 23}));
  EXPECT_EQ(Mirroring(), 'V');
  Write(0x5100, 0x07);  // not a register
  EXPECT_EQ(Mapped().prg, (Prg{20, 21, 22, 23}));
  ExpectRestores({{0x5000, 0}, {0x5200, 1}});
  LineAt(175);
  EXPECT_EQ(Mapped().chr, (Chr{4, 5, 6, 7, 4, 5, 6, 7}));
  LineAt(174);
  EXPECT_EQ(Mapped().chr, (Chr{0, 1, 2, 3, 4, 5, 6, 7}));
  // Bit 6 makes PRG reads return open bus, here the value placed on the data bus.
  Write(0x5000, 0x45);
  X.dataBus = 0x5A;
  EXPECT_EQ(Read(0x8000), 0x5A);
  EXPECT_EQ(Read(0xFFF0), 0x5A);
}

}  // namespace
