/*
 * Tests the plain MMC3: bank registers, mirroring, work RAM, the scanline counter and the saved
 * state. A table of register writes and expected mappings is run once for the mapping and once for
 * a save, scramble and load, the latter with the counter stopped halfway to an interrupt. Counter
 * tests call the scanline hook directly, one call per line, so no picture is drawn and each step
 * can be checked. All of them depend on Load to install the hook and put the registers in their
 * power-on state.
 */
#include "veku/boards/mmc3/mmc3.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "support/cart_machine.h"
#include "support/loaded_board.h"

namespace {

// Selects bank register r and writes v to it (the command keeps the mode bits given).
Writes Bank(uint8 r, uint8 v, uint8 mode = 0) { return {{0x8000, uint8(mode | r)}, {0x8001, v}}; }

// The default image has 16 PRG banks of 8 KiB and 128 CHR banks of 1 KiB, so 0x13 wraps to 3 and
// 0x85 to 5. R0 and R1 map pairs and ignore bit 0: 0x21 gives 0x20 and 0x21. Registers decode on
// four address bits, so $9FFE acts as $8000 and $8003 as $8001.
const BoardCase kCases[] = {
    {"power-on", Mapper4_Init, {}, {}, {{0, 1, 14, 15}, {0, 1, 2, 3, 4, 5, 6, 7}, 'V'}},
    {"R6 and R7",
     Mapper4_Init,
     {},
     Join({Bank(6, 3), Bank(7, 5)}),
     {{3, 5, 14, 15}, {0, 1, 2, 3, 4, 5, 6, 7}, 'V'}},
    {"PRG mode swaps $8000 and $C000",
     Mapper4_Init,
     {},
     Join({Bank(6, 3), Bank(7, 5), {{0x8000, 0x40}}}),
     {{14, 5, 3, 15}, {0, 1, 2, 3, 4, 5, 6, 7}, 'V'}},
    {"R6 in PRG mode 1 goes to $C000",
     Mapper4_Init,
     {},
     Bank(6, 9, 0x40),
     {{14, 1, 9, 15}, {0, 1, 2, 3, 4, 5, 6, 7}, 'V'}},
    {"CHR registers",
     Mapper4_Init,
     {},
     Join({Bank(0, 0x21), Bank(1, 0x30), Bank(2, 40), Bank(3, 41), Bank(4, 50), Bank(5, 51)}),
     {{0, 1, 14, 15}, {0x20, 0x21, 0x30, 0x31, 40, 41, 50, 51}, 'V'}},
    {"CHR inversion",
     Mapper4_Init,
     {},
     Bank(0, 0x0B, 0x80),
     {{0, 1, 14, 15}, {4, 5, 6, 7, 0x0A, 0x0B, 2, 3}, 'V'}},
    {"bank numbers wrap at the chip size",
     Mapper4_Init,
     {},
     Join({Bank(6, 0x13), Bank(2, 0x85)}),
     {{3, 1, 14, 15}, {0, 1, 2, 3, 5, 5, 6, 7}, 'V'}},
    {"$A000 bit 0 selects horizontal",
     Mapper4_Init,
     {},
     {{0xA000, 0x01}},
     {{0, 1, 14, 15}, {0, 1, 2, 3, 4, 5, 6, 7}, 'H'}},
    {"registers decode on A & $E001",
     Mapper4_Init,
     {},
     {{0x9FFE, 0x06}, {0x8003, 0x04}, {0xBFFF, 0x00}, {0xA002, 0x01}},
     {{4, 1, 14, 15}, {0, 1, 2, 3, 4, 5, 6, 7}, 'H'}},
    {"board 4 with a horizontal header",
     Mapper4_Init,
     {.mirroring = 'H'},
     {},
     {{0, 1, 14, 15}, {0, 1, 2, 3, 4, 5, 6, 7}, 'H'}},
    {"board 4 with a horizontal header keeps it when the CHR banks are re-mapped",
     Mapper4_Init,
     {.mirroring = 'H'},
     {{0x8000, 0x80}},
     {{0, 1, 14, 15}, {4, 5, 6, 7, 0, 1, 2, 3}, 'H'}},
    {"TGROM: CHR RAM of the loader",
     TGROM_Init,
     {.chr_kib = 0},
     Bank(6, 2),
     {{2, 1, 14, 15}, {0, 0, 0, 0, 0, 0, 0, 0}, 'V'}},
    {"HKROM",
     HKROM_Init,
     {.chr_kib = 256},
     Bank(7, 7),
     {{0, 7, 14, 15}, {0, 1, 2, 3, 4, 5, 6, 7}, 'V'}},
};

// Writes that leave no register as it was.
Writes Scramble() {
  // 0xC7 leaves both the PRG and CHR mode bits set, and the later writes change latch, reload and
  // enable. Work RAM is hit at $6000 and $7000 because HKROM's begins only at $7000.
  return Join({Bank(6, 11),
               Bank(7, 12),
               Bank(0, 0x50),
               Bank(5, 0x61),
               {{0x8000, 0xC7}},
               {{0xA000, 0x00}, {0xA001, 0x80}, {0xC000, 0x09}, {0xC001, 0}, {0xE001, 0}},
               {{0x6000, 0x99}, {0x7000, 0x98}}});
}

class Mmc3Test : public LoadedBoard {
 protected:
  // Stands in for the given number of scanlines by calling the board's hook that often.
  static void Clock(int lines) {
    for (int i = 0; i < lines; ++i) GameHBIRQHook();
  }
};

TEST_F(Mmc3Test, RegisterWritesMapBanks) {
  for (const BoardCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Load(c.init, c.image);
    WriteAll(c.writes);
    EXPECT_EQ(Mapped(), c.expected);
  }
}

TEST_F(Mmc3Test, StateLoadBringsTheMachineBack) {
  for (const BoardCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Load(c.init, c.image);
    WriteAll(c.writes);
    // Latch 3 needs four clocks: 3, 2, 1, 0. Two run before the save and two after the load. Had
    // the scramble's latch of 9 and reload request survived, the counter would stand at 8 and
    // raise nothing.
    WriteAll({{0xC000, 3}, {0xC001, 0}, {0xE001, 0}});
    Clock(2);
    ExpectRestores(Scramble());
    Clock(2);  // the counter goes on from where it was saved
    EXPECT_TRUE(IrqRaised());
  }
}

struct IrqCase {
  const char* name;
  void (*init)(CartInfo*);
  Writes writes;             // after power
  std::vector<bool> raised;  // after each clock, acknowledging each interrupt
};

// The first clock only reloads, so latch 5 runs 5, 4, 3, 2, 1, 0 and raises on the sixth; the next
// reload makes the period latch + 1, hence the twelfth. With latch 0 the reload itself gives 0,
// which raises in revision B but not in A.
const IrqCase kIrqCases[] = {
    {"latch 5: the sixth clock after a reload request",
     Mapper4_Init,
     {{0xC000, 5}, {0xC001, 0}, {0xE001, 0}},
     {false, false, false, false, false, true, false, false, false, false, false, true}},
    {"disabled: nothing", Mapper4_Init, {{0xC000, 1}, {0xC001, 0}}, {false, false, false, false}},
    {"latch 0, revision B: every clock",
     Mapper4_Init,
     {{0xC000, 0}, {0xC001, 0}, {0xE001, 0}},
     {true, true, true}},
    {"latch 0, revision A: never once at 0",
     Mapper12_Init,
     {{0xC000, 0}, {0xC001, 0}, {0xE001, 0}},
     {false, false, false}},
    {"revision A counts down from a latch as B does",
     Mapper12_Init,
     {{0xC000, 2}, {0xC001, 0}, {0xE001, 0}},
     {false, false, true, false, false, true}},
};

TEST_F(Mmc3Test, ScanlineCounter) {
  for (const IrqCase& c : kIrqCases) {
    SCOPED_TRACE(c.name);
    Load(c.init, {});
    WriteAll(c.writes);
    for (size_t i = 0; i < c.raised.size(); ++i) {
      Clock(1);
      EXPECT_EQ(IrqRaised(), c.raised[i]) << "clock " << i + 1;
      // $E000 clears the interrupt but also disables it, so $E001 must follow or later interrupts
      // would be missed. Neither touches the counter, which keeps the period intact.
      if (IrqRaised()) WriteAll({{0xE000, 0}, {0xE001, 0}});
    }
  }
}

TEST_F(Mmc3Test, AcknowledgeAndEnable) {
  Load(Mapper4_Init, {});
  WriteAll({{0xC000, 2}, {0xC001, 0}, {0xE001, 0}});
  // With latch 2 the counter goes 2, 1, 0, so the third clock raises.
  Clock(3);
  EXPECT_TRUE(IrqRaised());
  Write(0xE000, 0);  // clears and disables
  EXPECT_FALSE(IrqRaised());
  Clock(2);  // reloads to 2, then 1
  EXPECT_FALSE(IrqRaised());
  Write(0xE001, 0);  // enables; the counter goes on from 1
  EXPECT_EQ(IRQCount, 1);
  Clock(1);
  EXPECT_TRUE(IrqRaised());
}

TEST_F(Mmc3Test, ImagesThatCountTwiceOnOneLine) {
  constexpr std::array<int, 4> kLines = {237, 238, 239, 240};  // 240: the pre-render line
  struct Hack {
    uint32 crc;
    std::array<int, 4> counts;  // the counter after each of kLines
  };
  const Hack hacks[] = {
      {0x5104833E, {9, 7, 6, 5}},
      {0xFCD772EB, {9, 8, 7, 5}},
      {0, {9, 8, 7, 6}},
  };
  for (const Hack& h : hacks) {
    SCOPED_TRACE(h.crc);
    Load(Mapper4_Init, {.crc32 = h.crc});
    // $E001 is left out, as the counter runs with interrupts disabled too.
    WriteAll({{0xC000, 10}, {0xC001, 0}});
    // The reload happens on a line that has no double count, so each image starts from exactly 10.
    scanline = 0;
    Clock(1);
    ASSERT_EQ(IRQCount, 10);
    for (size_t i = 0; i < kLines.size(); ++i) {
      scanline = kLines[i];
      Clock(1);
      EXPECT_EQ(int{IRQCount}, h.counts[i]) << "line " << kLines[i];
    }
  }
  // scanline is a global that outlives this test, so it is put back for the ones that follow.
  scanline = 0;
}

TEST_F(Mmc3Test, ResetKeepsMirroringAndWorkRam) {
  Load(Mapper4_Init, {});
  WriteAll(Join({Bank(6, 5), {{0xA000, 1}, {0x6123, 0x42}, {0xC000, 7}}}));
  info_.resetFn();
  // R6 has gone back to bank 0, while 'H' differs from the power-on mirroring and so must have
  // been kept.
  EXPECT_EQ(Mapped(), (Mapping{{0, 1, 14, 15}, {0, 1, 2, 3, 4, 5, 6, 7}, 'H'}));
  EXPECT_EQ(Read(0x6123), 0x42);
  EXPECT_EQ(IRQLatch, 0);
}

TEST_F(Mmc3Test, WorkRam) {
  Load(TKROM_Init, {.battery = true});
  EXPECT_EQ(info_.saveBlocks[0], WRAM);
  EXPECT_EQ(info_.saveBlockLengths[0], 8192u);
  Write(0x7FFF, 0x31);
  // $7FFF is the last byte of the 8 KiB window from $6000, hence offset 0x1FFF.
  EXPECT_EQ(WRAM[0x1FFF], 0x31);
  info_.powerFn();  // battery-backed: kept
  EXPECT_EQ(Read(0x7FFF), 0x31);

  Load(TSROM_Init, {.battery = true});  // never battery-backed
  EXPECT_EQ(info_.saveBlocks[0], nullptr);
  Write(0x6000, 0x31);
  info_.powerFn();
  EXPECT_EQ(Read(0x6000), 0x00);

  // The MMC6's 1 KiB repeats at $7000-$7FFF; $6000-$6FFF is open bus.
  Load(HKROM_Init, {.chr_kib = 256});
  Write(0x7000, 0x5E);
  EXPECT_EQ(Read(0x7400), 0x5E);
  EXPECT_EQ(Read(0x7C00), 0x5E);
  X.dataBus = 0x12;
  EXPECT_EQ(Read(0x6000), 0x12);

  // Without work RAM (and so for the two images known to need none) $6000 is open bus.
  const machine::Output out =
      machine::Capture([&] { Load(Mapper4_Init, {.battery = true, .crc32 = 0x93991433}); });
  EXPECT_NE(out.out.find("Low-G-Man can not work normally"), std::string::npos);
  EXPECT_EQ(WRAM, nullptr);
  // With no RAM behind it the write must be dropped; the bus value afterwards shows that 0x44 went
  // nowhere.
  Write(0x6000, 0x44);
  X.dataBus = 0x12;
  EXPECT_EQ(Read(0x6000), 0x12);
}

TEST_F(Mmc3Test, StateEntries) {
  Load(TKROM_Init, {});
  // The comparison covers order as well as names, so adding, renaming or moving a state entry
  // fails here.
  const std::vector<std::string> expected = {"MRAM", "REGS", "CMD",  "A000", "A001",
                                             "IRQR", "IRQC", "IRQL", "IRQA", "CMAP"};
  EXPECT_EQ(machine::Tags(), expected);
}

}  // namespace
