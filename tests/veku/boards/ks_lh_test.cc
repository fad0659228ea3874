/*
 * Checks boards that mix small pieces of ROM with work RAM in the CPU address space, often inside
 * a single 8 KiB window. KsLhTest reads the mapping at two scales: Mapped gives the four 8 KiB
 * banks from $8000, and Piece gives the 2 KiB piece at one address, which also reaches $6000 to
 * $7FFF. A test loads a board, writes its registers, compares both views and lets ExpectRestores
 * disturb and restore the state, partway through a count where there is a counter.
 */
#include <gtest/gtest.h>

#include "support/loaded_board.h"
#include "support/numbered_banks.h"

namespace {

// 32 banks of 8 KiB, or 128 pieces of 2 KiB: 8 KiB bank n holds pieces 4n to 4n + 3, and 4 KiB
// bank n holds 2n and 2n + 1.
constexpr Image kImage = {.prg_kib = 256, .chr_kib = 8};

class KsLhTest : public LoadedBoard {
 protected:
  // The number of the 2 KiB piece of ROM mapped at A; -2 where a page is not one piece.
  static int Piece(uint32 A) { return PrgPiece(A); }
  static void Cycles(int n) { MapIRQHook(n); }
};

TEST_F(KsLhTest, KS7012SwitchesOnlyAtItsTwoAddresses) {
  Load(UNLKS7012_Init, kImage);
  EXPECT_EQ(Mapped().prg, (std::array<int, 4>{4, 5, 6, 7}));
  // $E0A0 selects the first 32 KiB and $EE36, used below, the second. The neighbouring address
  // $E0A1 must do nothing.
  Write(0xE0A0, 0x55);
  EXPECT_EQ(Mapped().prg, (std::array<int, 4>{0, 1, 2, 3}));
  Write(0xE0A1, 0xFF);
  Write(0x8000, 0xFF);
  EXPECT_EQ(Mapped().prg, (std::array<int, 4>{0, 1, 2, 3}));
  Write(0x6000, 0x12);
  EXPECT_EQ(Read(0x6000), 0x12);
  ExpectRestores({{0xEE36, 0}, {0x6000, 0}});
  info_.resetFn();
  EXPECT_EQ(Mapped().prg, (std::array<int, 4>{4, 5, 6, 7}));
}

TEST_F(KsLhTest, KS7013BBankAndMirroring) {
  Load(UNLKS7013B_Init, kImage);
  // $6000 takes a 16 KiB bank, so 3 shows as 8 KiB banks 6 and 7; the window at $C000 stays on the
  // last one.
  Write(0x6000, 3);
  Write(0x8000, 0);
  EXPECT_EQ(Mapped(), (Mapping{{6, 7, 30, 31}, {0, 1, 2, 3, 4, 5, 6, 7}, 'V'}));
  Write(0xC000, 1);
  EXPECT_EQ(Mirroring(), 'H');
  ExpectRestores({{0x6000, 0}, {0x8000, 0}});
}

TEST_F(KsLhTest, KS7017AppliesItsBankAndMirroringOnASecondWrite) {
  Load(UNLKS7017_Init, kImage);
  EXPECT_EQ(Mapped().prg, (std::array<int, 4>{0, 1, 4, 5}));
  // The bank comes from the address, not the data: bits 2 and 3 of $4A0C give 16 KiB bank 3, which
  // is 8 KiB banks 6 and 7.
  Write(0x4A0C, 0);
  Write(0x4025, 0x08);
  EXPECT_EQ(Mapped().prg, (std::array<int, 4>{0, 1, 4, 5}));
  // Only this write puts the bank and the mirroring noted before into effect.
  Write(0x5123, 0);
  EXPECT_EQ(Mapped().prg, (std::array<int, 4>{6, 7, 4, 5}));
  EXPECT_EQ(Mirroring(), 'H');
  Write(0x4A40, 0);  // bit 6 of the address is bit 2 of the bank
  Write(0x4025, 0);
  Write(0x5100, 0);
  EXPECT_EQ(Mapped().prg, (std::array<int, 4>{8, 9, 4, 5}));
  EXPECT_EQ(Mirroring(), 'V');
  ExpectRestores({{0x4A0C, 0}, {0x4025, 8}, {0x5100, 0}});
}

TEST_F(KsLhTest, KS7017CounterAndItsStatusRead) {
  Load(UNLKS7017_Init, kImage);
  Write(0x4020, 0x10);
  Write(0x4021, 0x01);  // $0110 cycles
  Cycles(0x10F);
  EXPECT_FALSE(IrqRaised());
  ExpectRestores({{0x4020, 0}, {0x4021, 0x40}});
  Cycles(1);
  EXPECT_TRUE(IrqRaised());
  // The read itself has an effect: it reports the interrupt once and drops the line, so a second
  // read gives 0.
  EXPECT_EQ(Read(0x4030), 1);
  EXPECT_FALSE(IrqRaised());
  EXPECT_EQ(Read(0x4030), 0);
  Cycles(0x1000);  // stopped
  EXPECT_FALSE(IrqRaised());
}

TEST_F(KsLhTest, KS7030InterleavesRomAndWorkRam) {
  Load(UNLKS7030_Init, kImage);
  Write(0x8000, 2);
  Write(0x9000, 3);
  // $B800 shows 4 KiB bank 2 (pieces 4-5) and $C800 bank 11 (pieces 22-23).
  EXPECT_EQ(Read(0x7000), 4);   // $B800
  EXPECT_EQ(Read(0x6C00), 22);  // $C800
  EXPECT_EQ(Read(0xC400), 23);  // $D000, through the window at $C000
  // These three addresses reach work RAM lying between the ROM windows.
  Write(0xB900, 0x5A);
  Write(0x6010, 0xA5);
  Write(0xCC00, 0x3C);
  EXPECT_EQ(Read(0xB900), 0x5A);
  EXPECT_EQ(Read(0x6010), 0xA5);
  EXPECT_EQ(Read(0xCC00), 0x3C);
  EXPECT_EQ(Read(0x6D00), 0xFF);  // $C900 of the mapping: a ROM byte past the number
  ExpectRestores({{0x8000, 7}, {0x9000, 0}, {0xB900, 0}});
  EXPECT_EQ(Read(0xB900), 0x5A);
}

TEST_F(KsLhTest, KS7031ReversedRomAndFourWindows) {
  Load(UNLKS7031_Init, kImage);
  // The 2 KiB pieces run backwards: the lowest address shows piece 15 and the highest piece 0.
  EXPECT_EQ(Piece(0x8000), 15);
  EXPECT_EQ(Piece(0xF800), 0);
  Write(0x8000, 5);
  // The registers lie $800 apart, one for each 2 KiB window from $6000: $9800 is the fourth and
  // sets $7800.
  Write(0x9800, 7);
  EXPECT_EQ(Piece(0x6000), 5);
  EXPECT_EQ(Piece(0x7800), 7);
  ExpectRestores({{0x8800, 1}, {0x9000, 2}});
}

TEST_F(KsLhTest, KS7032CounterSetByNibbles) {
  Load(UNLKS7032_Init, kImage);
  Write(0xC000, 0);  // no counter write yet: stays off
  Cycles(0x10000);
  EXPECT_FALSE(IrqRaised());
  // Lowest nibble first, giving 0x0FFF. The counter runs up to 0xFFFF, which is 0xF000 cycles
  // away.
  Write(0x8000, 0x0F);
  Write(0x9000, 0x0F);
  Write(0xA000, 0x0F);
  Write(0xB000, 0x00);
  Write(0xC000, 0);
  Cycles(0xF000 - 1);
  EXPECT_FALSE(IrqRaised());
  ExpectRestores({{0x8000, 0}, {0xB000, 5}, {0xE000, 4}, {0xF000, 9}});
  Cycles(1);
  EXPECT_TRUE(IrqRaised());
  // $E000 selects a register and $F000 fills it: register 4 is the window at $6000, register 1 the
  // one at $8000.
  Write(0xE000, 4);
  Write(0xF000, 2);
  Write(0xE000, 1);
  Write(0xF000, 9);
  EXPECT_EQ(Piece(0x6000), 8);
  EXPECT_EQ(Mapped().prg, (std::array<int, 4>{9, 0, 0, 31}));
}

TEST_F(KsLhTest, KS7037AndLH10Registers) {
  Load(UNLKS7037_Init, kImage);
  WriteAll({{0x8000, 6}, {0x8001, 3}, {0x8000, 7}, {0x8001, 9}, {0x8000, 2}, {0x8001, 1}});
  // -2 stands for the window at $A000, which is ROM in its lower half and work RAM from $B000.
  EXPECT_EQ(Mapped().prg, (std::array<int, 4>{3, -2, 9, 31}));
  EXPECT_EQ(Piece(0x7000), 30);   // 4 KiB bank 15
  EXPECT_EQ(Piece(0xA000), 120);  // 4 KiB, fourth from last
  Write(0x6100, 0x11);
  Write(0xB100, 0x22);
  EXPECT_EQ(Read(0x6100), 0x11);
  EXPECT_EQ(Read(0xB100), 0x22);
  ExpectRestores({{0x8000, 6}, {0x8001, 0}});

  Load(LH10_Init, kImage);
  // $E000-$FFFF reaches the register write, whose decoding answers only at $8000/$8001.
  WriteAll({{0x8000, 6}, {0x8001, 3}, {0x8000, 7}, {0x8001, 9}, {0xE000, 6}, {0xE001, 1}});
  // Had $E000 and $E001 been decoded, register 6 would hold 1 and the first window would not show
  // 3.
  EXPECT_EQ(Mapped(), (Mapping{{3, 9, -2, 31}, {0, 1, 2, 3, 4, 5, 6, 7}, 'H'}));
  EXPECT_EQ(Piece(0x6000), 120);
  Write(0xC123, 0x44);
  EXPECT_EQ(Read(0xC123), 0x44);
  ExpectRestores({{0x8000, 7}, {0x8001, 0}});
}

// A state from outside may hold any command byte; a data write still lands in the register file.
TEST_F(KsLhTest, AnyCommandByteOfAStateSelectsARegister) {
  Load(UNLKS7037_Init, {});
  // Only the low three bits may select a register: 0xFF gives 7 here, and 0xFC gives 4 below.
  LoadStateWithByte("CMD", 0xFF);
  Write(0x8001, 3);
  EXPECT_EQ(PrgBank8(0xC000), 3);  // register 7
  Load(UNLKS7032_Init, {});
  LoadStateWithByte("CMD", 0xFC);
  Write(0xF000, 2);
  EXPECT_EQ(PrgBank8(0x6000), 2);  // register 4
}

TEST_F(KsLhTest, KS7057Nibbles) {
  Load(UNLKS7057_Init, kImage);
  // Even addresses take the low nibble of a 2 KiB piece and odd ones the high nibble, so 5 at
  // $E002 and 1 at $E003 give 0x15.
  WriteAll({{0xB000, 3}, {0xB001, 0}, {0xE002, 5}, {0xE003, 1}, {0x9001, 1}, {0xF000, 9}});
  EXPECT_EQ(Piece(0x8000), 3);
  EXPECT_EQ(Piece(0x7800), 0x15);
  EXPECT_EQ(Mirroring(), 'V');
  // The first window is made of switched pieces, hence -2; the other three are fixed at banks 13
  // to 15, not at the end of this 256 KiB ROM.
  EXPECT_EQ(Mapped().prg, (std::array<int, 4>{-2, 13, 14, 15}));
  ExpectRestores({{0xB000, 9}, {0xA000, 1}, {0x8000, 0}});
}

TEST_F(KsLhTest, LH32WindowAtSixThousand) {
  Load(LH32_Init, kImage);
  Write(0x6001, 5);  // only $6000 itself
  Write(0x6000, 5);
  // 8 KiB bank 5 starts at piece 5 * 4 = 20.
  EXPECT_EQ(Piece(0x6000), 20);
  Write(0xC010, 0x66);
  EXPECT_EQ(Read(0xC010), 0x66);
  EXPECT_EQ(Mapped().prg, (std::array<int, 4>{28, 29, -2, 31}));
  ExpectRestores({{0x6000, 1}});
}

TEST_F(KsLhTest, LH53KeepsInterruptingUntilStopped) {
  Load(LH53_Init, kImage);
  Write(0xE000, 2);
  Cycles(7560);
  EXPECT_FALSE(IrqRaised());
  ExpectRestores({{0xE000, 0}, {0xF000, 3}});
  Cycles(1);
  EXPECT_TRUE(IrqRaised());
  // The line is dropped without touching the board, so the next cycle raises it again; only the
  // write of 0 to $E000 ends that.
  X6502_IRQEnd(IRQ_CART);
  Cycles(1);
  EXPECT_TRUE(IrqRaised());
  Write(0xE000, 0);
  EXPECT_FALSE(IrqRaised());
  Cycles(100000);
  EXPECT_FALSE(IrqRaised());
  Write(0xF000, 3);
  Write(0xB810, 0x77);
  EXPECT_EQ(Read(0xB810), 0x77);
  EXPECT_EQ(Piece(0x6000), 12);
  // The last piece of 8 KiB bank 14, which holds 56 to 59.
  EXPECT_EQ(Piece(0xD800), 59);
}

}  // namespace
