// The multi-game boards: writes (and for some reads) map the banks of their rules, resets step
// what selects the game, and a saved state brings the machine back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/cart_machine.h"
#include "support/loaded_board.h"
#include "support/numbered_banks.h"

namespace {

using Chr = std::array<int, 8>;
using Prg = std::array<int, 4>;
// An 8 KiB CHR bank is spelled out as its eight 1 KiB banks, so Chr8(5) is 40 to 47. Even Chr8(0)
// is not all zeros, which keeps it distinct from the empty Chr{} that RegisterWritesMapBanks
// treats as a marker.
constexpr Chr Chr8(int bank) {
  return {bank * 8,     bank * 8 + 1, bank * 8 + 2, bank * 8 + 3,
          bank * 8 + 4, bank * 8 + 5, bank * 8 + 6, bank * 8 + 7};
}
// 16 KiB banks as pairs of 8 KiB ones.
constexpr Prg Prg16(int lo, int hi) { return {lo * 2, lo * 2 + 1, hi * 2, hi * 2 + 1}; }

// The image size decides where the expected bank numbers end: here the last 16 KiB PRG bank is 7
// and the last 8 KiB bank is 15. Changing a size changes the rows that use it.
constexpr Image k128 = {.prg_kib = 128, .chr_kib = 128};
constexpr Image k256 = {.prg_kib = 256, .chr_kib = 256};
// 1 MiB holds 16 KiB banks up to 0x3F, so outer bank bits show in the result instead of wrapping
// away.
constexpr Image k1M = {.prg_kib = 1024, .chr_kib = 256};

// A row's writes run in order on a freshly loaded board. The expected mapping lists the 8 KiB PRG
// banks at $8000, $A000, $C000 and $E000, the 1 KiB CHR banks, then the mirroring, with '0' and
// '1' for one-screen. In row 225, address 0xB0C5 has 5 in bits 0-5 for CHR, 3 in bits 6-11 for PRG
// and bit 12 set, so 16 KiB bank 3 fills both halves. In 0x8085 bit 12 is clear and banks 2 and 3
// form a 32 KiB pair.
const BoardCase kCases[] = {
    // Registers from the address.
    {"15 mode 0", Mapper15_Init, k256, {{0x8000, 0x81}}, {{3, 2, 5, 4}, Chr8(0), 'V'}},
    {"15 mode 2", Mapper15_Init, k256, {{0x8002, 0x81}}, {{3, 3, 3, 3}, Chr8(0), 'V'}},
    {"15 mode 1", Mapper15_Init, k256, {{0x8001, 0x45}}, {{10, 11, 30, 31}, Chr8(0), 'H'}},
    {"15 mode 3", Mapper15_Init, k256, {{0x8003, 0x85}}, {{11, 12, 11, 12}, Chr8(0), 'V'}},
    {"225", Mapper225_Init, k256, {{0xB0C5, 0}}, {Prg16(3, 3), Chr8(5), 'V'}},
    {"225 32 KiB", Mapper225_Init, k256, {{0x8085, 0}}, {Prg16(2, 3), Chr8(5), 'H'}},
    {"228 outer page",
     Mapper228_Init,
     {.prg_kib = 2048, .chr_kib = 256},
     {{0x9800, 1}},
     {Prg16(0x40, 0x41), Chr8(1), 'V'}},
    {"228 16 KiB",
     Mapper228_Init,
     {.prg_kib = 2048, .chr_kib = 256},
     {{0x9863, 2}},
     {Prg16(0x41, 0x41), Chr8(14), 'V'}},
    {"235 16 KiB", Mapper235_Init, k256, {{0x8805, 0}}, {Prg16(10, 10), Chr8(0), 'V'}},
    {"235 one-screen", Mapper235_Init, k256, {{0xA403, 0}}, {{12, 13, 14, 15}, Chr8(0), '0'}},
    {"8157 power", UNL8157_Init, k128, {}, {Prg16(0, 7), Chr8(0), 'V'}},
    {"T-262 first write is the outer bank",
     BMCT262_Init,
     k1M,
     {{0x8000, 2}, {0x8162, 0}, {0xC123, 5}},
     {Prg16(0x3D, 0x3F), Chr8(0), 'H'}},
    {"T-262 $8000 is never the outer bank",
     BMCT262_Init,
     k1M,
     {{0x8000, 2}},
     {Prg16(2, 7), Chr8(0), 'V'}},
    {"70in1", BMC70in1_Init, k128, {{0xC031, 0}, {0x8005, 0}}, {Prg16(1, 1), Chr8(5), 'V'}},
    {"70in1B large banks",
     BMC70in1B_Init,
     k1M,
     {{0xC002, 0}, {0x8021, 0}},
     {Prg16(10, 15), {}, 'H'}},
    {"BS-5 power", BMCBS5_Init, k128, {}, {{15, 15, 15, 15}, {0, 1, 0, 1, 0, 1, 0, 1}, 'V'}},
    {"BS-5 registers",
     BMCBS5_Init,
     k128,
     {{0xA011, 0}, {0xA421, 0}, {0x8C05, 0}},
     {{1, 15, 15, 15}, {0, 1, 0, 1, 0, 1, 10, 11}, 'V'}},
    {"NovelDiamond", Novel_Init, k128, {{0x8006, 0}}, {{8, 9, 10, 11}, Chr8(6), 'V'}},
    {"N625092 inner",
     UNLN625092_Init,
     k256,
     {{0x8004, 0}, {0xC003, 0}},
     {Prg16(3, 3), Chr8(0), 'V'}},
    {"N625092 pairs",
     UNLN625092_Init,
     k256,
     {{0x8007, 0}, {0xC003, 0}},
     {Prg16(3, 3), Chr8(0), 'H'}},
    {"N625092 UNROM-like",
     UNLN625092_Init,
     k256,
     {{0x8106, 0}, {0xC003, 0}},
     {Prg16(3, 7), Chr8(0), 'V'}},
    // Registers from the value.
    {"12-IN-1",
     BMC12IN1_Init,
     k256,
     {{0xBFFF, 0x0B}, {0xEFFF, 0x01}},
     {Prg16(11, 15), {132, 133, 134, 135, 128, 129, 130, 131}, 'V'}},
    {"12-IN-1 32 KiB",
     BMC12IN1_Init,
     k256,
     {{0xDFFF, 0x05}, {0xEFFF, 0x0C}},
     {{8, 9, 10, 11}, {0, 1, 2, 3, 0, 1, 2, 3}, 'H'}},
    {"57 power", Mapper57_Init, k128, {}, {Prg16(0, 0), Chr8(0), 'H'}},
    {"57 registers",
     Mapper57_Init,
     k128,
     {{0x8800, 0x98}, {0x8000, 0x01}},
     {{8, 9, 10, 11}, Chr8(9), 'V'}},
    {"226",
     Mapper226_Init,
     {.prg_kib = 2048, .chr_kib = 8},
     {{0x8000, 0xE3}, {0x8001, 1}},
     {Prg16(0x63, 0x63), Chr8(0), 'V'}},
    {"233 power",
     Mapper233_Init,
     {.prg_kib = 1024, .chr_kib = 8},
     {{0x8000, 0x22}},
     {Prg16(2, 2), Chr8(0), 'H'}},
    {"64in1NoRepeat power", BMC64in1nr_Init, k128, {}, {Prg16(7, 7), Chr8(0), 'V'}},
    {"64in1NoRepeat keeps $8000 in 16 KiB mode",
     BMC64in1nr_Init,
     k128,
     {{0x5000, 0x00}, {0x5001, 0x01}, {0x5002, 1}},
     {Prg16(7, 2), Chr8(4), 'V'}},
    {"230 second game set", Mapper230_Init, k256, {{0x8000, 0x62}}, {Prg16(10, 10), Chr8(0), 'V'}},
    {"232", Mapper232_Init, k256, {{0x8000, 0x18}, {0xC000, 2}}, {Prg16(14, 15), Chr8(0), 'V'}},
    {"13in1JY110 mode 1",
     BMC13in1JY110_Init,
     k128,
     {{0x8001, 1}, {0xD003, 2}, {0xD000, 1}},
     {Prg16(6, 1), Chr8(0), 'V'}},
    {"13in1JY110 mode 5",
     BMC13in1JY110_Init,
     k128,
     {{0x8001, 1}, {0x8003, 2}, {0xD003, 2}, {0xD000, 5}, {0xD001, 0}},
     {Prg16(6, 7), Chr8(0), 'H'}},
    {"13in1JY110 mode 2",
     BMC13in1JY110_Init,
     k128,
     {{0x8000, 8}, {0x8001, 3}, {0x8002, 4}, {0xD000, 2}},
     {{2, 3, 4, 15}, Chr8(0), 'V'}},
    {"Supervision16in1 locks its outer register",
     Supervision16_Init,
     k128,
     {{0x6000, 0x10}, {0x6000, 0x00}, {0x8000, 3}},
     {Prg16(3, 7), Chr8(0), 'V'}},
    {"28 power", Mapper28_Init, k128, {}, {Prg16(6, 7), Chr8(0), 'V'}},
    {"28 CHR",
     Mapper28_Init,
     {.prg_kib = 128, .chr_kib = 32},
     {{0x5000, 0}, {0x8000, 0x12}},
     {Prg16(6, 7), Chr8(2), '1'}},
    {"28 UNROM-like",
     Mapper28_Init,
     {.prg_kib = 512, .chr_kib = 32},
     {{0x5000, 0x80},
      {0x8000, 0x2B},
      {0x5000, 0x81},
      {0x8000, 0x01},
      {0x5000, 0x01},
      {0x8000, 0x05}},
     {Prg16(2, 5), Chr8(0), 'H'}},
    {"28 fixed low half",
     Mapper28_Init,
     {.prg_kib = 512, .chr_kib = 32},
     {{0x5000, 0x80},
      {0x8000, 0x3A},
      {0x5000, 0x81},
      {0x8000, 0x01},
      {0x5000, 0x01},
      {0x8000, 0x09}},
     {Prg16(2, 9), Chr8(0), 'V'}},
};

// Handed to ExpectRestores to push a board away from the state under test. One list serves the
// whole table, so its addresses are spread over the registers of different boards, and $8000 is
// written a second time with another value at the end. A list that left a board where it was would
// make the restore check prove nothing for it.
const Writes kScramble = {
    {0x5000, 0x81}, {0x5001, 0x44}, {0x5002, 0x03}, {0x6000, 0x07}, {0x8000, 0x33}, {0x8001, 0x21},
    {0x8002, 0x11}, {0x8003, 0x05}, {0x8106, 0x00}, {0x8C05, 0x00}, {0x8800, 0x41}, {0x9860, 0x02},
    {0xA011, 0x00}, {0xB0C5, 0x00}, {0xBFFF, 0x0E}, {0xC013, 0x00}, {0xD000, 0x03}, {0xD003, 0x04},
    {0xDFFF, 0x06}, {0xEFFF, 0x09}, {0xA403, 0x00}, {0x8000, 0x1D},
};

// Adds PRG chips beyond the one that Load sets up, for boards that select between chips.
class MultigameTest : public LoadedBoard {
 protected:
  // Call this after Load. Chip 0 stays as loaded and the others continue its numbering: with 128
  // KiB chips, chip 1 holds 8 KiB banks 16 to 31, so a bank number alone tells which chip is
  // mapped.
  void AddChips(int chips, uint32 kib) {
    chips_ = NumberedPrg(chips * kib * 1024);
    for (int c = 1; c <= chips - 1; c++) {
      SetupCartPRGMapping(c, chips_.data() + c * kib * 1024, kib * 1024, 0);
    }
    // Powering on again lets the board map its start-up banks with the added chips in place; the
    // power-on during Load came before they existed.
    info_.powerFn();
  }
  // The cart mapping points into this buffer, so it must live as long as the board is in use.
  // Another AddChips call replaces it, which is why the tests load a board afresh first.
  std::vector<uint8> chips_;
};

// Loading inside the loop gives each row a power-on state, so no row depends on the one before it.
TEST_F(MultigameTest, RegisterWritesMapBanks) {
  for (const BoardCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Load(c.init, c.image);
    WriteAll(c.writes);
    Mapping got = Mapped();
    // Eight zeros would mean 1 KiB bank 0 in all eight slots, which no row expects, so that value
    // can stand for "do not compare". The 70in1B row uses it.
    if (c.expected.chr == Chr{}) got.chr = {};  // the case does not look at CHR
    EXPECT_EQ(got, c.expected);
  }
}

// Runs the same table again, so a new row gets its state check without further code.
TEST_F(MultigameTest, StateLoadBringsTheMachineBack) {
  for (const BoardCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Load(c.init, c.image);
    WriteAll(c.writes);
    ExpectRestores(kScramble);
  }
}

TEST_F(MultigameTest, ResetsStepWhatSelectsTheGame) {
  Load(Mapper57_Init, k128);
  // The reset count is read back at $6000 and wraps after 3, so the fourth reset gives 0.
  for (int expected : {1, 2, 3, 0}) {
    info_.resetFn();
    EXPECT_EQ(Read(0x6000), expected);
  }

  // The table writes the same 0x22 without a reset and gets bank 2. The reset adds 32 to the 16
  // KiB bank, hence 34 here, and the state must keep that bit as well as the register.
  Load(Mapper233_Init, {.prg_kib = 1024, .chr_kib = 8});
  info_.resetFn();
  Write(0x8000, 0x22);
  EXPECT_EQ(Mapped().prg, Prg16(34, 34));
  ExpectRestores(kScramble);

  // Power-on starts in the second game set, at 16 KiB bank 8. The reset switches to the first 128
  // KiB, where writes move only the lower half and bank 7 stays at $C000: the value 3 gives banks
  // 3 and 7.
  Load(Mapper230_Init, k256);
  EXPECT_EQ(Mapped().prg, (Prg{16, 17, 18, 19}));
  info_.resetFn();
  EXPECT_EQ(Mapped(), (Mapping{Prg16(0, 7), Chr8(0), 'V'}));
  Write(0x8000, 0x03);
  EXPECT_EQ(Mapped().prg, Prg16(3, 7));

  // BS-5: each reset moves the address bit that lets a PRG write through.
  Load(BMCBS5_Init, k128);
  // At power-on address bit 4 lets the write through, as 0xA011 does in the table. 0xA021 has bit
  // 5 instead, so it is ignored until the first reset moves the selection there.
  Write(0xA021, 0);
  EXPECT_EQ(PrgBank8(0x8000), 15);
  info_.resetFn();
  Write(0xA021, 0);
  EXPECT_EQ(PrgBank8(0x8000), 1);
  ExpectRestores({{0xA012, 0}});
  // A state from outside may hold any DIP byte: it is read as one of the four positions.
  LoadStateWithByte("DIPS", 0xFF);
  // 0xFF is read as position 3, which looks at address bit 4 + 3 = 7. 0xA085 has that bit set, so
  // its low digit 5 becomes the bank.
  Write(0xA085, 0);
  EXPECT_EQ(PrgBank8(0x8000), 5);

  // N625092: after three resets a write to $80F8 maps the count at both halves.
  Load(UNLN625092_Init, k256);
  for (int i = 0; i < 3; i++) info_.resetFn();
  Write(0x80F8, 0);
  EXPECT_EQ(Mapped().prg, Prg16(3, 3));
  ExpectRestores(kScramble);

  // GS boards: a reset sets the register, which takes effect at the next power.
  Load(BMCGS2004_Init, k128);
  AddChips(2, 128);
  Write(0x8000, 1);
  EXPECT_EQ(Mapped().prg, (Prg{4, 5, 6, 7}));
  info_.resetFn();
  EXPECT_EQ(Mapped().prg, (Prg{4, 5, 6, 7}));
}

TEST_F(MultigameTest, ReadsAndBlanking) {
  // 234 takes its outer register from the first non-zero read of $FF80-$FF9F only.
  Load(Mapper234_Init, k256);
  // The board takes its register from the byte read, so the value has to be planted in ROM. Offset
  // 0x7F80 is $FF80 while the first 32 KiB bank is mapped.
  prg_[0x7F80] = 0x45;
  EXPECT_EQ(Read(0xFF80), 0x45);
  EXPECT_EQ(Mapped(), (Mapping{{16, 17, 18, 19}, Chr8(16), 'V'}));
  // 32 KiB bank 4 is mapped now, so the bytes go at its offset. The 0x03 is not zero but must be
  // ignored, because the outer register is already taken. The 0x21 read at $FFE8 sets the inner
  // bits: PRG 4 + 1 = 5, which starts at 8 KiB bank 20, and CHR 16 + 2 = 18.
  prg_[4 * 0x8000 + 0x7F80] = 0x03;
  prg_[4 * 0x8000 + 0x7FE8] = 0x21;
  Read(0xFF80);
  EXPECT_EQ(Read(0xFFE8), 0x21);
  EXPECT_EQ(Mapped(), (Mapping{{20, 21, 22, 23}, Chr8(18), 'V'}));
  ExpectRestores({{0x8000, 0}});

  // 8157 blanks ROM reads while bit 8 of its address is set, until a reset flips the flag.
  Load(UNL8157_Init, k128);
  EXPECT_EQ(Read(0x8000), 0x00);
  Write(0x8100, 0);
  EXPECT_EQ(Read(0x8000), 0xFF);
  EXPECT_EQ(Read(0xC000), 0xFF);
  info_.resetFn();
  Write(0x8100, 0);
  EXPECT_EQ(Read(0x8000), 0x00);

  // 70in1 in bank mode $10 reads with the low address bits replaced by the DIP value.
  Load(BMC70in1_Init, k128);
  Write(0xC010, 0);
  // The DIP value at power-on is $D, so a read of $8000 fetches offset $D.
  prg_[0x000D] = 0x5A;
  EXPECT_EQ(Read(0x8000), 0x5A);
  info_.resetFn();
  Write(0xC010, 0);
  // After the reset the value is $E. Reading $8001 shows that the low bits are replaced and not
  // combined: OR with 1 would fetch offset $F.
  prg_[0x000E] = 0x5B;
  EXPECT_EQ(Read(0x8001), 0x5B);

  // Ghostbusters63in1: a blank pattern table, and open bus for the second chip select.
  Load(BMCGhostbusters63in1_Init, k128);
  Write(0x8001, 0x02);
  EXPECT_EQ(VPage[0][0x002], 0x00);
  Write(0x8001, 0x00);
  EXPECT_EQ(VPage[0][0x002], 0xFF);
  Write(0x8000, 0xA3);
  // Open bus returns the last value on the data bus, so the test sets a known one before the read.
  X.dataBus = 0x5A;
  EXPECT_EQ(Read(0x8000), 0x5A);
  Write(0x8000, 0x03);
  EXPECT_EQ(Mapped(), (Mapping{{4, 5, 6, 7}, Chr8(0), 'H'}));
  ExpectRestores(kScramble);
}

TEST_F(MultigameTest, BoardsOnSeveralChips) {
  Load(BMCGS2013_Init, k128);
  AddChips(2, 128);
  EXPECT_EQ(Mapped().prg, (Prg{28, 29, 30, 31}));  // $FF selects the second chip
  EXPECT_EQ(PrgBank8(0x6000), 15);
  Write(0x8000, 0x02);
  EXPECT_EQ(Mapped().prg, (Prg{8, 9, 10, 11}));
  ExpectRestores(kScramble);

  Load(BMCGS2004_Init, k128);
  AddChips(2, 128);
  // This board shows the first bank of the second chip at $6000, where BMCGS2013 shows the last
  // bank of the first.
  EXPECT_EQ(PrgBank8(0x6000), 16);

  // Supervision16in1 starts in the menu of chip 4 and runs games from the chip its outer
  // register selects.
  Load(Supervision16_Init, k128);
  AddChips(5, 128);
  EXPECT_EQ(Mapped().prg, (Prg{64, 65, 66, 67}));
  // Bit 4 of the outer register leaves the menu and locks the register; 0x15 also selects chip 1,
  // whose banks start at 16. Inner bank 2 gives 8 KiB banks 4 and 5, and the upper half stays on
  // the chip's last 16 KiB.
  WriteAll({{0x6000, 0x15}, {0x8000, 2}});
  EXPECT_EQ(Mapped().prg, (Prg{16 + 4, 16 + 5, 16 + 14, 16 + 15}));
  EXPECT_EQ(PrgBank8(0x6000), 16 + 15);
  ExpectRestores(kScramble);

  Load(UNL8157_Init, k128);
  AddChips(2, 128);
  // In 0x8224 bits 2-4 give inner bank 1 and bits 5-6 give chip 1, so $8000 shows 16 + 2. Bit 9
  // puts the chip's last 16 KiB bank at $C000.
  Write(0x8224, 0);
  EXPECT_EQ(Mapped().prg, (Prg{18, 19, 30, 31}));
}

}  // namespace
