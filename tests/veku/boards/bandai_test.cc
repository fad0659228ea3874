/*
 * Checks the bar code encoder on its own and then, over the cartridge bus, the boards that
 * Mapper16_Init, Mapper153_Init and Mapper157_Init start. A BandaiTest case loads a board through
 * LoadedBoard, writes registers, feeds cycles to MapIRQHook and then looks at the banks, the
 * interrupt line or the reader. The reader test joins both halves: VEKUI_DatachSet takes digits,
 * and their bars come back one at a time as reads at $6000 while cycles pass.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/cart_machine.h"
#include "support/loaded_board.h"
#include "veku/boards/bandai/barcode.h"
#include "veku/boards/board.h"

namespace {

const uint8* Digits(const char* text) { return reinterpret_cast<const uint8*>(text); }

// The bars between the quiet zones, as text.
std::string Middle(const BarcodeBars& bars, size_t length) {
  std::string s;
  // Starts behind the 32 light bars of the left quiet zone. The end mark is not looked for here,
  // so the caller has to give the length.
  for (size_t i = 32; i < 32 + length; ++i) s += static_cast<char>('0' + bars[i]);
  return s;
}

// 400638133393, check digit 1: the first digit 4 gives digits 2-7 the parities LGLLGG.
const std::string kEan13 =
    "101"
    "0001101"
    "0100111"
    "0101111"
    "0111101"
    "0001001"
    "0110011"
    "01010"
    "1000010"
    "1000010"
    "1000010"
    "1110100"
    "1000010"
    "1100110"
    "101";
// 7351353, check digit 7.
const std::string kEan8 =
    "101"
    "0111011"
    "0111101"
    "0110001"
    "0011001"
    "01010"
    "1000010"
    "1001110"
    "1000010"
    "1000100"
    "101";

TEST(BarcodeTest, EncodesEanCodesWithTheirCheckDigit) {
  struct Case {
    const char* code;
    const std::string& middle;
  };
  // With 12 or 7 digits the check digit is computed; with 13 or 8 the last digit given is
  // replaced. 4006381333930 ends in 0 and 73513531 in 1, yet both must give the bars for check
  // digits 1 and 7.
  for (const Case& c : {Case{"400638133393", kEan13}, Case{"4006381333930", kEan13},
                        Case{"7351353", kEan8}, Case{"73513531", kEan8}}) {
    SCOPED_TRACE(c.code);
    BarcodeBars bars{};
    // A filler other than 0 and 1, so that a bar left unwritten shows up below.
    bars.fill(9);
    ASSERT_TRUE(EncodeBarcode(Digits(c.code), bars));
    EXPECT_EQ(Middle(bars, c.middle.size()), c.middle);
    for (size_t i = 0; i < 32; ++i) {
      EXPECT_EQ(bars[i], 0);
      EXPECT_EQ(bars[32 + c.middle.size() + i], 0);
    }
    // The mark follows the right quiet zone directly: index 64 + 67 = 131 for the EAN-8 code, 64 +
    // 95 = 159 for the EAN-13 one.
    EXPECT_EQ(bars[64 + c.middle.size()], kBarcodeEnd);
  }
}

class BandaiTest : public LoadedBoard {};

TEST_F(BandaiTest, RefusesOtherInput) {
  // The reader in the middle of a code: it presents the left guard's first bar, dark, and is 500
  // cycles into the next one.
  Load(Mapper157_Init, {});
  ASSERT_EQ(VEKUI_DatachSet(Digits("7351353")), 1);
  // 33 steps, not 32: the first 1000 cycles present bar 0, so bar 32 needs one more.
  for (int bar = 0; bar <= 32; ++bar) MapIRQHook(1000);
  MapIRQHook(500);
  ASSERT_EQ(Read(0x6000), 0);
  // Four wrong lengths, then a letter and a space inside codes of the accepted lengths 12 and 7.
  for (const char* code : {"", "12345", "123456789", "12345678901", "40063813339a", "7351 35"}) {
    SCOPED_TRACE(code);
    BarcodeBars bars{};
    bars.fill(9);
    EXPECT_FALSE(EncodeBarcode(Digits(code), bars));
    EXPECT_EQ(bars[0], 9);
    EXPECT_EQ(VEKUI_DatachSet(Digits(code)), 0);
    EXPECT_EQ(Read(0x6000), 0);
  }
  EXPECT_EQ(VEKUI_DatachSet(nullptr), 0);
  // It goes on where it was: the rest of the guard, light 500 cycles on and dark 1000 after that.
  MapIRQHook(500);
  EXPECT_EQ(Read(0x6000), 8);
  MapIRQHook(1000);
  EXPECT_EQ(Read(0x6000), 0);
  // At most 13 digits are read.
  BarcodeBars bars{};
  EXPECT_TRUE(EncodeBarcode(Digits("40063813339301234"), bars));
  EXPECT_EQ(Middle(bars, kEan13.size()), kEan13);
}

// Registers hold 16 KiB bank numbers while the expected PRG banks are 8 KiB, so 3 at $6008 shows
// as 6 and 7. On board 153 the 1 at $8000 adds 16 to both windows: 2 + 16 = 18 gives 36 and 37,
// and 15 + 16 = 31 gives 62 and 63.
const BoardCase kCases[] = {
    {"16 power-on", Mapper16_Init, {}, {}, {{0, 1, 14, 15}, {0, 0, 0, 0, 0, 0, 0, 0}, 'V'}},
    {"16 registers at $6000 and mirrored above",
     Mapper16_Init,
     {},
     {{0x6000, 1}, {0x7FF1, 2}, {0x8002, 3}, {0xFFF7, 4}, {0x6008, 3}, {0x6009, 1}},
     {{6, 7, 14, 15}, {1, 2, 3, 0, 0, 0, 0, 4}, 'H'}},
    {"16 one screen",
     Mapper16_Init,
     {},
     {{0x8009, 3}},
     {{0, 1, 14, 15}, {0, 0, 0, 0, 0, 0, 0, 0}, '1'}},
    {"153 outer bit moves both windows",
     Mapper153_Init,
     {.prg_kib = 512, .chr_kib = 0},
     {{0x8000, 1}, {0x8008, 2}, {0x8009, 2}},
     {{36, 37, 62, 63}, {0, 0, 0, 0, 0, 0, 0, 0}, '0'}},
    {"153 registers only from $8000",
     Mapper153_Init,
     {.prg_kib = 512, .chr_kib = 0},
     {{0x6008, 2}, {0x8008, 0x13}},
     {{6, 7, 30, 31}, {0, 0, 0, 0, 0, 0, 0, 0}, 'V'}},
    {"157 registers",
     Mapper157_Init,
     {},
     {{0x6001, 5}, {0x8008, 2}},
     {{4, 5, 14, 15}, {0, 5, 0, 0, 0, 0, 0, 0}, 'V'}},
};

TEST_F(BandaiTest, RegisterWritesMapBanks) {
  for (const BoardCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Load(c.init, c.image);
    WriteAll(c.writes);
    EXPECT_EQ(Mapped(), c.expected);
    ExpectRestores({{0x8000, 0x0E}, {0x8008, 0x0D}, {0x8009, 0x01}});
  }
}

TEST_F(BandaiTest, CounterCountsDownOnce) {
  for (auto init : {Mapper16_Init, Mapper157_Init}) {
    Load(init, {});
    WriteAll({{0x800B, 5}, {0x800C, 0}, {0x800A, 1}});
    // The line rises on the cycle after the count reaches zero, so a latch of 5 takes six cycles.
    MapIRQHook(5);
    EXPECT_FALSE(IrqRaised());
    // One cycle before the interrupt: if the state lost the count or the enable bit, the next step
    // would not fire.
    ExpectRestores({{0x800A, 0}, {0x800B, 0x40}});
    MapIRQHook(1);
    EXPECT_TRUE(IrqRaised());
    Write(0x800A, 0);
    EXPECT_FALSE(IrqRaised());
    MapIRQHook(100000);
    EXPECT_FALSE(IrqRaised());
  }
  // The latch is 16 bits.
  Load(Mapper16_Init, {});
  WriteAll({{0x800B, 0x34}, {0x800C, 0x12}, {0x800A, 1}});
  MapIRQHook(0x1234);
  EXPECT_FALSE(IrqRaised());
  MapIRQHook(1);
  EXPECT_TRUE(IrqRaised());
}

TEST_F(BandaiTest, DatachReaderPlaysTheCodeOnce) {
  Load(Mapper157_Init, {});
  EXPECT_EQ(GameInfo->specialChip, 1);
  EXPECT_EQ(Read(0x6000), 0);  // no code yet
  MapIRQHook(5000);
  EXPECT_EQ(Read(0x7FFF), 0);

  ASSERT_EQ(VEKUI_DatachSet(Digits("7351353")), 1);
  EXPECT_EQ(Read(0x6000), 8);
  std::string played;
  auto play = [&](size_t bars) {
    for (size_t i = 0; i < bars; ++i) {
      // Split into 999 and 1 because the reader has to add up cycles across calls.
      MapIRQHook(999);
      MapIRQHook(1);
      played += Read(0x6000) == 0 ? '1' : '0';
    }
  };
  play(40);
  ExpectRestores({{0x8000, 1}});
  // The lambda runs before LoadState does. It saves after 40 bars, 32 of quiet zone and 8 of code,
  // then plays something else, so the bars and the position in them must both come from the state.
  machine::LoadState([&] {
    auto state = machine::SaveState();
    VEKUI_DatachSet(Digits("400638133393"));  // another code in between
    MapIRQHook(12345);
    return state;
  }());
  play(200 - 40);
  // Past the end the reader stays dark, as it does without a code: 200 - 64 - 67 = 69 ones.
  EXPECT_EQ(played, std::string(32, '0') + kEan8 + std::string(32, '0') +
                        std::string(200 - 64 - kEan8.size(), '1'));
}

TEST_F(BandaiTest, WorkRamOfBoard153) {
  Load(Mapper153_Init, {.prg_kib = 512, .chr_kib = 0, .battery = true});
  Write(0x6005, 0x77);
  EXPECT_EQ(Read(0x6005), 0x77);
  EXPECT_EQ(info_.saveBlocks[0], BoardWorkRam());
  Load(Mapper16_Init, {});
  // Board 16 answers nothing at $6005, so the read returns the value left on the bus.
  X.dataBus = 0x42;
  EXPECT_EQ(Read(0x6005), 0x42);
}

}  // namespace
