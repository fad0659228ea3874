/*
 * Checks boards that change their whole banking scheme through a mode register, along with their
 * line and cycle counters. A test loads a board, sends register writes and compares the mapped
 * banks, or steps the counters by calling the line and cycle hooks directly. ExpectRestores is
 * often placed in the middle of a sequence, so the checks after it pass only if the state came
 * back exactly. The PCM test also replaces the handlers under the board and records what reaches
 * them in a list shared at file scope.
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

// The writes start from power-on and the whole mapping is compared, so a case also catches banks
// that should not have moved.
struct BankCase {
  const char* name;
  Writes writes;
  Mapping expected;
};

// The image has 8 KiB PRG banks 0-31 and 1 KiB CHR banks 0-511. VRC2 CHR registers take one nibble
// per write: 3 then 1 make 0x13, while 2 alone turns 255 into 0xF2. Mode bit 2 adds 256 to CHR
// banks. MMC1 ignores the low bank bit in its large modes, so PRG value 3 maps 16 KiB banks 2 and
// 3. $6100 counts as a mode register because address bits 8 and 14 are set; $4200 lacks bit 8.
const BankCase kSl12Cases[] = {
    {"power-on: the VRC2 scheme", {}, {{0, 1, 30, 31}, {255, 255, 255, 255, 4, 5, 6, 7}, 'V'}},
    {"VRC2 registers",
     {{0xB000, 0x3},
      {0xB001, 0x1},
      {0xB002, 0x2},
      {0xE003, 0x0},
      {0x8000, 5},
      {0xA000, 6},
      {0x9000, 1}},
     {{5, 6, 30, 31}, {0x13, 0xF2, 255, 255, 4, 5, 6, 7}, 'H'}},
    {"mode bit 2 lifts the VRC2 banks",
     {{0x4100, 0x04}},
     {{0, 1, 30, 31}, {511, 511, 511, 511, 260, 261, 262, 263}, 'V'}},
    {"the MMC3 scheme at once",
     {{0x4100, 0x01}},
     {{28, 29, 30, 31}, {0, 1, 2, 3, 4, 5, 6, 7}, 'V'}},
    {"MMC3 registers and swaps",
     {{0x4100, 0x05}, {0x8000, 0x46}, {0x8001, 3}, {0x8000, 0xC1}, {0x8001, 8}, {0xA000, 1}},
     {{30, 29, 3, 31}, {260, 261, 262, 263, 256, 257, 264, 265}, 'H'}},
    {"$6100 is a mode register too, $4200 is not",
     {{0x4200, 0x01}, {0x6100, 0x01}},
     {{28, 29, 30, 31}, {0, 1, 2, 3, 4, 5, 6, 7}, 'V'}},
    {"the MMC1 scheme", {{0x4100, 0x02}}, {{0, 1, 30, 31}, {0, 1, 2, 3, 4, 5, 6, 7}, '0'}},
    {"MMC1: five writes to $A000",
     Join({{{0x4100, 0x02}}, Serial(0xA000, 6)}),
     {{0, 1, 30, 31}, {24, 25, 26, 27, 28, 29, 30, 31}, '0'}},
    {"MMC1 registers",
     Join({{{0x4100, 0x03}},
           Serial(0x8000, 0x13),
           Serial(0xA000, 3),
           Serial(0xC000, 5),
           Serial(0xE000, 2)}),
     {{4, 5, 6, 7}, {12, 13, 14, 15, 20, 21, 22, 23}, 'H'}},
    {"MMC1 32 KiB mode and a reset write",
     Join({{{0x4100, 0x02}}, Serial(0x8000, 0x02), Serial(0xE000, 3)}),
     {{4, 5, 6, 7}, {0, 1, 2, 3, 4, 5, 6, 7}, 'V'}},
};

class MultimodeTest : public LoadedBoard {};

TEST_F(MultimodeTest, Sl12Schemes) {
  for (const BankCase& c : kSl12Cases) {
    SCOPED_TRACE(c.name);
    Load(UNLSL12_Init, {.prg_kib = 256, .chr_kib = 512});
    WriteAll(c.writes);
    EXPECT_EQ(Mapped(), c.expected);
    // The list changes the scheme, an MMC3 bank and, through the odd address $4101, the MMC1
    // registers, so the state has to cover more than the scheme in use.
    ExpectRestores({{0x4100, 0x01}, {0x8000, 0x07}, {0x8001, 0x09}, {0x4101, 0x02}});
  }
}

TEST_F(MultimodeTest, Sl12ModeWriteAtAnOddAddressResetsTheMmc1) {
  Load(UNLSL12_Init, {.prg_kib = 256, .chr_kib = 512});
  // MMC1 takes five bits, lowest first. PRG bank 3 is loaded completely, then only two bits of a
  // CHR value, so that the next mode write finds a half-loaded register.
  WriteAll(Join({{{0x4100, 0x02}}, Serial(0xE000, 3), {{0xA000, 1}, {0xA000, 1}}}));
  Write(0x4100, 0x02);  // even: the MMC1 registers and the half-loaded value stay
  // The three zeros complete 1, 1, 0, 0, 0, which is 3. In 8 KiB CHR mode the low bit is dropped,
  // so 4 KiB bank 2 is mapped, starting at 1 KiB bank 8.
  WriteAll({{0xA000, 0}, {0xA000, 0}, {0xA000, 0}});
  EXPECT_EQ(Mapped().prg, (std::array<int, 4>{6, 7, 30, 31}));
  EXPECT_EQ(Mapped().chr[0], 8);
  Write(0x4101, 0x02);  // odd: reset
  EXPECT_EQ(Mapped().prg, (std::array<int, 4>{0, 1, 30, 31}));
  // Five fresh writes must be enough after the reset; 4 KiB bank 2 again starts at 8.
  WriteAll(Serial(0xA000, 2));
  EXPECT_EQ(Mapped().chr[0], 8);
  Write(0x4101, 0x00);  // Mapper116_Init is the same board
  Load(Mapper116_Init, {.prg_kib = 256, .chr_kib = 512});
  EXPECT_EQ(Mapped().chr[0], 255);
}

TEST_F(MultimodeTest, Sl12CounterOnlyInTheMmc3Scheme) {
  Load(UNLSL12_Init, {.prg_kib = 256, .chr_kib = 512});
  WriteAll({{0x4100, 0x01}, {0xC000, 2}, {0xC001, 0}, {0xE001, 0}});
  // With latch 2 the first line loads 2, the second counts to 1 and the third reaches 0 and raises
  // the interrupt.
  GameHBIRQHook();  // reload
  GameHBIRQHook();
  EXPECT_FALSE(IrqRaised());
  // These writes set another latch and turn the interrupt off. The next line can raise it only if
  // the counter and the enable flag came back.
  ExpectRestores({{0xC000, 9}, {0xC001, 0}, {0xE000, 0}});
  GameHBIRQHook();
  EXPECT_TRUE(IrqRaised());
  Write(0xE000, 0);
  EXPECT_FALSE(IrqRaised());

  Load(UNLSL12_Init, {.prg_kib = 256, .chr_kib = 512});
  // The counter is armed as before, but the last write leaves the MMC3 scheme, so lines no longer
  // count.
  WriteAll({{0x4100, 0x01}, {0xC000, 1}, {0xC001, 0}, {0xE001, 0}, {0x4100, 0x00}});
  for (int line = 0; line < 10; ++line) GameHBIRQHook();
  EXPECT_FALSE(IrqRaised());
}

class OneBusTest : public LoadedBoard {
 protected:
  // With no CHR in the image, pattern tables come out of PRG memory. The distance from its start
  // in 1 KiB steps is the bank number.
  static int Bank(int slot) {
    return static_cast<int>((VPage[slot] - PRGptr[0]) / static_cast<std::ptrdiff_t>(K));
  }
};

TEST_F(OneBusTest, BanksFromTheCpuAndPictureRegisters) {
  Load(UNLOneBus_Init, {.prg_kib = 1024, .chr_kib = 0});
  EXPECT_EQ(Mapped().prg, (std::array<int, 4>{0, 0, 62, 63}));
  EXPECT_EQ(Bank(0), 0);
  WriteAll({{0x410A, 0x40}});  // outer block 0x40; the mask is 0x3F
  EXPECT_EQ(Mapped().prg, (std::array<int, 4>{64, 64, 126, 127}));
  // $410B = 0x41 narrows the mask to 0x1F and its bit 6 puts the $4109 bank at $C000. The outer
  // block 0x40 is added to each: 64 + 5, 64 + 9, 64 + 3, and 64 + 31 for the last.
  WriteAll({{0x8000, 0x06},
            {0x8001, 0x05},
            {0x8000, 0x07},
            {0x8001, 0x09},
            {0x410B, 0x41},
            {0x4109, 0x03}});
  EXPECT_EQ(Mapped().prg, (std::array<int, 4>{69, 73, 67, 95}));  // mask 0x1F, bank 3 at $C000
  Write(0x8000, 0x46);                                            // swap
  EXPECT_EQ(Mapped().prg, (std::array<int, 4>{67, 73, 69, 95}));
  // Under the wide mask the outer block no longer counts, so 73 becomes 9. Bit 6 is clear too, so
  // the fixed second-last bank returns, at $8000 because the swap is still on.
  Write(0x410B, 0x07);  // mask 0xFF
  EXPECT_EQ(Mapped().prg, (std::array<int, 4>{0xFE & 127, 9, 5, 127}));

  // Pattern banks: MMC3 port, picture registers, outer bits.
  WriteAll({{0x8000, 0x00}, {0x8001, 0x10}, {0x2013, 0x21}, {0x2018, 0x10}, {0xA000, 0x01}});
  EXPECT_EQ(Bank(0), 0x110);
  EXPECT_EQ(Bank(1), 0x111);
  EXPECT_EQ(Bank(5), 0x121);
  EXPECT_EQ(Mirroring(), 'H');
  Write(0x8000, 0x80);  // pattern halves swapped
  EXPECT_EQ(Bank(4), 0x110);
  EXPECT_EQ(Bank(1), 0x121);
  ExpectRestores({{0x2016, 0x00}, {0x410A, 0x00}, {0x8000, 0x00}});

  // A reset clears the registers.
  info_.resetFn();
  EXPECT_EQ(Mapped().prg, (std::array<int, 4>{0, 0, 62, 63}));
}

TEST_F(OneBusTest, ScanlineCounter) {
  Load(UNLOneBus_Init, {.prg_kib = 1024, .chr_kib = 0});
  // The low bit of the latch value is dropped, so 3 counts as 2: load 2, count 1, then 0 with the
  // interrupt.
  WriteAll({{0x4101, 0x03}, {0x4102, 0}, {0x4104, 0}});  // latch 2
  GameHBIRQHook();                                       // at 0: reload only
  GameHBIRQHook();
  EXPECT_FALSE(IrqRaised());
  ExpectRestores({{0x4103, 0}, {0x4101, 0x10}});
  GameHBIRQHook();
  EXPECT_TRUE(IrqRaised());
  Write(0xE000, 0);
  EXPECT_FALSE(IrqRaised());
}

// The handler is a plain function without captures, so it needs a list outside the fixture. The
// list outlives a test and must be cleared before use.
std::vector<std::pair<uint32, uint8>> core_writes;

TEST_F(OneBusTest, PcmPlaysFromMemory) {
  Load(UNLOneBus_Init, {.prg_kib = 1024, .chr_kib = 0});
  core_writes.clear();
  SetWriteHandler(0x4000, 0x403F, [](uint32 A, uint8 V) { core_writes.push_back({A, V}); });
  // Returning the low address byte makes the fetched address visible in the sample. This range
  // includes $4015, so the special handler for it has to be set afterwards.
  SetReadHandler(0x0000, 0x7FFF, [](uint32 A) -> uint8 { return static_cast<uint8>(A); });
  SetReadHandler(0x4015, 0x4015, [](uint32) -> uint8 { return 0x9F; });
  // Powering on again puts the board's own handlers in front of these. The $4015 write below shows
  // it: 0x1F arrives as 0x0F, because the board keeps bit 4 for its own PCM playback.
  info_.powerFn();

  WriteAll({{0x4030, 0x10}, {0x4012, 0x02}, {0x4013, 0x00}, {0x4015, 0x1F}});
  EXPECT_EQ(core_writes, (std::vector<std::pair<uint32, uint8>>{
                             {0x4030, 0x10}, {0x4012, 0x02}, {0x4013, 0x00}, {0x4015, 0x0F}}));
  core_writes.clear();
  // Bit 7 reads as clear while the sample plays, although the handler below returns 0x9F; it is
  // set once the interrupt has been raised.
  EXPECT_EQ(Read(0x4015), 0x1F);
  MapIRQHook(245);
  EXPECT_TRUE(core_writes.empty());
  MapIRQHook(1);  // one byte, from $0080
  // Address $0080 reads as 0x80, and the output register gets half of it, 0x40.
  EXPECT_EQ(core_writes, (std::vector<std::pair<uint32, uint8>>{{0x4011, 0x40}}));
  ExpectRestores({{0x4015, 0x00}, {0x4012, 0x10}});
  // One more period of 246 cycles finds no bytes left, which raises the interrupt.
  MapIRQHook(246);
  EXPECT_TRUE(IrqRaised());
  EXPECT_EQ(Read(0x4015), 0x9F);

  // Outside the PCM mode the registers only pass through.
  Load(UNLOneBus_Init, {.prg_kib = 1024, .chr_kib = 0});
  Write(0x4015, 0x10);
  MapIRQHook(10000);
  EXPECT_FALSE(IrqRaised());
}

TEST_F(MultimodeTest, Board176) {
  Load(Mapper176_Init, {.prg_kib = 512, .chr_kib = 128});
  EXPECT_EQ(Mapped(), (Mapping{{0, 1, 30, 31}, {0, 1, 2, 3, 4, 5, 6, 7}, 'V'}));
  // The board prints its register writes, so they are captured here to check the text and later to
  // keep the test output quiet.
  const auto out = machine::Capture([&] {
    WriteAll({{0x5FF2, 0x03}, {0x5FF1, 0x05}, {0x5001, 0x03}, {0x5011, 0x07}});
  });
  EXPECT_EQ(out.out, "5FF2 = $03\n5FF1 = $05\n5001 = $03\n5011 = $07\n");
  EXPECT_EQ(Mapped(), (Mapping{{8, 9, 10, 11}, {24, 25, 26, 27, 28, 29, 30, 31}, 'V'}));
  // 0x24 at $5010 makes $5001 and $5011 select PRG. Before it the same $5001 write changed nothing
  // and $5FF1 = 5 gave 32 KiB bank 5 / 2 = 2. Now 3 maps bank 3, and $5011 = 7 is halved to the
  // same bank.
  machine::Capture([&] { WriteAll({{0x5010, 0x24}, {0x5001, 0x03}}); });
  EXPECT_EQ(Mapped().prg, (std::array<int, 4>{12, 13, 14, 15}));
  machine::Capture([&] { Write(0x5011, 0x07); });
  EXPECT_EQ(Mapped().prg, (std::array<int, 4>{12, 13, 14, 15}));
  machine::Capture([&] { ExpectRestores({{0x5FF1, 0x00}, {0x5FF2, 0x00}}); });
  Write(0x6000, 0x77);
  EXPECT_EQ(Read(0x6000), 0x77);
}

}  // namespace
