// The boards that carry sound chips: banks, mirroring and interrupts after register writes,
// worked out from the boards' register maps, on images whose banks carry their own numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <utility>
#include <vector>

#include "support/cart_machine.h"
#include "support/ines_image.h"
#include "support/numbered_banks.h"
#include "veku/apu/chips/fme7_sound.h"
#include "veku/apu/chips/vrc7_sound.h"
#include "veku/boards/mmc5.h"
#include "veku/cart/cart.h"
#include "veku/console/veku.h"
#include "veku/cpu/memory.h"
#include "veku/cpu/x6502.h"
#include "veku/loaders/ines.h"
#include "veku/ppu/ppu.h"

namespace {

using test_support::InesFile;

constexpr uint32 K = 1024;

struct BoardCase {
  const char* name;
  int mapper;
  std::vector<std::pair<uint32, uint8>> writes;
  Mapping expected;
};

// Loads a 256 KiB image with 256 KiB of CHR ROM (vertical in the header) and powers it on.
class SoundBoardTest : public ::testing::Test {
 protected:
  void Load(int mapper, uint8 chr_units = 32, uint8 flags6 = 0x01) {
    Close();
    machine::Reset();
    std::vector<uint8> data = NumberedPrg(256 * K);
    const std::vector<uint8> chr = NumberedChr(chr_units * 8 * K);
    data.insert(data.end(), chr.begin(), chr.end());
    const std::vector<uint8> image = InesFile(
        16, chr_units, static_cast<uint8>(flags6 | (mapper & 15) << 4), mapper & 0xF0, data);
    VEKUFILE* fp = machine::OpenImage(image);
    int loaded = 0;
    machine::Capture([&] { loaded = iNESLoad("game.nes", fp, 0); });
    machine::CloseImage(fp);
    ASSERT_EQ(loaded, 1);
    SetReadHandler(0, 0xFFFF, nullptr);
    SetWriteHandler(0, 0xFFFF, nullptr);
    X.pendingIrq = 0;
    machine::Capture([] { iNESGI(GI_POWER); });
  }
  void TearDown() override { Close(); }
  static void Close() {
    if (GameInterface == iNESGI) iNESGI(GI_CLOSE);
    GameInterface = nullptr;
    M85SKill();
  }

  static void Write(uint32 A, uint8 V) { BWrite[A](A, V); }
  static uint8 Read(uint32 A) { return ARead[A](A); }
  static bool Irq() { return X.pendingIrq & IRQ_CART; }
};

constexpr std::array<int, 8> kChr0 = {0, 1, 2, 3, 4, 5, 6, 7};

const BoardCase kCases[] = {
    {"vrc6 power-on", 24, {}, {{0, 1, 30, 31}, kChr0, 'V'}},
    {"vrc6 banks",
     24,
     {{0x8000, 3}, {0xC000, 9}, {0xD001, 40}, {0xE003, 77}, {0xB003, 0x04}},
     {{6, 7, 9, 31}, {0, 40, 2, 3, 4, 5, 6, 77}, 'H'}},
    {"vrc6 one-screen, then a value that changes nothing",
     24,
     {{0xB003, 0x0C}, {0xB003, 0x01}},
     {{0, 1, 30, 31}, kChr0, '1'}},
    {"vrc6 swapped lines: $D001 is the third page, $D002 the second",
     26,
     {{0xD001, 50}, {0xD002, 60}, {0xB003, 0x08}},
     {{0, 1, 30, 31}, {0, 60, 50, 3, 4, 5, 6, 7}, '0'}},
    {"fme7 banks and mirroring",
     69,
     {{0x8000, 9},
      {0xA000, 5},
      {0x8000, 11},
      {0xA000, 7},
      {0x8000, 3},
      {0xA000, 99},
      {0x8000, 12},
      {0xA000, 1}},
     {{5, 1, 7, 31}, {0, 1, 2, 99, 4, 5, 6, 7}, 'H'}},
    {"vrc7 banks, address bit 3 as bit 4",
     85,
     {{0x8000, 4}, {0x8008, 5}, {0x9000, 6}, {0xA008, 33}, {0xD010, 44}, {0xE000, 2}},
     {{4, 5, 6, 31}, {0, 33, 2, 3, 4, 5, 6, 44}, '0'}},
    {"namco106 power-on: pages 0xE0-0xFF map ROM, name tables all console table 1",
     19,
     {{0x8000, 0xE5}},
     {{0, 0, 0, 31}, {0xE5, 0, 0, 0, 0, 0, 0, 0}, '1'}},
    {"namco106 banks; $E800 closes the high values",
     19,
     {{0xE000, 3}, {0xE800, 0x04}, {0xF000, 5}, {0x8800, 9}, {0xB800, 0xE1}, {0xB000, 0x41}},
     {{3, 4, 5, 31}, {0, 9, 0, 0, 0, 0, 0x41, 0}, '1'}},
    {"mapper 210 maps every value",
     210,
     {{0xB800, 0xE1}, {0xE000, 7}},
     {{7, 0, 0, 31}, {0, 0, 0, 0, 0, 0, 0, 0xE1}, 'V'}},
};

TEST_F(SoundBoardTest, BanksAndMirroringFollowTheRegisters) {
  for (const BoardCase& c : kCases) {
    Load(c.mapper);
    for (const auto& [address, value] : c.writes) Write(address, value);
    EXPECT_EQ(Mapped(), c.expected) << c.name;
  }
}

TEST_F(SoundBoardTest, NamcoNameTablesComeFromConsoleRamOrRom) {
  Load(19);
  Write(0xC000, 0xE1);
  Write(0xC800, 0x05);
  EXPECT_EQ(vnapage[0], NTARAM + 0x400);
  EXPECT_TRUE(PPUNTARAM & 1);
  EXPECT_EQ(vnapage[1][0], 5);  // the numbered CHR piece
  EXPECT_FALSE(PPUNTARAM & 2);
  Load(210);
  Write(0xC000, 0x05);  // no name-table control on 210
  EXPECT_EQ(Mirroring(), 'V');
}

// Each case: what to write, then the cycles that pass without and with the interrupt.
struct IrqCase {
  const char* name;
  int mapper;
  std::vector<std::pair<uint32, uint8>> writes;
  int quiet;  // cycles after which it is still low
  int raise;  // further cycles after which it is raised
};

const IrqCase kIrqCases[] = {
    // Latch 0xFE: two counts of 341 dots, 682 dots = 227 1/3 cycles.
    {"vrc6 every two scanlines", 24, {{0xF000, 0xFE}, {0xF001, 0x03}}, 227, 1},
    {"vrc7 every scanline", 85, {{0xE010, 0xFF}, {0xF000, 0x02}}, 113, 1},
    {"fme7 count 1 runs out at once",
     69,
     {{0x8000, 14}, {0xA000, 1}, {0x8000, 15}, {0xA000, 0}, {0x8000, 13}, {0xA000, 0x80}},
     0,
     1},
    {"namco106 from 0x7FFE", 19, {{0x5000, 0xFE}, {0x5800, 0xFF}}, 0, 1},
};

TEST_F(SoundBoardTest, InterruptsComeOnTime) {
  for (const IrqCase& c : kIrqCases) {
    Load(c.mapper);
    for (const auto& [address, value] : c.writes) Write(address, value);
    if (c.quiet) MapIRQHook(c.quiet);
    EXPECT_FALSE(Irq()) << c.name;
    MapIRQHook(c.raise);
    EXPECT_TRUE(Irq()) << c.name;
  }
}

TEST_F(SoundBoardTest, InterruptsRestartAsTheRegistersSay) {
  Load(24);  // acknowledging with $F002 re-enables from the saved bit
  Write(0xF000, 0xFE);
  Write(0xF001, 0x03);
  MapIRQHook(228);
  ASSERT_TRUE(Irq());
  Write(0xF002, 0);
  EXPECT_FALSE(Irq());
  MapIRQHook(228);
  EXPECT_TRUE(Irq());

  Load(69);  // the count then stands at 0xFFFF and the counter is off
  for (auto [cmd, v] : {std::pair{14, 1}, {15, 0}, {13, 1}}) {
    Write(0x8000, static_cast<uint8>(cmd));
    Write(0xA000, static_cast<uint8>(v));
  }
  MapIRQHook(1);
  EXPECT_TRUE(Irq());
  EXPECT_EQ(iNESIRQCount, 0xFFFF);
  EXPECT_EQ(iNESIRQa, 0);

  Load(19);  // the counter stops at the top; the enable bit does not read back
  Write(0x5000, 0xFE);
  Write(0x5800, 0xFF);
  MapIRQHook(3);
  EXPECT_EQ(Read(0x5000), 0xFF);
  EXPECT_EQ(Read(0x5800), 0x7F);
  MapIRQHook(100);
  EXPECT_EQ(Read(0x5000), 0xFF);
}

TEST_F(SoundBoardTest, Fme7WindowAtSixThousand) {
  Load(69);
  EXPECT_EQ(PrgBank8(0x6000), 0);  // ROM bank 0 from the start
  Write(0x8000, 8);
  Write(0xA000, 0xC0);  // the work RAM
  Write(0x6000, 0x5A);
  EXPECT_EQ(Read(0x6000), 0x5A);
  Write(0xA000, 0x40);  // off: open bus, writes dropped, mapping kept
  X.dataBus = 0x33;
  EXPECT_EQ(Read(0x6000), 0x33);
  Write(0x6000, 0x11);
  Write(0xA000, 0xC0);
  EXPECT_EQ(Read(0x6000), 0x5A);
  Write(0xA000, 0x03);
  EXPECT_EQ(PrgBank8(0x6000), 3);
  Write(0xC000, 15);  // 15 modulo 14
  EXPECT_EQ(sunindex, 1);
}

TEST_F(SoundBoardTest, Vrc7IndexAndDataPorts) {
  Load(85);
  Write(0x9010, 0x21);
  EXPECT_EQ(indox, 0x21);
  Write(0x9038, 0x07);  // bit 3 counts as bit 4: $9038 is the index port
  EXPECT_EQ(indox, 0x07);
  Write(0x9031, 0x09);
  EXPECT_EQ(indox, 0x09);
  Write(0x9030, 0x44);  // data, which without sound reaches nothing
  EXPECT_EQ(indox, 0x09);
}

TEST_F(SoundBoardTest, NamcoDataPortWrapsItsAddress) {
  Load(19);
  Write(0xF800, 0xFF);
  Write(0x4800, 0x12);
  Write(0x4800, 0x34);
  Write(0xF800, 0xFF);
  EXPECT_EQ(Read(0x4800), 0x12);
  EXPECT_EQ(Read(0x4800), 0x34);  // address 0x00
}

// A state saved from a board whose registers were never written, and one saved after writes,
// map back what was mapped, and a scrambled machine returns to the saved bytes.
TEST_F(SoundBoardTest, StatesMapBackWhatWasMapped) {
  struct Saved {
    int mapper;
    std::vector<std::pair<uint32, uint8>> writes;
    std::vector<std::pair<uint32, uint8>> scramble;
  };
  const Saved kSaved[] = {
      {85, {}, {{0x8000, 9}, {0xA000, 9}, {0xE000, 3}}},
      {85, {{0x9000, 7}, {0xB010, 12}}, {{0x9000, 1}, {0xB010, 2}, {0xF000, 2}}},
      {24, {{0xC000, 7}, {0xF000, 0x80}, {0xF001, 2}}, {{0xC000, 1}, {0xF001, 0}, {0xD000, 3}}},
      {69,
       {{0x8000, 8}, {0xA000, 0xC0}, {0x8000, 8}, {0xA000, 0x40}},
       {{0x8000, 8}, {0xA000, 5}, {0xC000, 3}}},
      {19,
       {{0xE800, 0x00}, {0x8000, 0xE3}, {0xF800, 0xC5}, {0x5800, 0x85}},
       {{0xE800, 0xC0}, {0x8000, 0xE3}, {0xF800, 0}, {0x5800, 0}}},
  };
  for (const Saved& s : kSaved) {
    Load(s.mapper);
    for (const auto& [address, value] : s.writes) Write(address, value);
    MapIRQHook(50);
    const Mapping before = Mapped();
    const std::vector<uint8> state = machine::SaveState();
    for (const auto& [address, value] : s.scramble) Write(address, value);
    MapIRQHook(2000);
    ASSERT_TRUE(machine::LoadState(state));
    EXPECT_EQ(Mapped(), before) << "after a load";
    EXPECT_EQ(machine::SaveState(), state) << "mapper " << s.mapper;
  }
}

// 1 MiB of CHR ROM, so that the upper bank bits from $5130 reach banks of their own.
constexpr uint8 kMmc5ChrUnits = 128;

const BoardCase kMmc5Cases[] = {
    // Mode 3, every register 0xFF: bank 0x7F masked to the 32 banks, CHR 0xFFFF to the 1024.
    {"mmc5 power-on",
     5,
     {},
     {{31, 31, 31, 31}, {1023, 1023, 1023, 1023, 1023, 1023, 1023, 1023}, '?'}},
    {"mmc5 mode 0 takes $5115, not $5117",
     5,
     {{0x5100, 0}, {0x5117, 0x84}, {0x5115, 0x88}},
     {{8, 9, 10, 11}, {1023, 1023, 1023, 1023, 1023, 1023, 1023, 1023}, '?'}},
    {"mmc5 mode 1 and 1 KiB sprite banks with the upper bits",
     5,
     {{0x5100, 1},
      {0x5115, 0x86},
      {0x5117, 0x8A},
      {0x5101, 3},
      {0x5130, 1},
      {0x5121, 0x02},
      {0x5105, 0x50}},
     {{6, 7, 10, 11}, {1023, 0x102, 1023, 1023, 1023, 1023, 1023, 1023}, 'H'}},
    {"mmc5 2 KiB background banks applied last",
     5,
     {{0x5101, 2}, {0x5129, 5}, {0x512B, 7}, {0x5105, 0x44}},
     {{31, 31, 31, 31}, {10, 11, 14, 15, 10, 11, 14, 15}, 'V'}},
};

TEST_F(SoundBoardTest, Mmc5BanksFollowTheRegisters) {
  for (const BoardCase& c : kMmc5Cases) {
    Load(5, kMmc5ChrUnits);
    for (const auto& [address, value] : c.writes) Write(address, value);
    EXPECT_EQ(Mapped(), c.expected) << c.name;
  }
}

TEST_F(SoundBoardTest, Mmc5Registers) {
  Load(5, kMmc5ChrUnits);
  Write(0x5130, 3);
  Write(0x5121, 0x7F);  // the second sprite bank: 0x37F in the 1 KiB mode of power-on
  EXPECT_EQ(ChrPiece(0x0400), 0x37F);
  EXPECT_EQ(MMC5SPRVPage[1][0] | MMC5SPRVPage[1][1] << 8, 0x37F);  // the picture unit's table
  Write(0x5205, 200);
  Write(0x5206, 201);
  EXPECT_EQ(Read(0x5205) | Read(0x5206) << 8, 200 * 201);
  Write(0x5C10, 0xAB);
  Write(0x5104, 3);  // CPU writes to the extended RAM are dropped, reads still work
  Write(0x5C10, 0xCD);
  EXPECT_EQ(Read(0x5C10), 0xAB);

  // Work RAM at $6000 is written only with both protect registers set.
  Write(0x5113, 1);
  Write(0x6000, 0x11);
  X.dataBus = 0;
  EXPECT_NE(Read(0x6000), 0x11);
  Write(0x5102, 2);
  Write(0x5103, 1);
  Write(0x6000, 0x11);
  EXPECT_EQ(Read(0x6000), 0x11);

  // A line match sets bit 7 until the status is read; bit 6 stays.
  Write(0x5203, 0);
  Write(0x5204, 0x80);
  MMC5_hb(240);
  MMC5_hb(0);
  EXPECT_TRUE(Irq());
  EXPECT_EQ(Read(0x5204), 0xC0);
  EXPECT_FALSE(Irq());
  EXPECT_EQ(Read(0x5204), 0x40);

  // A load keeps a raised interrupt and the line counter.
  Write(0x5203, 2);
  MMC5_hb(1);
  MMC5_hb(2);
  ASSERT_TRUE(Irq());
  const std::vector<uint8> state = machine::SaveState();
  Write(0x5204, 0);
  MMC5_hb(240);
  ASSERT_TRUE(machine::LoadState(state));
  EXPECT_TRUE(Irq());
  EXPECT_EQ(machine::SaveState(), state);
}

// The picture memory as the board hands it to the alternative picture unit: patterns by fetch
// phase and set, name tables by slot, palette writes and writes where memory is writable.
TEST_F(SoundBoardTest, Mmc5PictureMemoryFunctions) {
  Load(5, kMmc5ChrUnits);
  ASSERT_NE(FVEKUX_PPURead, nullptr);
  ASSERT_NE(FVEKUX_PPURead, FVEKUX_PPURead_Default);
  ASSERT_NE(FVEKUX_PPUWrite, nullptr);
  const auto piece_at = [](uint32 a) { return FVEKUX_PPURead(a) | FVEKUX_PPURead(a + 1) << 8; };

  // 1 KiB banks: page 5 is set A's sixth bank and set B's second.
  struct PatternCase {
    const char* name;
    int phase;
    bool sprites_8x16;
    bool set_b_last;
    int piece;
  };
  const PatternCase kPatterns[] = {
      {"sprites from set A", 0, false, false, 6},
      {"8x8 background shares set A", kPpuPhaseBackground, false, false, 6},
      {"8x16 background from set B", kPpuPhaseBackground, true, false, 11},
      {"8x16 sprites stay on set A", 0, true, false, 6},
      {"background after a set B write", kPpuPhaseBackground, false, true, 11},
      {"sprites after a set B write", 0, false, true, 6},
  };
  for (const PatternCase& c : kPatterns) {
    Write(0x5129, 11);
    if (!c.set_b_last) Write(0x5125, 6);
    PPU[0] = c.sprites_8x16 ? kPpuCtrlSprites8x16 : 0;
    ppuphase = c.phase;
    EXPECT_EQ(piece_at(0x1400), c.piece) << c.name;
  }
  PPU[0] = 0;
  ppuphase = 0;

  // Quarters: console table 0, console table 1, ExRAM, the fill table.
  Write(0x5105, 0xE4);
  Write(0x5106, 0x21);
  Write(0x5C05, 0x77);
  NTARAM[0x405] = 0x6B;
  EXPECT_EQ(FVEKUX_PPURead(0x2405), 0x6B);
  EXPECT_EQ(FVEKUX_PPURead(0x3405), 0x6B);  // the slot from the address bits alone
  EXPECT_EQ(FVEKUX_PPURead(0x2805), 0x77);
  EXPECT_EQ(FVEKUX_PPURead(0x2C05), 0x21);
  FVEKUX_PPUWrite(0x2406, 0x56);
  FVEKUX_PPUWrite(0x2806, 0x12);
  FVEKUX_PPUWrite(0x2C06, 0x34);  // the fill table is not writable
  EXPECT_EQ(NTARAM[0x406], 0x56);
  EXPECT_EQ(Read(0x5C06), 0x12);
  EXPECT_EQ(FVEKUX_PPURead(0x2C06), 0x21);

  std::fill(std::begin(PALRAM), std::end(PALRAM), 0);
  FVEKUX_PPUWrite(0x3F10, 0xC5);  // the backdrop: entries 0, 4, 8 and 12
  FVEKUX_PPUWrite(0x3F07, 0xEA);
  FVEKUX_PPUWrite(0x3F14, 0x3B);  // an entry that shows the backdrop: dropped
  std::array<uint8, 0x20> palette{};
  palette[0] = palette[4] = palette[8] = palette[12] = 0x05;
  palette[7] = 0x2A;
  EXPECT_TRUE(std::equal(palette.begin(), palette.end(), std::begin(PALRAM)));

  Write(0x5125, 6);               // set A last, so that the ordinary pages are the ones read back
  FVEKUX_PPUWrite(0x1400, 0x00);  // CHR ROM
  EXPECT_EQ(piece_at(0x1400), 6);

  Load(5, 0);  // CHR RAM
  FVEKUX_PPUWrite(0x0C03, 0x5A);
  EXPECT_EQ(FVEKUX_PPURead(0x0C03), 0x5A);
}

}  // namespace
