/*
 * Drives the MMC1 board and its relatives through their CPU-visible registers and checks the
 * banks, mirroring, work RAM, interrupt and saved state that result. One table of cases feeds two
 * tests: the first compares the mapping after the writes, the second saves, scrambles and reloads
 * the same machine. The remaining tests set up their own boards for behaviour that a mapping can't
 * show. Load has to come first in each of them, since it builds the cartridge to which the write
 * handlers, pages and save blocks belong.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/cart_machine.h"
#include "support/loaded_board.h"
#include "veku/boards/board.h"

namespace {

// Serial sends a value to one of these addresses as five one-bit writes, lowest bit first; the
// address picks the register that takes it.
constexpr uint32 kControl = 0x8000, kChr0 = 0xA000, kChr1 = 0xC000, kPrg = 0xE000;

// Expected mappings list four 8 KiB PRG banks from $8000, eight 1 KiB CHR banks, then the
// mirroring. The registers count in larger units: PRG value 3 is a 16 KiB bank, hence 6 and 7, and
// CHR value 5 in 8 KiB mode loses its low bit, so the first page is 4 * 4 = 16. In the 512 KiB
// case CHR value 0x10 adds 16 to PRG bank 2, giving 18 and so 36 and 37, while the fixed bank
// becomes 31, which is 62 and 63.
const BoardCase kCases[] = {
    {"power-on: last bank fixed, 4 KiB CHR banks 0, horizontal",
     Mapper1_Init,
     {.prg_kib = 256, .mirroring = 'V'},
     {},
     {{0, 1, 30, 31}, {0, 1, 2, 3, 0, 1, 2, 3}, 'H'}},
    {"five writes load the PRG register",
     Mapper1_Init,
     {.prg_kib = 256},
     Serial(kPrg, 1),
     {{2, 3, 30, 31}, {0, 1, 2, 3, 0, 1, 2, 3}, 'H'}},
    {"a sixth write starts a new value",
     Mapper1_Init,
     {.prg_kib = 256},
     Join({Serial(kPrg, 1), {{kPrg, 1}, {kPrg, 1}, {kPrg, 1}, {kPrg, 1}}}),
     {{2, 3, 30, 31}, {0, 1, 2, 3, 0, 1, 2, 3}, 'H'}},
    {"first half fixed, one screen low",
     Mapper1_Init,
     {.prg_kib = 256},
     Join({Serial(kControl, 0x08), Serial(kPrg, 3)}),
     {{0, 1, 6, 7}, {0, 1, 2, 3, 4, 5, 6, 7}, '0'}},
    {"32 KiB mode ignores bit 0, one screen high",
     Mapper1_Init,
     {.prg_kib = 256},
     Join({Serial(kControl, 0x01), Serial(kPrg, 5)}),
     {{8, 9, 10, 11}, {0, 1, 2, 3, 4, 5, 6, 7}, '1'}},
    {"8 KiB CHR takes bank 0 without its low bit, vertical",
     Mapper1_Init,
     {.prg_kib = 256},
     Join({Serial(kControl, 0x0E), Serial(kChr0, 5), Serial(kChr1, 9)}),
     {{0, 1, 30, 31}, {16, 17, 18, 19, 20, 21, 22, 23}, 'V'}},
    {"4 KiB CHR banks",
     Mapper1_Init,
     {.prg_kib = 256},
     Join({Serial(kControl, 0x1F), Serial(kChr0, 3), Serial(kChr1, 7)}),
     {{0, 1, 30, 31}, {12, 13, 14, 15, 28, 29, 30, 31}, 'H'}},
    {"bit 4 of CHR bank 0 picks the outer 256 KiB",
     Mapper1_Init,
     {.prg_kib = 512},
     Join({Serial(kChr0, 0x10), Serial(kPrg, 2)}),
     {{36, 37, 62, 63}, {64, 65, 66, 67, 0, 1, 2, 3}, 'H'}},
    {"a write with bit 7 discards the bits and fixes the last bank",
     Mapper1_Init,
     {.prg_kib = 256},
     Join({Serial(kControl, 0x00),
           Serial(kPrg, 4),
           {{kPrg, 1}, {kPrg, 1}, {kPrg, 0x80}},
           Serial(kPrg, 1)}),
     {{2, 3, 30, 31}, {0, 1, 2, 3, 4, 5, 6, 7}, '0'}},
    {"the PRG register's work-RAM bit reaches the bank number",
     Mapper1_Init,
     {.prg_kib = 512},
     Serial(kPrg, 0x11),
     {{34, 35, 30, 31}, {0, 1, 2, 3, 0, 1, 2, 3}, 'H'}},
    {"171 keeps the header's mirroring",
     Mapper171_Init,
     {.prg_kib = 32, .chr_kib = 32, .mirroring = 'V'},
     Serial(kControl, 0x03),
     {{0, 1, 2, 3}, {0, 1, 2, 3, 4, 5, 6, 7}, 'V'}},
    {"105 after power: 32 KiB bank 0",
     Mapper105_Init,
     {.prg_kib = 256, .chr_kib = 0},
     {},
     {{0, 1, 2, 3}, {0, 0, 0, 0, 0, 0, 0, 0}, 'H'}},
    {"105 bit 3 clear: 32 KiB bank from CHR bits 1-2",
     Mapper105_Init,
     {.prg_kib = 256, .chr_kib = 0},
     Join({Serial(kControl, 0x0E), Serial(kChr0, 0x04)}),
     {{8, 9, 10, 11}, {0, 0, 0, 0, 0, 0, 0, 0}, 'V'}},
    {"105 bit 3 set: MMC1 banks in the upper 128 KiB",
     Mapper105_Init,
     {.prg_kib = 256, .chr_kib = 0},
     Join({Serial(kControl, 0x0E), Serial(kChr0, 0x08), Serial(kPrg, 2)}),
     {{20, 21, 30, 31}, {0, 0, 0, 0, 0, 0, 0, 0}, 'V'}},
};

// Writes that leave no register as it was.
Writes Scramble() {
  // The last two writes leave a half-filled shift register, so a load has to restore the pending
  // bits as well as the four registers.
  return Join({Serial(kControl, 0x13),
               Serial(kChr0, 0x1D),
               Serial(kChr1, 0x0B),
               Serial(kPrg, 0x17),
               {{0x8000, 1}, {0x8000, 0}}});
}

class Mmc1Test : public LoadedBoard {};

TEST_F(Mmc1Test, RegisterWritesMapBanks) {
  for (const BoardCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Load(c.init, c.image);
    WriteAll(c.writes);
    EXPECT_EQ(Mapped(), c.expected);
  }
}

TEST_F(Mmc1Test, StateLoadBringsTheMachineBack) {
  for (const BoardCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Load(c.init, c.image);
    WriteAll(c.writes);
    ExpectRestores(Scramble());
  }
}

TEST_F(Mmc1Test, WriteStraightAfterAResetWriteIsIgnored) {
  Load(Mapper1_Init, {.prg_kib = 256});
  // Control 0x00 selects 32 KiB PRG mode, so banks 30 and 31 in the result show that the reset
  // write switched to the fixed last bank. The single PRG bit is still pending when the reset
  // comes and must be dropped.
  WriteAll(Join({Serial(kControl, 0x00), {{kPrg, 1}}}));
  // A read-modify-write instruction writes twice, one cycle apart: it resets once.
  BWrite[kPrg](kPrg, 0x80);
  // The clock is moved by hand because WriteAll puts four cycles between writes, which is too far
  // apart for the guard to act.
  timestamp += 1;
  BWrite[kPrg](kPrg, 0x01);
  // Had the 0x01 been taken, the bits would arrive as 1, 0, 1, 0, 0 and load 5, mapping banks 10
  // and 11.
  WriteAll(Serial(kPrg, 2));
  EXPECT_EQ(Mapped().prg, (std::array<int, 4>{4, 5, 30, 31}));

  // The guard is part of the state: a load right after the reset write still honours it.
  BWrite[kPrg](kPrg, 0x80);
  const std::vector<uint8> saved = machine::SaveState();
  WriteAll(Serial(kPrg, 6));
  // Takes back the four cycles of each of the five writes, so that the next write falls within the
  // window the loaded guard remembers.
  timestamp -= 5 * 4;
  ASSERT_TRUE(machine::LoadState(saved));
  BWrite[kPrg](kPrg, 0x01);  // at the reset write's cycle
  WriteAll(Serial(kPrg, 3));
  EXPECT_EQ(Mapped().prg, (std::array<int, 4>{6, 7, 30, 31}));
}

TEST_F(Mmc1Test, WorkRamDisableBit) {
  for (auto init : {Mapper1_Init, Mapper155_Init}) {
    Load(init, {.prg_kib = 256});
    Write(0x6010, 0x5A);
    // Bit 4 turns work RAM off on board 1: the read returns the data bus and the write to $6011 is
    // lost. Board 155 ignores the bit.
    WriteAll(Serial(kPrg, 0x10));
    X.dataBus = 0x33;
    Write(0x6011, 0x77);
    const bool is155 = init == Mapper155_Init;
    EXPECT_EQ(Read(0x6010), is155 ? 0x5A : 0x33);
    WriteAll(Serial(kPrg, 0x00));
    EXPECT_EQ(Read(0x6010), 0x5A);
    EXPECT_EQ(Read(0x6011), is155 ? 0x77 : 0x00);
  }
  // Boards without work RAM leave $6000 open bus.
  Load(SLROM_Init, {.prg_kib = 256});
  X.dataBus = 0x21;
  EXPECT_EQ(Read(0x6000), 0x21);
}

TEST_F(Mmc1Test, SixteenKibWorkRam) {
  for (bool unif : {true, false}) {
    SCOPED_TRACE(unif ? "SOROM" : "iNES image known to need it");
    // Loading runs under Capture because the iNES path prints a line about the larger RAM; the
    // UNIF board must not print it.
    const machine::Output output = machine::Capture([&] {
      if (unif) {
        Load(SOROM_Init, {.prg_kib = 256, .chr_kib = 0, .battery = true});
      } else {
        Load(Mapper1_Init, {.prg_kib = 256, .battery = true, .crc32 = 0x4642DDA6});
      }
    });
    EXPECT_EQ(output.out.find(">8KB external WRAM present") != std::string::npos, !unif);
    ASSERT_NE(info_.saveBlocks[0], nullptr);
    EXPECT_EQ(info_.saveBlocks[0], BoardWorkRam() + 8192);  // only the upper half
    EXPECT_EQ(info_.saveBlockLengths[0], 8192u);

    Write(0x6000, 0x11);            // page 0: bit 3 of CHR bank 0 clear in 8 KiB mode
    WriteAll(Serial(kChr0, 0x08));  // in 4 KiB mode bit 4 decides: still page 0
    EXPECT_EQ(Read(0x6000), 0x11);
    WriteAll(Serial(kControl, 0x0C));  // 8 KiB CHR mode: bit 3 selects page 1
    EXPECT_EQ(Read(0x6000), 0x00);
    Write(0x6000, 0x22);
    WriteAll(Serial(kChr0, 0x00));
    EXPECT_EQ(Read(0x6000), 0x11);
    // Back in 4 KiB mode the register still holds 0, which means page 0; bit 4, written next,
    // selects page 1.
    WriteAll(Serial(kControl, 0x1C));
    WriteAll(Serial(kChr0, 0x10));
    EXPECT_EQ(Read(0x6000), 0x22);

    // Power clears the lower page and keeps the battery-backed one.
    info_.powerFn();
    EXPECT_EQ(BoardWorkRam()[0], 0x00);
    EXPECT_EQ(BoardWorkRam()[8192], 0x22);
  }
}

TEST_F(Mmc1Test, BatteryBlocks) {
  Load(Mapper1_Init, {.prg_kib = 256, .battery = true});
  EXPECT_EQ(info_.saveBlocks[0], BoardWorkRam());
  EXPECT_EQ(info_.saveBlockLengths[0], 8192u);
  Load(Mapper1_Init, {.prg_kib = 256});
  EXPECT_EQ(info_.saveBlocks[0], nullptr);
  // Board 105's work RAM has no battery whatever the header says.
  Load(Mapper105_Init, {.prg_kib = 256, .chr_kib = 0, .battery = true});
  EXPECT_NE(BoardWorkRam(), nullptr);
  EXPECT_EQ(info_.saveBlocks[0], nullptr);
}

TEST_F(Mmc1Test, BoardChrRamIsSavedBesideTheLoaders) {
  for (auto init : {SGROM_Init, SNROM_Init, SOROM_Init}) {
    Load(init, {.prg_kib = 256, .chr_kib = 0});
    // With chr_kib = 0 the loader provides CHR RAM and these boards add their own, so both must be
    // registered, once each.
    const std::vector<std::string> tags = machine::Tags();
    EXPECT_EQ(std::count(tags.begin(), tags.end(), "CHRR"), 1);
    EXPECT_EQ(std::count(tags.begin(), tags.end(), "CRAM"), 1);
    VPage[1][0x10] = 0x6B;  // the board's CHR RAM is what is mapped
    const std::vector<uint8> saved = machine::SaveState();
    VPage[1][0x10] = 0x00;
    ASSERT_TRUE(machine::LoadState(saved));
    EXPECT_EQ(VPage[1][0x10], 0x6B);
  }
}

TEST_F(Mmc1Test, Board105Counter) {
  constexpr int kIrqCycles = 0x22000000;  // 570425344
  Load(Mapper105_Init, {.prg_kib = 256, .chr_kib = 0});
  ASSERT_NE(MapIRQHook, nullptr);
  // Stopping one cycle short and then adding one pins the exact cycle of the interrupt. The
  // counter runs from power-on without a register write.
  MapIRQHook(kIrqCycles - 1);
  EXPECT_FALSE(IrqRaised());
  MapIRQHook(1);
  EXPECT_TRUE(IrqRaised());

  // Bit 4 of the CHR value clears the counter and the interrupt, and holds the counter. (In
  // 4 KiB CHR mode the second bank would decide.)
  WriteAll(Serial(kControl, 0x0E));
  WriteAll(Serial(kChr0, 0x10));
  EXPECT_FALSE(IrqRaised());
  // A whole period must add nothing while the counter is held. Counting then starts from 0, and
  // kIrqCycles - 10 + 9 + 1 reaches the limit exactly.
  MapIRQHook(kIrqCycles);
  EXPECT_FALSE(IrqRaised());
  WriteAll(Serial(kChr0, 0x00));
  MapIRQHook(kIrqCycles - 10);

  // A state load keeps the count, and a raised interrupt, though the writes after the save
  // cleared both.
  ExpectRestores(Serial(kChr0, 0x10));
  MapIRQHook(9);
  EXPECT_FALSE(IrqRaised());
  MapIRQHook(1);
  EXPECT_TRUE(IrqRaised());
  ExpectRestores(Serial(kChr0, 0x10));
}

// A second game does not inherit the first one's board flags.
TEST_F(Mmc1Test, EachLoadStartsClean) {
  Load(Mapper171_Init, {.prg_kib = 32, .chr_kib = 32});
  Load(Mapper1_Init, {.prg_kib = 256, .mirroring = 'V'});
  // A flag left by board 171 would keep the header's 'V'. This value asks for 'V' too, so it is
  // 0x0F, asking for 'H', that exposes a leak.
  WriteAll(Serial(kControl, 0x0E));
  EXPECT_EQ(Mapped().mirroring, 'V');
  WriteAll(Serial(kControl, 0x0F));
  EXPECT_EQ(Mapped().mirroring, 'H');
}

}  // namespace
