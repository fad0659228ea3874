/*
 * Saves pictures from a prepared XBuf and reads them back with the PNG reader, comparing pixels
 * and palette with the screen and the driver. It also covers the choice of file name, failed
 * writes, single-pixel reads and the frame rate display. The snapshot request and the frame rate
 * switch are global, so the tests that set them turn them off again.
 */
#include "veku/frontend/snapshot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "veku/drivers/driver.h"
#include "veku/frontend/drawing.h"
#include "veku/frontend/game.h"
#include "veku/frontend/png_reader.h"

namespace {

class SnapshotTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    FSettings.firstLine = 8;
    FSettings.lastLine = 231;
    // The pattern repeats every 64 pixels, so all rows are alike until a test draws something. The
    // text at row 100 is what tells lines apart in the picture test.
    for (int i = 0; i < 256 * 256; ++i) XBuf[i] = static_cast<uint8>(0x80 + (i % 64));
  }
};

TEST_F(SnapshotTest, PictureHoldsTheVisibleLinesAndTheDriversPalette) {
  DrawTextTrans(XBuf + 100 * 256, 256, reinterpret_cast<uint8*>(const_cast<char*>("HI")), 1);
  std::string path = dir_.Path("shot.png");
  EXPECT_EQ(SaveSnapshot(path.data()), 1);
  const Png png = ReadPng(test_support::ScratchDir::Slurp(path));
  ASSERT_TRUE(png.ok) << png.error;
  EXPECT_EQ(png.chunk_order, (std::vector<std::string>{"IHDR", "PLTE", "IDAT", "IEND"}));
  EXPECT_EQ(png.width, 256u);
  EXPECT_EQ(png.height, 224u);
  // Eight bits a pixel, indexed colour, then the standard compression and filter methods and no
  // interlacing.
  EXPECT_EQ(std::vector<uint8>(png.header.begin() + 8, png.header.end()),
            (std::vector<uint8>{8, 3, 0, 0, 0}));
  ASSERT_EQ(png.palette.size(), 768u);
  for (int i : {0, 1, 0x80, 0xC5, 0xFF}) {
    uint8 r, g, b;
    VEKUD_GetPalette(static_cast<uint8>(i), &r, &g, &b);
    EXPECT_EQ(png.palette[i * 3], r);
    EXPECT_EQ(png.palette[i * 3 + 1], g);
    EXPECT_EQ(png.palette[i * 3 + 2], b);
  }
  for (uint32 y = 0; y < png.height; ++y) {
    ASSERT_EQ(png.rows[y * 257], 0);
    ASSERT_TRUE(std::equal(XBuf + (8 + y) * 256, XBuf + (9 + y) * 256, &png.rows[y * 257 + 1]))
        << "line " << y;
  }
}

TEST_F(SnapshotTest, NumberedSnapshotTakesTheFirstFreeNumber) {
  std::filesystem::create_directories(dir_.Path("snaps"));
  for (int n = 0; n < 3; ++n) dir_.Make("snaps/game-" + std::to_string(n) + ".png", "taken");
  // The result is the number used plus one, which leaves 0 free to mean failure: 0 to 2 are taken,
  // game-3 is written and 4 comes back.
  EXPECT_EQ(SaveSnapshot(), 4);
  EXPECT_TRUE(ReadPng(test_support::ScratchDir::Slurp(dir_.Path("snaps/game-3.png"))).ok);
  EXPECT_EQ(test_support::ScratchDir::Slurp(dir_.Path("snaps/game-0.png")), "taken");
}

TEST_F(SnapshotTest, FailuresAreReportedAsZero) {
  // No snaps directory: the numbered file cannot be made.
  EXPECT_EQ(SaveSnapshot(), 0);
  std::string missing = dir_.Path("no/such/dir/shot.png");
  EXPECT_EQ(SaveSnapshot(missing.data()), 0);
  // This device can be opened but refuses every write, so the failure shows only once data is
  // written out.
  std::string full = "/dev/full";
  EXPECT_EQ(SaveSnapshot(full.data()), 0);
}

TEST_F(SnapshotTest, RequestsAndName) {
  // The two calls only record a request, 1 or 2. No file is written here.
  dosnapsave = 0;
  VEKUI_SaveSnapshot();
  EXPECT_EQ(dosnapsave, 1);
  VEKUI_SaveSnapshotAs();
  EXPECT_EQ(dosnapsave, 2);
  VEKUI_SetSnapshotAsName("named.png");
  EXPECT_EQ(VEKUI_GetSnapshotAsName(), "named.png");
  dosnapsave = 0;
}

TEST_F(SnapshotTest, ScreenPixels) {
  // The palette number is the low six bits: 0xA1 gives 0x21, and 0xC2 in the back buffer gives
  // 0x02.
  XBuf[5 * 256 + 7] = 0x80 | 0x21;
  XBackBuf[5 * 256 + 7] = 0xC0 | 0x02;
  uint8 r, g, b;
  VEKUD_GetPalette(0xA1, &r, &g, &b);
  const struct {
    int x, y;
    bool back;
    int colour, number;
  } kCases[] = {
      {7, 5, false, (r << 16) | (g << 8) | b, 0x21},
      {7, 5, true, -2, 0x02},
      {256, 0, false, -1, -1},
      {-1, 0, false, -1, -1},
      {0, 256, true, -1, -1},
      {0, -1, false, -1, -1},
  };
  for (const auto& c : kCases) {
    if (c.colour != -2) {
      EXPECT_EQ(GetScreenPixel(c.x, c.y, c.back), c.colour) << c.x << "," << c.y;
    }
    EXPECT_EQ(GetScreenPixelPalette(c.x, c.y, c.back), c.number) << c.x << "," << c.y;
  }
}

TEST_F(SnapshotTest, FrameRateIsDrawnOnlyWhenShown) {
  std::fill_n(XBuf, 256 * 256, uint8{0x80});
  VEKUI_SetShowFPS(false);
  ShowFPS();
  EXPECT_EQ(std::count(XBuf, XBuf + 256 * 256, 0x80), 256 * 256);
  VEKUI_ToggleShowFPS();
  EXPECT_TRUE(VEKUI_ShowFPS());
  test_driver::clock.now = 1000;
  ShowFPS();
  VEKUI_SetShowFPS(false);
  // "60.0" over one second, in $A0 from column 216, four lines below the first visible one.
  int lit = 0;
  for (int y = 12; y < 12 + 12; ++y) {
    for (int x = 216; x < 256; ++x) lit += At(x, y) == 0xA0;
  }
  // A loose count: it shows that text was drawn there without fixing the shapes of the glyphs.
  EXPECT_GT(lit, 10);
  EXPECT_EQ(std::count(XBuf, XBuf + 12 * 256, 0xA0), 0);
}

}  // namespace
