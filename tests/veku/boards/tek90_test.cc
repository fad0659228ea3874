/*
 * Checks how boards 90, 209 and 211 turn register writes into memory mappings, by loading ROM with
 * numbered banks and asking which number shows in each window. A table drives the plain bank and
 * mirroring modes, while separate tests cover the $6000 window, latches moved by pattern fetches,
 * name tables from ROM, the multiplier and the interrupt counter. Within a test, later writes
 * build on the registers that earlier ones left, so their order matters. ExpectRestores disturbs
 * registers between saving and loading, so state that is not saved shows up as a wrong bank or a
 * mistimed interrupt.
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
// 512 KiB gives 64 program banks of 8 KiB and 512 pattern banks of 1 KiB, so the last ones are 63
// and 511.
constexpr Image kImage = {.prg_kib = 512, .chr_kib = 512};
// Bank 0x1F of 8 KiB starts at 1 KiB piece 31 x 8 = 248.
constexpr std::array<int, 8> kChrPowerOn = {248, 249, 250, 251, 252, 253, 254, 255};

// Larger banks are spelled out in 8 KiB program and 1 KiB pattern units: 16 KiB bank 3 is 6 and 7.
// Pattern registers keep their power-on 0xFF bytes until written, so $9000 = 5 alone makes 0xFF05;
// the mask cuts that to 5, and outer bank 1 adds 256 to give 261.
const BoardCase kCases[] = {
    {"power-on: last 32 KiB, CHR bank 0xFFFF masked to 0x1F",
     Mapper90_Init,
     kImage,
     {},
     {{60, 61, 62, 63}, kChrPowerOn, 'V'}},
    {"8 KiB mode",
     Mapper90_Init,
     kImage,
     {{0xD000, 2}, {0x8000, 1}, {0x8001, 2}, {0x8002, 3}},
     {{1, 2, 3, 63}, kChrPowerOn, 'V'}},
    {"8 KiB mode with the last register at $E000",
     Mapper90_Init,
     kImage,
     {{0xD000, 7}, {0x8003, 5}},
     {{63, 63, 63, 5}, kChrPowerOn, 'V'}},
    {"16 KiB mode",
     Mapper90_Init,
     kImage,
     {{0xD000, 1}, {0x8001, 3}},
     {{6, 7, 62, 63}, kChrPowerOn, 'V'}},
    {"16 KiB mode, both switchable",
     Mapper90_Init,
     kImage,
     {{0xD000, 5}, {0x8001, 3}, {0x8003, 4}},
     {{6, 7, 8, 9}, kChrPowerOn, 'V'}},
    {"32 KiB mode",
     Mapper90_Init,
     kImage,
     {{0xD000, 4}, {0x8003, 1}},
     {{4, 5, 6, 7}, kChrPowerOn, 'V'}},
    {"program outer bank",
     Mapper90_Init,
     {.prg_kib = 1024, .chr_kib = 512},
     {{0xD000, 2}, {0xD003, 2}, {0x8000, 1}, {0x8001, 2}, {0x8002, 3}},
     {{0x41, 0x42, 0x43, 0x7F}, kChrPowerOn, 'V'}},
    {"1 KiB pattern banks, bit 5 lifts the mask",
     Mapper90_Init,
     kImage,
     {{0xD000, 0x18}, {0xD003, 0x20}, {0x9000, 5}, {0xA000, 0}, {0x9007, 6}, {0xA007, 1}},
     {{60, 61, 62, 63}, {5, 511, 511, 511, 511, 511, 511, 262}, 'V'}},
    {"pattern outer bank",
     Mapper90_Init,
     kImage,
     {{0xD000, 0x18}, {0xD003, 0x01}, {0x9000, 5}},
     {{60, 61, 62, 63}, {261, 511, 511, 511, 511, 511, 511, 511}, 'V'}},
    {"2 KiB pattern banks",
     Mapper90_Init,
     kImage,
     {{0xD000, 0x10}, {0x9000, 3}, {0x9002, 4}},
     {{60, 61, 62, 63}, {6, 7, 8, 9, 254, 255, 254, 255}, 'V'}},
    {"mirroring", Mapper90_Init, kImage, {{0xD001, 1}}, {{60, 61, 62, 63}, kChrPowerOn, 'H'}},
    {"one screen", Mapper90_Init, kImage, {{0xD001, 3}}, {{60, 61, 62, 63}, kChrPowerOn, '1'}},
};

class Tek90Test : public LoadedBoard {};

TEST_F(Tek90Test, RegisterWritesMapBanks) {
  for (const BoardCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Load(c.init, c.image);
    WriteAll(c.writes);
    EXPECT_EQ(Mapped(), c.expected);
    // These writes change the mode, banks, mirroring and outer bank, and the load must undo them.
    ExpectRestores({{0xD000, 0x1A},
                    {0x8000, 0x0E},
                    {0x9000, 0x0D},
                    {0xD001, 0x02},
                    {0xD003, 0x06},
                    {0x8003, 0x01}});
  }
}

TEST_F(Tek90Test, WindowAt6000OnlyWhenEnabled) {
  Load(Mapper90_Init, kImage);
  EXPECT_LT(PrgBank8(0x6000), 0);
  // Bit 7 of $D000 turns the window on; in 8 KiB mode it shows the bank in $8003 unchanged.
  WriteAll({{0xD000, 0x82}, {0x8003, 0x07}});
  EXPECT_EQ(PrgBank8(0x6000), 7);
  Write(0xD000, 0x80);  // 32 KiB mode: the window takes 4 x bank + 3
  EXPECT_EQ(PrgBank8(0x6000), 31);
  // Switched off, the window keeps its bank, and a load brings that back.
  WriteAll({{0xD000, 0x02}, {0x8003, 0x01}});
  EXPECT_EQ(PrgBank8(0x6000), 31);
  ExpectRestores({});
  // $D000 = 0x82 would put bank 1 from $8003 in the window, so 31 has to come from the saved
  // state.
  ExpectRestores({{0xD000, 0x82}});
  EXPECT_EQ(PrgBank8(0x6000), 31);
}

// Power leaves the loader's mirroring until a register sets the name tables; so does a load.
TEST_F(Tek90Test, LoaderMirroringLastsUntilSet) {
  Load(Mapper90_Init, {.prg_kib = 512, .chr_kib = 512, .mirroring = 'H'});
  ExpectRestores({});
  EXPECT_EQ(Mirroring(), 'H');
  Write(0xD001, 0x00);
  EXPECT_EQ(Mirroring(), 'V');
  ExpectRestores({});
}

TEST_F(Tek90Test, Board209LatchesFollowFetches) {
  Load(Mapper209_Init, kImage);
  // $D000 = 0x08 selects 4 KiB pattern banks, so the values 1, 3, 5 and 7 start at pieces 4, 12,
  // 20 and 28.
  WriteAll({{0xD000, 0x08}, {0x9000, 1}, {0x9002, 3}, {0x9004, 5}, {0x9006, 7}});
  const struct {
    uint32 fetch;
    int first, second;  // the 1 KiB pieces at $0000 and $1000
  } steps[] = {{0x0FD8, 4, 4},   {0x0FE8, 12, 4}, {0x1FD8, 12, 20},
               {0x1FE8, 12, 28}, {0x0FD0, 4, 28}, {0x0ED8, 4, 28}};
  // A fetch at $0FD8 or $0FE8 gives the lower window register 0 or 2; $1FD8 or $1FE8 gives the
  // upper one register 4 or 6. Until then the upper window shows register 0's bank, hence the 4 in
  // the first two steps. $0FD0 works like $0FD8, and $0ED8 changes nothing.
  for (const auto& s : steps) {
    PPU_hook(s.fetch);
    EXPECT_EQ(ChrPiece(0x0000), s.first) << std::hex << s.fetch;
    EXPECT_EQ(ChrPiece(0x1000), s.second) << std::hex << s.fetch;
  }
  ExpectRestores({{0x9000, 9}});

  // Board 90 shows registers 0 and 4 once it has fetched.
  Load(Mapper90_Init, kImage);
  WriteAll({{0xD000, 0x08}, {0x9000, 1}, {0x9004, 2}});
  PPU_hook(0x0FE8);
  // On board 209 the $0FE8 fetch would have put register 2 in the lower window. Here registers 0
  // and 4 show, 1 x 4 and 2 x 4, and this write touches neither.
  Write(0x9001, 0);
  EXPECT_EQ(ChrPiece(0x0000), 4);
  EXPECT_EQ(ChrPiece(0x1000), 8);
}

TEST_F(Tek90Test, NameTablesFromPatternRom) {
  const Writes names = {{0xB000, 0x10}, {0xB001, 0x01}, {0xB002, 0x81}, {0xB003, 0x02}};
  Load(Mapper211_Init, kImage);
  WriteAll(names);
  Write(0xD000, 0x40);  // all four from ROM
  const std::array<uint32, 4> pages = {0x10, 1, 0x81, 2};
  // A name register counts in 1 KiB pages of pattern ROM. The low four bits of PPUNTARAM mark the
  // tables held in RAM, so 0 means none is.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(vnapage[i], CHRptr[0] + pages[i] * K);
  EXPECT_EQ(PPUNTARAM & 0x0F, 0);
  // Bit 7 of $D001 against bit 7 of each name: ROM where they differ.
  WriteAll({{0xD000, 0x00}, {0xD001, 0x80}});
  // 0x10 has bit 7 clear, unlike $D001, so it comes from ROM. 0x81 matches, so table 2 is RAM, and
  // bit 0 of its name picks the second 1 KiB.
  EXPECT_EQ(vnapage[0], CHRptr[0] + 0x10 * K);
  EXPECT_EQ(vnapage[2], NTARAM + K);
  EXPECT_EQ(PPUNTARAM & 0x0F, 0x04);
  ExpectRestores({{0xD001, 0x00}, {0xB000, 0x00}});
  // The high byte of a name.
  Write(0xB004, 0x01);
  EXPECT_EQ(vnapage[0], CHRptr[0] + 0x110 * K);

  // Board 209 needs bit 5 of $D000; board 90 never takes them.
  Load(Mapper209_Init, kImage);
  WriteAll(names);
  Write(0xD000, 0x40);
  EXPECT_EQ(Mirroring(), 'V');
  Write(0xD000, 0x60);
  EXPECT_EQ(vnapage[3], CHRptr[0] + 2 * K);
  Load(Mapper90_Init, kImage);
  WriteAll(names);
  Write(0xD000, 0x60);
  EXPECT_EQ(Mirroring(), 'V');
}

TEST_F(Tek90Test, MultiplierAndDipSwitch) {
  Load(Mapper90_Init, kImage);
  EXPECT_EQ(Read(0x5800), 0x01);  // 0xFF x 0xFF after power
  EXPECT_EQ(Read(0x5801), 0xFE);
  WriteAll({{0x5800, 0x12}, {0x5801, 0x34}, {0x5803, 0x56}});
  // 0x12 x 0x34 = 0x03A8, low byte at $5800 and high byte at $5801.
  EXPECT_EQ(Read(0x5800), 0xA8);
  EXPECT_EQ(Read(0x5801), 0x03);
  EXPECT_EQ(Read(0x5803), 0x56);
  EXPECT_EQ(Read(0x5000), 0x00);
  WriteAll({{0xD000, 0x02}, {0x8000, 0x01}});
  const auto out = machine::Capture([&] { info_.resetFn(); });
  EXPECT_EQ(out.out, "tekker=40\n");
  EXPECT_EQ(Read(0x5000), 0x40);
  EXPECT_EQ(Mapped().prg, (std::array<int, 4>{60, 61, 62, 63}));  // modes and banks reset
  // Each reset moves the switch on by 0x40, and after 0xC0 it wraps to 0.
  for (uint8 want : {0x80, 0xC0, 0x00}) {
    machine::Capture([&] { info_.resetFn(); });
    EXPECT_EQ(Read(0x5000), want);
  }

  Load(Mapper211_Init, kImage);
  // Board 211 reads 0xC0 straight after loading, with no reset.
  EXPECT_EQ(Read(0x5C00), 0xC0);
}

TEST_F(Tek90Test, CounterSourcesAndDirections) {
  struct CounterCase {
    const char* name;
    Writes writes;
    int cycles;  // on the CPU source: cycles until the interrupt
  };
  // The counter steps when the prescaler wraps, and the interrupt comes when the counter wraps.
  // With the XOR value 6, writing 6 and 5 leaves prescaler 0 and counter 3, so 253 steps of 8
  // cycles remain. Counting down, prescaler 7 and counter 2 need three wraps of 8, or 24 cycles.
  // An expected 0 means no interrupt within the limit.
  const CounterCase cases[] = {
      {"up, 8-bit prescaler", {{0xC001, 0x40}, {0xC004, 0}, {0xC005, 0xFF}, {0xC003, 0}}, 256},
      {"up, 3-bit prescaler, the XOR applied",
       {{0xC001, 0x44}, {0xC006, 6}, {0xC004, 6}, {0xC005, 5}, {0xC003, 0}},
       253 * 8},
      {"down", {{0xC001, 0x80}, {0xC004, 0}, {0xC005, 0}, {0xC000, 1}}, 1},
      {"down from 2", {{0xC001, 0x84}, {0xC004, 7}, {0xC005, 2}, {0xC000, 1}}, 24},
      {"stopped", {{0xC001, 0xC0}, {0xC005, 0xFF}, {0xC003, 0}}, 0},
      {"disabled", {{0xC001, 0x40}, {0xC005, 0xFF}, {0xC002, 0}}, 0},
  };
  for (const CounterCase& c : cases) {
    SCOPED_TRACE(c.name);
    Load(Mapper90_Init, kImage);
    WriteAll(c.writes);
    EXPECT_EQ(CyclesToInterrupt(5000), c.cycles);
  }

  // Scanlines: eight clocks each.
  Load(Mapper90_Init, kImage);
  WriteAll({{0xC001, 0x45}, {0xC004, 0}, {0xC005, 0xFE}, {0xC003, 0}});
  // CPU cycles must not move the counter on the scanline source. It goes from 0xFE to 0xFF on the
  // first line and wraps on the second.
  MapIRQHook(1000);
  GameHBIRQHook2();
  EXPECT_FALSE(IrqRaised());
  ExpectRestores({{0xC005, 0}, {0xC001, 0}});
  GameHBIRQHook2();
  EXPECT_TRUE(IrqRaised());
  Write(0xC000, 0);
  EXPECT_FALSE(IrqRaised());

  // Fetches: two clocks each, but not for the same address twice running.
  Load(Mapper90_Init, kImage);
  WriteAll({{0xC001, 0x46}, {0xC004, 0}, {0xC005, 0xFF}, {0xC003, 0}});
  PPU_hook(0x2000);
  PPU_hook(0x2000);
  PPU_hook(0x0100);
  PPU_hook(0x2001);
  ExpectRestores({{0xC001, 0}});  // the last fetch address is saved
  // Three fetches have counted so far, six clocks of the eight needed. If the load lost the last
  // address, this repeat would count as the fourth and interrupt too early.
  PPU_hook(0x2001);
  EXPECT_FALSE(IrqRaised());
  PPU_hook(0x2000);
  EXPECT_TRUE(IrqRaised());
}

}  // namespace
