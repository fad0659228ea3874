/*
 * Checks boards through what their registers do: a table row gives a board's init function, the
 * writes to make and the PRG banks, CHR pieces and mirroring that must be mapped afterwards. One
 * test plays each row on a freshly loaded board and compares the mapping; another plays the same
 * rows and expects a saved state to undo a set of scrambling writes. Two more tests cover values
 * read back from registers, which the table cannot express.
 */
#include <gtest/gtest.h>

#include <array>

#include "support/loaded_board.h"

namespace {

using Chr = std::array<int, 8>;
// Numbers the eight 1 KiB pieces of an 8 KiB CHR bank, so bank 12 is pieces 96 to 103.
constexpr Chr Chr8(int bank) {
  Chr c{};
  for (int i = 0; i < 8; ++i) c[i] = bank * 8 + i;
  return c;
}
constexpr std::array<int, 4> Prg32(int bank) {
  return {bank * 4, bank * 4 + 1, bank * 4 + 2, bank * 4 + 3};
}

struct BoardCase {
  const char* name;
  void (*init)(CartInfo*);
  Writes writes;
  Mapping expected;
};

// Gives 32 PRG banks of 8 KiB and 128 CHR pieces of 1 KiB, so 8 KiB CHR banks 0 to 15 can be told
// apart.
constexpr Image kImage = {.prg_kib = 256, .chr_kib = 128};

// The 8259 registers 0-3 get 1-4 and register 4 the outer bits 1; then register 7 gets 1 (all
// slots from register 0, vertical) or 4 (mirroring code 2).
const Writes k8259Common = {{0x4100, 0}, {0x4101, 1}, {0x4100, 1}, {0x4101, 2},
                            {0x4100, 2}, {0x4101, 3}, {0x4100, 3}, {0x4101, 4},
                            {0x4100, 4}, {0x4101, 1}, {0x4100, 5}, {0x4101, 6}};
// Takes the list by value, so appending leaves the shared prefix as it was for the next row. The
// prefix must be defined above the table, because globals in a file are initialised in order.
Writes With(Writes w, std::initializer_list<std::pair<uint32, uint8>> more) {
  w.insert(w.end(), more.begin(), more.end());
  return w;
}

// For the 8259A, register 0 = 1 with outer value 1 gives 8 + 1 = 9, doubled to 2 KiB bank 18,
// which is pieces 36 and 37. The 8259B uses 9 undoubled (pieces 18 and 19) and the 8259C
// multiplies it by four (72 and 73).
const BoardCase kCases[] = {
    {"74LS374N", S74LS374N_Init, {}, {Prg32(0), Chr8(0), 'V'}},
    {"74LS374N command 5 then 6 at other addresses",
     S74LS374N_Init,
     {{0x4100, 5}, {0x4101, 3}, {0x4300, 6}, {0x6000, 2}, {0x4100, 7}, {0x5FFF, 6}},
     {Prg32(3), Chr8(2), '0'}},
    {"74LS374N command 2 and 4 make the CHR bank",
     S74LS374N_Init,
     {{0x4100, 2}, {0x4101, 1}, {0x4100, 4}, {0x4101, 1}, {0x4100, 7}, {0x4101, 2}},
     {Prg32(1), Chr8(12), 'H'}},
    {"74LS374NA power-on", S74LS374NA_Init, {}, {Prg32(0), Chr8(3), 'V'}},
    {"74LS374NA command 2 then 4",
     S74LS374NA_Init,
     {{0x4100, 2}, {0x4101, 1}, {0x4100, 4}, {0x4101, 0}},
     {Prg32(0), Chr8(2), 'V'}},
    {"74LS374NA command 6 and 7",
     S74LS374NA_Init,
     {{0x4100, 2},
      {0x4101, 1},
      {0x4100, 6},
      {0x4101, 3},
      {0x4100, 7},
      {0x4101, 1},
      {0x4100, 5},
      {0x4101, 1}},
     {Prg32(1), Chr8(15), 'H'}},
    {"8259A one bank for all",
     S8259A_Init,
     With(k8259Common, {{0x4100, 7}, {0x4101, 1}}),
     {Prg32(6), {36, 37, 38, 39, 36, 37, 38, 39}, 'V'}},
    {"8259A four banks",
     S8259A_Init,
     With(k8259Common, {{0x4100, 7}, {0x4101, 4}}),
     {Prg32(6), {36, 37, 42, 43, 44, 45, 50, 51}, '?'}},
    {"8259B",
     S8259B_Init,
     With(k8259Common, {{0x4100, 7}, {0x4101, 0}}),
     {Prg32(6), {18, 19, 20, 21, 22, 23, 24, 25}, 'V'}},
    {"8259C",
     S8259C_Init,
     With(k8259Common, {{0x4100, 7}, {0x4101, 1}}),
     {Prg32(6), {72, 73, 74, 75, 76, 77, 78, 79}, 'V'}},
    {"8259D ignores the one-bank bit",
     S8259D_Init,
     With(k8259Common, {{0x4100, 7}, {0x4101, 1}}),
     {Prg32(6), {1, 18, 3, 4, 124, 125, 126, 127}, 'V'}},
    {"SA-72008 stores at $4100 only with bit 8",
     SA72008_Init,
     {{0x4100, 5}, {0x4200, 0}, {0x5000, 0}},
     {Prg32(1), Chr8(1), 'V'}},
    {"SA-72008 $4300 and $5100 store",
     SA72008_Init,
     {{0x4300, 4}, {0x5100, 2}},
     {Prg32(0), Chr8(2), 'V'}},
    {"SA-016-1M", SA0161M_Init, {{0x4100, 0x0D}}, {Prg32(1), Chr8(5), 'V'}},
    {"SA-72007", SA72007_Init, {{0x4100, 0x80}}, {Prg32(0), Chr8(1), 'V'}},
    {"SA-009", SA009_Init, {{0x4100, 0x03}}, {Prg32(0), Chr8(1), 'V'}},
    {"SA-0036", SA0036_Init, {{0x8000, 0x80}}, {Prg32(0), Chr8(1), 'V'}},
    {"SA-0037", SA0037_Init, {{0xFFFF, 0x0E}}, {Prg32(1), Chr8(6), 'V'}},
    {"SA-0037 ignores the low range", SA0037_Init, {{0x4100, 0x0E}}, {Prg32(0), Chr8(0), 'V'}},
    {"TCU01 maps at power", TCU01_Init, {}, {Prg32(0), Chr8(0), 'V'}},
    {"TCU01", TCU01_Init, {{0x4102, 0x84}, {0x4103, 0}, {0x8100, 0}}, {Prg32(3), Chr8(0), 'V'}},
    {"TCU01 CHR", TCU01_Init, {{0xC102, 0x28}}, {Prg32(0), Chr8(5), 'V'}},
    {"TCU02 stores V + 3", TCU02_Init, {{0x4102, 0xFE}}, {Prg32(0), Chr8(1), 'V'}},
    {"TCA01", TCA01_Init, {{0x8000, 5}}, {Prg32(0), Chr8(0), 'V'}},
};

class SachenTest : public LoadedBoard {};

TEST_F(SachenTest, RegisterWritesMapBanks) {
  for (const BoardCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Load(c.init, kImage);
    WriteAll(c.writes);
    EXPECT_EQ(Mapped(), c.expected);
  }
}

TEST_F(SachenTest, StateLoadBringsTheMachineBack) {
  for (const BoardCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Load(c.init, kImage);
    WriteAll(c.writes);
    // The scramble reaches both the $4100 and the $8000 register ranges, so a row's board sees
    // changes wherever it decodes.
    ExpectRestores({{0x4100, 5}, {0x4101, 0}, {0x4102, 0x37}, {0x8000, 0x33}, {0x5101, 7}});
  }
}

TEST_F(SachenTest, The374NReadsBackItsCommandAndDip) {
  Load(S74LS374N_Init, kImage);
  EXPECT_EQ(Read(0x4100), 0x3F);
  info_.resetFn();
  EXPECT_EQ(Read(0x4100), 0x3E);
  Write(0x4100, 5);
  // The read gives the inverted command in six bits, ~5 & 0x3F = 0x3A, with bit 0 flipped by the
  // DIP value that the reset toggled.
  EXPECT_EQ(Read(0x4100), 0x3A ^ 1);
  Write(0x4101, 3);
  info_.resetFn();  // clears the data registers, keeps the command
  EXPECT_EQ(Read(0x4100), 0x3A);
  EXPECT_EQ(Mapped(), (Mapping{Prg32(0), Chr8(0), 'V'}));
}

TEST_F(SachenTest, ReadBacks) {
  Load(TCU02_Init, kImage);
  Write(0x4102, 0xFE);
  EXPECT_EQ(Read(0x4100) & 0x3F, 0x01);
  Load(TCA01_Init, kImage);
  EXPECT_EQ(Read(0x4100) & 0x3F, 0x3F);
  // The low six bits are the inverted address: ~0x23 & 0x3F = 0x1C. The mask leaves the upper two
  // bits unchecked.
  EXPECT_EQ(Read(0x4123) & 0x3F, 0x1C);
}

}  // namespace
