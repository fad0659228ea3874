/*
 * Checks which colours the palette code hands to the driver, by reading the driver's 256 slots
 * back after each change of file, emphasis, video system or game type. The palette state is
 * global, so the fixture sets it up for a game of its own and puts it back afterwards. Loading
 * reads the side file, and the reset that follows brings the slots up to date, so the tests call
 * them in that order.
 */
#include "veku/ppu/palette.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/scratch_dir.h"
#include "veku/console/veku.h"
#include "veku/drivers/driver.h"
#include "veku/utils/side_files.h"

namespace {

using Rgb = std::array<uint8, 3>;

Rgb Slot(uint8 i) {
  Rgb c;
  VEKUD_GetPalette(i, &c[0], &c[1], &c[2]);
  return c;
}

// Marks every slot, so that a later look shows which were sent again.
void MarkSlots() {
  for (int i = 0; i < 256; ++i) VEKUD_SetPalette(static_cast<uint8>(i), 1, 2, 3);
}
// Has to match the colour MarkSlots writes, or untouched slots would look as if they had been
// sent.
constexpr Rgb kMark = {1, 2, 3};

// A loaded game of the given type, with the palette side file at a path of the test's own.
class PaletteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game_.type = GIT_CART;
    // The tests change game_.type through this pointer's target; TearDown clears the pointer
    // before game_ goes away.
    GameInfo = &game_;
    PAL = 0;
    pale = 0;
    // The palette side file is <base directory>/<image name>.pal.
    VEKUI_SetBaseDirectory(scratch_.Dir().string());
    GetFileBase(scratch_.Path("game.nes").c_str());
    file_ = scratch_.Path("game.pal");
    VEKU_LoadGamePalette();
    VEKU_ResetPalette();
  }
  void TearDown() override {
    std::filesystem::remove(file_);
    // Loading again once the file is gone keeps its colours from reaching the next test.
    VEKU_LoadGamePalette();
    VEKUI_SetNTSCTH(0, 56, 72);
    GameInfo = nullptr;
    PAL = 0;
    pale = 0;
  }
  void WritePaletteFile(size_t bytes) {
    std::vector<uint8> data(bytes);
    // Byte i holds i, so colour n reads {3n, 3n+1, 3n+2}; the last, 63, is {189, 190, 191}.
    for (size_t i = 0; i < bytes; ++i) data[i] = static_cast<uint8>(i);
    FILE* fp = std::fopen(file_.string().c_str(), "wb");
    ASSERT_NE(fp, nullptr);
    std::fwrite(data.data(), 1, data.size(), fp);
    std::fclose(fp);
  }

  test_support::ScratchDir scratch_;
  VEKUGI game_;
  std::filesystem::path file_;
};

TEST_F(PaletteTest, BuiltInColoursAndTheirDimCopy) {
  EXPECT_EQ(Slot(1), (Rgb{252, 252, 208})) << "a fixed text colour";
  EXPECT_EQ(Slot(0x80), (Rgb{0x74, 0x74, 0x74}));
  EXPECT_EQ(Slot(0x81), (Rgb{0x24, 0x18, 0x8C}));
  EXPECT_EQ(Slot(0xBD), (Rgb{0xC4, 0xC4, 0xC4}));
  // Slots from 0xC0 hold three quarters of those from 0x80: 0x74 is 116, and 87 is 0x57.
  EXPECT_EQ(Slot(0xC0), (Rgb{0x57, 0x57, 0x57}));
  EXPECT_EQ(Slot(0xC1), (Rgb{0x1B, 0x12, 0x69}));
}

TEST_F(PaletteTest, EmphasisVariantIsSentOnlyWhenItChanges) {
  SetNESDeemph(1, 1);
  EXPECT_EQ(Slot(0x40), (Rgb{0x8F, 0x6A, 0x56}));
  MarkSlots();
  SetNESDeemph(1, 0);
  SetNESDeemph(0, 0);  // a frame without emphasis keeps the last variant
  SetNESDeemph(1, 0);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(Slot(static_cast<uint8>(i)), kMark) << i;
  SetNESDeemph(7, 0);
  EXPECT_EQ(Slot(0x40), (Rgb{0x57, 0x57, 0x57})) << "three quarters";
  EXPECT_EQ(Slot(0x7F), (Rgb{0, 0, 0}));
  EXPECT_EQ(Slot(0xC0), kMark) << "only the emphasis slots";
}

TEST_F(PaletteTest, PaletteFileReplacesTheColours) {
  WritePaletteFile(200);  // only 192 bytes count
  VEKU_LoadGamePalette();
  VEKU_ResetPalette();
  EXPECT_EQ(Slot(0x80), (Rgb{0, 1, 2}));
  EXPECT_EQ(Slot(0xBF), (Rgb{189, 190, 191}));

  WritePaletteFile(6);  // a short file changes only the colours it holds
  VEKU_LoadGamePalette();
  VEKU_ResetPalette();
  EXPECT_EQ(Slot(0x81), (Rgb{3, 4, 5}));
  // The 200-byte file gave this colour {6, 7, 8}; the built-in value here shows that a load does
  // not build on the previous file.
  EXPECT_EQ(Slot(0x82), (Rgb{0x00, 0x00, 0xA8}));
}

TEST_F(PaletteTest, ComputedPaletteOnlyForNtscCartridges) {
  // This call alone must update the slots, with no reset after it.
  VEKUI_SetNTSCTH(1, 56, 72);
  EXPECT_EQ(Slot(0x80), (Rgb{128, 128, 128})) << "grey: half luminance";
  EXPECT_EQ(Slot(0xA0), (Rgb{255, 255, 255})) << "clamped";
  PAL = 1;
  VEKU_ResetPalette();
  EXPECT_EQ(Slot(0x80), (Rgb{0x74, 0x74, 0x74}));
  PAL = 0;
  // The computed palette is still switched on and PAL is off again, so only the game type can keep
  // it out here.
  game_.type = GIT_VSUNI;
  pale = 1;
  VEKU_ResetPalette();
  EXPECT_EQ(Slot(0x80), (Rgb{0xFC, 0xC4, 0xD8}));
  EXPECT_EQ(Slot(0x81), (Rgb{0x40, 0x88, 0xFC}));
}

TEST_F(PaletteTest, MusicFilesGetOnlyTheTextColours) {
  game_.type = GIT_NSF;
  // SetUp has already sent a cartridge's colours, so the slots are marked before the reset under
  // test.
  MarkSlots();
  VEKU_ResetPalette();
  SetNESDeemph(3, 1);
  EXPECT_EQ(Slot(6), (Rgb{49, 14, 200}));
  for (int i = 7; i < 256; ++i) ASSERT_EQ(Slot(static_cast<uint8>(i)), kMark) << i;
}

}  // namespace
