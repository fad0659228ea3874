// Board 68, board 18, the G-101 and Taito's boards 33 and 48.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "support/cart_machine.h"
#include "support/loaded_board.h"
#include "support/numbered_banks.h"
#include "veku/boards/board.h"

namespace {

constexpr uint32 K = 1024;

// 32 PRG banks of 8 KiB. The header says horizontal, so a case that expects 'V' at power-on shows
// the board setting its own mirroring.
constexpr Image kImage = {.prg_kib = 256, .chr_kib = 256, .mirroring = 'H'};

// Board 18 builds bank numbers from nibbles: 3 at $8000 and 1 at $8001 give 0x13. A nibble not
// written keeps its power-on value, so 7 at $9000 turns 30, which is 0x1E, into 0x17. On boards 33
// and 48 the first two CHR registers count 2 KiB banks: 5 at $8002 shows pieces 10 and 11.
const BoardCase kCases[] = {
    {"68 power-on", Mapper68_Init, kImage, {}, {{0, 1, 30, 31}, {0, 1, 0, 1, 0, 1, 0, 1}, 'V'}},
    {"68 pattern and program banks, mirroring",
     Mapper68_Init,
     kImage,
     {{0x8000, 1}, {0x9000, 2}, {0xA000, 3}, {0xB000, 4}, {0xF000, 0x05}, {0xE000, 0x01}},
     {{10, 11, 30, 31}, {2, 3, 4, 5, 6, 7, 8, 9}, 'H'}},
    {"68 one screen high",
     Mapper68_Init,
     kImage,
     {{0xE000, 0x03}},
     {{0, 1, 30, 31}, {0, 1, 0, 1, 0, 1, 0, 1}, '1'}},
    {"18 power-on", Mapper18_Init, kImage, {}, {{0, 1, 30, 31}, {0, 0, 0, 0, 0, 0, 0, 0}, 'H'}},
    {"18 nibble registers",
     Mapper18_Init,
     kImage,
     {{0x8000, 0x03},
      {0x8001, 0x01},
      {0x8002, 0x05},
      {0x9000, 0x07},
      {0xA000, 0x02},
      {0xA001, 0x01},
      {0xA003, 0x02},
      {0xD002, 0x09},
      {0xD003, 0x0F},
      {0xF002, 0x01}},
     {{0x13, 5, 0x17, 31}, {0x12, 0x20, 0, 0, 0, 0, 0, 0xF9}, 'V'}},
    {"18 bit 1 of the mirroring is one screen",
     Mapper18_Init,
     kImage,
     {{0xF002, 0x02}},
     {{0, 1, 30, 31}, {0, 0, 0, 0, 0, 0, 0, 0}, '0'}},
    {"G-101 registers",
     Mapper32_Init,
     kImage,
     {{0x8000, 3}, {0xA000, 4}, {0xB000, 5}, {0xB007, 6}, {0x9000, 1}},
     {{3, 4, 30, 31}, {5, 0, 0, 0, 0, 0, 0, 6}, 'H'}},
    {"G-101 swap moves the bank to $C000",
     Mapper32_Init,
     kImage,
     {{0x8000, 3}, {0x9000, 2}},
     {{30, 0, 3, 31}, {0, 0, 0, 0, 0, 0, 0, 0}, 'V'}},
    {"33 registers, bit 6 of $8000 is horizontal",
     Mapper33_Init,
     kImage,
     {{0x8000, 0x43}, {0x8001, 0x04}, {0x8002, 0x05}, {0x8003, 0x06}, {0xA000, 7}, {0xA003, 8}},
     {{3, 4, 30, 31}, {10, 11, 12, 13, 7, 0, 0, 8}, 'H'}},
    {"33 vertical",
     Mapper33_Init,
     kImage,
     {{0x8000, 0x02}},
     {{2, 0, 30, 31}, {0, 1, 0, 1, 0, 0, 0, 0}, 'V'}},
    {"48 keeps bit 6 of $8000 out of the mirroring",
     Mapper48_Init,
     kImage,
     {{0x8000, 0x02}, {0xE000, 0x00}},
     {{2, 0, 30, 31}, {0, 1, 0, 1, 0, 0, 0, 0}, 'V'}},
    {"48 horizontal",
     Mapper48_Init,
     kImage,
     {{0x8000, 0x02}, {0xE000, 0x40}},
     {{2, 0, 30, 31}, {0, 1, 0, 1, 0, 0, 0, 0}, 'H'}},
};

class DiscreteTest : public LoadedBoard {};

TEST_F(DiscreteTest, RegisterWritesMapBanks) {
  for (const BoardCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Load(c.init, c.image);
    WriteAll(c.writes);
    EXPECT_EQ(Mapped(), c.expected);
    // The list covers registers of the different boards in the table, so that banks and mirroring
    // are really changed before the state brings them back.
    ExpectRestores({{0x8000, 0x1F},
                    {0x8003, 0x1F},
                    {0x9000, 0x03},
                    {0xA000, 0x0E},
                    {0xB000, 0x0E},
                    {0xD000, 0x0E},
                    {0xE000, 0x12},
                    {0xF000, 0x03},
                    {0xF002, 0x02}});
  }
}

TEST_F(DiscreteTest, Board68NameTablesFromPatternRom) {
  Load(Mapper68_Init, kImage);
  // Bit 4 of $E000 takes the name tables from CHR ROM and bit 0 lays them out horizontally. Bit 7
  // is forced on in the page number, so 5 becomes 0x85 and 9 becomes 0x89.
  WriteAll({{0xC000, 0x05}, {0xD000, 0x09}, {0xE000, 0x11}});
  EXPECT_EQ(vnapage[0], CHRptr[0] + 0x85 * K);
  EXPECT_EQ(vnapage[1], CHRptr[0] + 0x85 * K);
  EXPECT_EQ(vnapage[2], CHRptr[0] + 0x89 * K);
  EXPECT_EQ(vnapage[3], CHRptr[0] + 0x89 * K);
  EXPECT_EQ(PPUNTARAM & 0x0F, 0);  // read-only
  // Clearing $E000 goes back to the console's own name tables, so the pointers must be set up
  // again by the load.
  ExpectRestores({{0xE000, 0x00}, {0xC000, 0x01}});
  EXPECT_EQ(vnapage[0], CHRptr[0] + 0x85 * K);
  Write(0xE000, 0x10);  // the vertical layout
  EXPECT_EQ(vnapage[1], CHRptr[0] + 0x89 * K);
  EXPECT_EQ(vnapage[2], CHRptr[0] + 0x85 * K);

  // Pattern RAM from the loader keeps the console's name tables.
  Load(Mapper68_Init, {.prg_kib = 256, .chr_kib = 0});
  // Bit 4 is set here too, but without CHR ROM only the mirroring in bit 0 takes effect.
  Write(0xE000, 0x11);
  EXPECT_EQ(Mirroring(), 'H');
}

TEST_F(DiscreteTest, Board68FallsBackToTheFirstChip) {
  Load(Mapper68_Init, kImage);
  std::vector<uint8> both = NumberedPrg(512 * K);
  // The upper half of a 512 KiB numbering, so the second chip's 8 KiB banks read 32 to 63 and
  // cannot be mistaken for the first chip's 0 to 31. The vector has to stay alive as long as the
  // board reads from it.
  std::vector<uint8> second(both.begin() + 256 * K, both.end());
  SetupCartPRGMapping(1, second.data(), 256 * K, 0);
  // Power runs once more now that the second chip is in place.
  info_.powerFn();

  // Bit 3 clear asks for the second chip: 32 + 2 * 2 = 36.
  Write(0xF000, 0x02);  // bank 2 of the second chip
  EXPECT_EQ(Mapped().prg[0], 36);
  // One read short of the limit. Each read in the window counts, whatever its address.
  for (int i = 0; i < 1783; ++i) Read(0x8000 + (i & 0x3FFF));
  EXPECT_EQ(Mapped().prg[0], 36);
  ExpectRestores({{0x6000, 0x00}, {0xF000, 0x0A}});
  // Read number 1784, at the last address of the window, drops back to bank 2 of the first chip, 8
  // KiB bank 4.
  Read(0xBFFF);
  EXPECT_EQ(Mapped().prg[0], 4);
  // A 0 at $6000 would bring the second chip back, so the load has to undo that.
  ExpectRestores({{0x6000, 0x00}});  // the fall-back is part of the state
  ExpectRestores({});
  for (int i = 0; i < 5000; ++i) Read(0x8000);
  // Only the low byte of the count is compared. Had the 5000 reads been counted, 6784 would leave
  // 0x80 there instead of 0xF8.
  EXPECT_EQ(machine::SaveState()[machine::Find("CNT").offset], 1784 & 0xFF);  // the count stops
  Write(0x6000, 0x01);                                                        // only 0 restarts it
  EXPECT_EQ(Mapped().prg[0], 4);
  Write(0x6000, 0x00);
  EXPECT_EQ(Mapped().prg[0], 36);
  Write(0xF000, 0x0A);  // bit 3: the first chip, no count needed
  EXPECT_EQ(Mapped().prg[0], 4);
}

TEST_F(DiscreteTest, Board18CounterStopsAtZero) {
  Load(Mapper18_Init, kImage);
  // $E000 to $E003 set the latch, $F000 copies it into the counter and $F001 starts the count, so
  // the order matters.
  WriteAll({{0xE000, 0x05}, {0xF000, 0}, {0xF001, 1}});
  MapIRQHook(4);
  EXPECT_FALSE(IrqRaised());
  // These writes would stop the counter and reload it with 9; the one cycle left must survive
  // them.
  ExpectRestores({{0xF001, 0}, {0xE000, 0x09}, {0xF000, 0}});
  MapIRQHook(1);
  EXPECT_TRUE(IrqRaised());
  Write(0xF001, 1);  // acknowledges; the count stays at 0, so nothing follows
  EXPECT_FALSE(IrqRaised());
  MapIRQHook(1000);
  EXPECT_FALSE(IrqRaised());

  // All four nibbles of the latch: 0x1234 cycles.
  WriteAll({{0xE000, 0x4}, {0xE001, 0x3}, {0xE002, 0x2}, {0xE003, 0x1}, {0xF000, 0}, {0xF001, 1}});
  MapIRQHook(0x1233);
  EXPECT_FALSE(IrqRaised());
  MapIRQHook(1);
  EXPECT_TRUE(IrqRaised());
}

TEST_F(DiscreteTest, Board48CounterCountsLinesUp) {
  Load(Mapper48_Init, kImage);
  // The counter fires when it wraps from 0xFF to 0, so 0xFF needs one line and the 0xFD used
  // further down needs three: 0xFE, 0xFF, 0.
  WriteAll({{0xC000, 0xFF}, {0xC001, 0}, {0xC002, 0}});
  // Called by hand in place of the end of a scanline.
  GameHBIRQHook();
  EXPECT_TRUE(IrqRaised());
  Write(0xC003, 0);
  EXPECT_FALSE(IrqRaised());

  WriteAll({{0xC000, 0xFD}, {0xC001, 0}, {0xC002, 0}});
  GameHBIRQHook();
  GameHBIRQHook();
  // Two lines are counted at this point; without them in the state the next line would not raise
  // the interrupt.
  ExpectRestores({{0xC003, 0}, {0xC000, 0}, {0xC001, 0}});
  EXPECT_FALSE(IrqRaised());
  GameHBIRQHook();
  EXPECT_TRUE(IrqRaised());
  Write(0xC003, 0);
  GameHBIRQHook();  // the interrupt also disabled the counter
  EXPECT_FALSE(IrqRaised());
}

TEST_F(DiscreteTest, WorkRam) {
  Load(Mapper68_Init, {.prg_kib = 256, .chr_kib = 256, .battery = true});
  Write(0x6001, 0x5C);
  Write(0x6000, 0x77);  // the count register, not RAM
  EXPECT_EQ(Read(0x6001), 0x5C);
  // The 0x77 went to the register, so the RAM cell below it still holds 0.
  EXPECT_EQ(Read(0x6000), 0x00);
  EXPECT_EQ(info_.saveBlocks[0], BoardWorkRam());

  Load(Mapper32_Init, {.prg_kib = 256, .chr_kib = 256, .battery = true});
  Write(0x6000, 0x77);
  EXPECT_EQ(Read(0x6000), 0x77);
  // The G-101 board has work RAM at $6000 but does not offer it as a save block, even when the
  // header has a battery.
  EXPECT_EQ(info_.saveBlocks[0], nullptr);
}

}  // namespace
