/*
 * Checks boards that choose their memory banks from the address of a write rather than from the
 * byte written. One table drives two tests: a row loads a board with an image, performs its writes
 * and gives the mapping expected afterwards, and the same rows then go through a state save and
 * load. The remaining tests cover what a mapping alone cannot show, namely reset, reads that the
 * latch alters, and work RAM. They all go through the LoadedBoard fixture, where Load has to come
 * before any read, write or reset.
 */
#include <gtest/gtest.h>

#include <array>

#include "support/loaded_board.h"

namespace {

using Chr = std::array<int, 8>;
// Expands an 8 KiB bank into the eight 1 KiB pages it covers, so Chr8(5) is 40 to 47. Chr8(0) is 0
// to 7 and thus differs from an empty Chr{}, which the rows use where the board has not mapped
// CHR.
constexpr Chr Chr8(int bank) {
  Chr c{};
  for (int i = 0; i < 8; ++i) c[i] = bank * 8 + i;
  return c;
}

// Gives 32 PRG pages of 8 KiB and 16 CHR banks of 8 KiB. PRG is listed in 8 KiB pages, so 16 KiB
// bank 3 appears as 6, 7 and 32 KiB bank 3 as 12 to 15.
constexpr Image kImage = {.prg_kib = 256, .chr_kib = 128};

// The byte written is ignored; some rows write $FF to show it.
const BoardCase kCases[] = {
    {"CC-21",
     UNLCC21_Init,
     {.prg_kib = 32, .chr_kib = 16},
     {{0x8003, 0}},
     {{0, 1, 2, 3}, Chr8(1), '1'}},
    {"CC-21 lower screen",
     UNLCC21_Init,
     {.prg_kib = 32, .chr_kib = 16},
     {{0x8001, 0xFF}},
     {{0, 1, 2, 3}, Chr8(1), '0'}},
    {"D1038 16 KiB", BMCD1038_Init, kImage, {{0x80BD, 0}}, {{6, 7, 6, 7}, Chr8(5), 'H'}},
    {"D1038 32 KiB", BMCD1038_Init, kImage, {{0x8062, 0}}, {{12, 13, 14, 15}, Chr8(2), 'V'}},
    {"43272 power-on", UNL43272_Init, kImage, {}, {{0, 1, 2, 3}, Chr8(0), 'H'}},
    {"43272 bank", UNL43272_Init, kImage, {{0x8099, 0}}, {{12, 13, 14, 15}, Chr8(0), 'H'}},
    {"43272 unknown latch keeps PRG",
     UNL43272_Init,
     kImage,
     {{0x8099, 0}, {0x8010, 0}},
     {{12, 13, 14, 15}, Chr8(0), 'H'}},
    {"GK-192 16 KiB", BMCGK192_Init, kImage, {{0x80DD, 0}}, {{10, 11, 10, 11}, Chr8(3), 'H'}},
    {"GK-192 32 KiB", BMCGK192_Init, kImage, {{0x8006, 0}}, {{12, 13, 14, 15}, Chr8(0), 'V'}},
    {"59", Mapper59_Init, kImage, {{0x803D, 0}}, {{12, 13, 14, 15}, Chr8(5), 'V'}},
    {"92 power-on leaves CHR alone", Mapper92_Init, kImage, {}, {{0, 1, 0, 1}, Chr{}, 'V'}},
    {"92 low CHR", Mapper92_Init, kImage, {{0x8075, 0}}, {{0, 1, 0, 1}, Chr8(5), 'V'}},
    {"92 high PRG then idle",
     Mapper92_Init,
     kImage,
     {{0x90D3, 0}, {0x9000, 0}},
     {{0, 1, 6, 7}, Chr{}, 'V'}},
    {"92 high CHR", Mapper92_Init, kImage, {{0x90E6, 0}}, {{0, 1, 0, 1}, Chr8(6), 'V'}},
    {"200", Mapper200_Init, kImage, {{0x800B, 0}}, {{6, 7, 6, 7}, Chr8(3), 'V'}},
    {"201 power-on",
     Mapper201_Init,
     {.prg_kib = 128, .chr_kib = 32},
     {},
     {{12, 13, 14, 15}, Chr8(3), 'V'}},
    {"201 latch 0",
     Mapper201_Init,
     {.prg_kib = 128, .chr_kib = 32},
     {{0x8000, 0xFF}},
     {{0, 1, 2, 3}, Chr8(0), 'V'}},
    {"202 32 KiB", Mapper202_Init, kImage, {{0x800F, 0}}, {{12, 13, 14, 15}, Chr8(7), 'H'}},
    {"202 16 KiB", Mapper202_Init, kImage, {{0x8006, 0}}, {{6, 7, 6, 7}, Chr8(3), 'V'}},
    {"204 power-on", Mapper204_Init, kImage, {}, {{12, 13, 14, 15}, Chr8(6), 'H'}},
    {"204", Mapper204_Init, kImage, {{0x8005, 0}}, {{10, 11, 10, 11}, Chr8(5), 'V'}},
    {"212 32 KiB", Mapper212_Init, kImage, {{0xC006, 0}}, {{12, 13, 14, 15}, Chr8(6), 'V'}},
    {"212 16 KiB", Mapper212_Init, kImage, {{0x800B, 0}}, {{6, 7, 6, 7}, Chr8(3), 'H'}},
    {"213", Mapper213_Init, kImage, {{0x801E, 0}}, {{12, 13, 14, 15}, Chr8(3), 'V'}},
    {"214", Mapper214_Init, kImage, {{0x800E, 0}}, {{6, 7, 6, 7}, Chr8(2), 'V'}},
    {"217", Mapper217_Init, kImage, {{0x800D, 0}}, {{12, 13, 14, 15}, Chr8(5), 'V'}},
    {"227 32 KiB", Mapper227_Init, kImage, {{0x8095, 0}}, {{8, 9, 10, 11}, Chr8(0), 'V'}},
    {"227 16 KiB", Mapper227_Init, kImage, {{0x8094, 0}}, {{10, 11, 10, 11}, Chr8(0), 'V'}},
    {"227 last bank of the block",
     Mapper227_Init,
     kImage,
     {{0x822A, 0}},
     {{20, 21, 30, 31}, Chr8(0), 'H'}},
    {"227 first bank of the block",
     Mapper227_Init,
     kImage,
     {{0x8029, 0}},
     {{20, 21, 16, 17}, Chr8(0), 'V'}},
    {"229 one bank",
     Mapper229_Init,
     {.prg_kib = 256, .chr_kib = 64},
     {{0x8025, 0}},
     {{10, 11, 10, 11}, Chr8(5), 'H'}},
    {"229 bank 0 is 32 KiB",
     Mapper229_Init,
     {.prg_kib = 256, .chr_kib = 64},
     {{0x8001, 0}},
     {{0, 1, 2, 3}, Chr8(1), 'V'}},
    {"231 32 KiB", Mapper231_Init, kImage, {{0x80A6, 0}}, {{12, 13, 14, 15}, Chr8(0), 'H'}},
    {"231 16 KiB", Mapper231_Init, kImage, {{0x8006, 0}}, {{12, 13, 12, 13}, Chr8(0), 'V'}},
    {"242", Mapper242_Init, kImage, {{0x801A, 0}}, {{12, 13, 14, 15}, Chr8(0), 'H'}},
    {"190in1", BMC190in1_Init, kImage, {{0x800D, 0}}, {{6, 7, 6, 7}, Chr8(3), 'H'}},
    {"810544-C-A1 32 KiB", BMC810544CA1_Init, kImage, {{0x80D5, 0}}, {{4, 5, 6, 7}, Chr8(5), 'H'}},
    {"810544-C-A1 16 KiB", BMC810544CA1_Init, kImage, {{0x80A3, 0}}, {{6, 7, 6, 7}, Chr8(3), 'V'}},
    {"NTD-03 16 KiB", BMCNTD03_Init, kImage, {{0x85C3, 0}}, {{2, 3, 2, 3}, Chr8(11), 'H'}},
    {"NTD-03 32 KiB", BMCNTD03_Init, kImage, {{0x8805, 0}}, {{4, 5, 6, 7}, Chr8(5), 'V'}},
    {"G-146 fixed top", BMCG146_Init, kImage, {{0x8805, 0}}, {{10, 11, 14, 15}, Chr8(0), 'V'}},
    {"G-146 16 KiB", BMCG146_Init, kImage, {{0x80C3, 0}}, {{6, 7, 6, 7}, Chr8(0), 'H'}},
    {"G-146 32 KiB", BMCG146_Init, kImage, {{0x8006, 0}}, {{12, 13, 14, 15}, Chr8(0), 'V'}},
};

class AddressLatchTest : public LoadedBoard {};

// For D1038, address 0x80BD has 3 in bits 4 to 6 and 5 in its low three bits. Bit 7 selects 16 KiB
// mode, so pages 6 and 7 appear in both halves, with CHR bank 5.
TEST_F(AddressLatchTest, TheLatchedAddressMapsBanks) {
  for (const BoardCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Load(c.init, c.image);
    WriteAll(c.writes);
    EXPECT_EQ(Mapped(), c.expected);
  }
}

TEST_F(AddressLatchTest, StateLoadBringsTheMachineBack) {
  for (const BoardCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Load(c.init, c.image);
    WriteAll(c.writes);
    // Apart from bit 15, these two addresses have all their bits clear and all set, so between
    // them they touch every bit a latch could take from the address.
    ExpectRestores({{0x8000, 0}, {0xFFFF, 0}});
  }
}

TEST_F(AddressLatchTest, ResetGoesBackToThePowerOnLatch) {
  Load(Mapper201_Init, {.prg_kib = 128, .chr_kib = 32});
  // Latch 0 maps PRG pages 0 to 3 and CHR bank 0. Moving there first makes sure that a reset which
  // did nothing would fail the comparison.
  Write(0x8000, 0);
  info_.resetFn();
  EXPECT_EQ(Mapped(), (Mapping{{12, 13, 14, 15}, Chr8(3), 'V'}));
}

TEST_F(AddressLatchTest, D1038AnswersWithItsDipSwitchesWhichResetAdvances) {
  Load(BMCD1038_Init, kImage);
  Write(0x8062, 0);
  EXPECT_NE(Read(0x8000), 0);  // bit 8 clear: the ROM
  // 0x8162 differs from 0x8062 only in bit 8, which replaces ROM reads with the switch setting.
  Write(0x8162, 0);
  const Mapping before = Mapped();
  const uint8 first = Read(0x6000);
  // Four resets take the two-bit setting through all its values and back to the first, so the wrap
  // from 3 to 0 is covered whatever value it starts from.
  for (int i = 1; i <= 4; ++i) {
    info_.resetFn();
    EXPECT_EQ(Read(0x6000), (first + i) & 3);
    EXPECT_EQ(Read(0xFFFF), (first + i) & 3);
  }
  EXPECT_EQ(Mapped(), before);  // reset keeps the latch
}

TEST_F(AddressLatchTest, ReadsThatTheLatchChanges) {
  Load(Mapper59_Init, kImage);
  const uint8 rom = Read(0x8000);
  // Bit 8 of the latched address makes reads return 0. The write after it clears the bit, and the
  // earlier ROM byte has to come back.
  Write(0x8100, 0);
  EXPECT_EQ(Read(0x8000), 0);
  Write(0x8000, 0);
  EXPECT_EQ(Read(0x8000), rom);

  Load(Mapper212_Init, kImage);
  // Only bit 7 is compared, so the test makes no claim about the other bits of the value.
  EXPECT_EQ(Read(0x6000) & 0x80, 0x80);

  Load(UNL43272_Init, kImage);
  info_.resetFn();  // latch 0 takes the unrecognised branch and keeps the banks
  EXPECT_EQ(Mapped(), (Mapping{{0, 1, 2, 3}, Chr8(0), 'H'}));
}

TEST_F(AddressLatchTest, WorkRamBoardsKeepRamAtSixThousand) {
  for (auto init : {Mapper227_Init, Mapper242_Init}) {
    Load(init, kImage);
    // The address is below 0x8000, so the write must land in RAM and leave the latch alone. The
    // last check confirms that bank 0 is still mapped.
    Write(0x6123, 0x5A);
    EXPECT_EQ(Read(0x6123), 0x5A);
    EXPECT_EQ(Read(0x8000), 0);  // bank 0's number, through the plain cartridge read
    EXPECT_EQ(Mapped().prg[0], 0);
  }
}

}  // namespace
