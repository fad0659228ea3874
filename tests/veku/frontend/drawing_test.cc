#include "veku/frontend/drawing.h"

#include <gtest/gtest.h>

#include <string>

#include "veku/console/veku.h"
#include "veku/frontend/game.h"

namespace {

uint8* Text(const std::string& s) {
  static std::string keep;
  keep = s;
  return reinterpret_cast<uint8*>(keep.data());
}

class DrawingTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    FSettings.lastLine = 231;
    ClipSidesOffset = 0;
  }
};

TEST_F(DrawingTest, TextHasAnOutlineAndLeavesTheRestAlone) {
  XBuf[3 * 256 + 40] = 0xA5;  // a light picture pixel beside the second glyph
  DrawTextTrans(XBuf, 256, Text("AA"), 0x30);
  // "A" starts at column 2, row 2; its top row lights columns 3-5.
  EXPECT_EQ(At(3, 2), 0x30);
  EXPECT_EQ(At(2, 2), 0xC1);  // a clear cell of the glyph over a dark pixel
  EXPECT_EQ(At(1, 2), 0xC1);  // next to the glyph: the outline
  EXPECT_EQ(At(0, 2), 0xCF);  // two away: the faint halo
  EXPECT_EQ(At(40, 3), 0xA5);
  XBuf[3 * 256 + 9] = 0xA5;  // a clear cell of the second "A" over a light pixel
  DrawTextTrans(XBuf, 256, Text("AA"), 0x30);
  EXPECT_EQ(At(9, 3), 0xD1);
  EXPECT_EQ(At(100, 2), 0x80);
  EXPECT_EQ(At(3, 40), 0x80);
}

TEST_F(DrawingTest, LinesWrapAtTheRightEdgeAndStopAtTheBottomOfTheArea) {
  // 42 six-pixel glyphs fit from column 2; the 43rd starts the next line 8 rows lower.
  DrawTextTrans(XBuf, 256, Text(std::string(43, '0')), 0x30);
  EXPECT_EQ(At(2 + 41 * 6 + 1, 2), 0x30);
  EXPECT_EQ(At(3, 10), 0x30);

  std::fill_n(XBuf, 256 * 256, uint8{0x80});
  // The eighth line starts at row 58; "0" lights row 62, below the last row, so layout ends.
  DrawTextTrans(XBuf, 256, Text("\n\n\n\n\n\n\n0X"), 0x30);
  EXPECT_EQ(At(3, 58), 0x30);
  for (int x = 0; x < 256; ++x) {
    for (int y = 62; y < 80; ++y) ASSERT_EQ(At(x, y), 0x80) << x << "," << y;
  }
  EXPECT_NE(At(9, 58), 0x30);  // the "X" after the cut is not laid out
}

TEST_F(DrawingTest, CharactersOutsideTheFontAreSpaces) {
  DrawTextTrans(XBuf, 256, Text("\x83\xFF\x01"), 0x30);
  for (int x = 0; x < 256; ++x) {
    for (int y = 0; y < 16; ++y) ASSERT_NE(At(x, y), 0x30);
  }
}

TEST_F(DrawingTest, DrawingNearTheEndOfTheBufferIsClipped) {
  DrawTextLineBG(XBuf + 250 * 256);
  DrawTextTrans(XBuf + 250 * 256 + 200, 256, Text("CLIPPED TEXT\nSECOND LINE"), 0x30);
  EXPECT_EQ(At(203, 252), 0x30);  // "C" is drawn where it fits
}

TEST_F(DrawingTest, MessageSitsTwentyLinesUpAndFadesOut) {
  const struct {
    int frames_before;
    uint8 colour;
  } kCases[] = {{180, 0xA0}, {41, 0xBC}, {33, 0xB1}, {25, 0xA1}, {17, 0xD1}, {9, 0xC1}, {1, 0xC1}};
  for (const auto& c : kCases) {
    std::fill_n(XBuf, 256 * 256, uint8{0x80});
    VEKU_DispMessage("A", 0);
    guiMessage.framesLeft = c.frames_before;
    DrawMessage(false);
    EXPECT_EQ(guiMessage.framesLeft, c.frames_before - 1);
    // Row 231 - 20, column 1: the glyph's top row lights columns 4-6 two rows down.
    EXPECT_EQ(At(4, 213), c.colour) << c.frames_before;
    EXPECT_EQ(At(4, 209), 0x80);
  }
}

TEST_F(DrawingTest, BeforeTheMovieDisplayOnlyMovieMessagesAreDrawn) {
  VEKU_DispMessage("A", 5);
  DrawMessage(true);
  EXPECT_EQ(guiMessage.framesLeft, 180);
  EXPECT_EQ(At(4, 228), 0x80);
  DrawMessage(false);
  EXPECT_EQ(At(4, 228), 0xA0);  // five lines from the bottom
}

TEST_F(DrawingTest, SubtitleIsDrawnNearTheTop) {
  subtitleMessage = {};
  subtitleMessage.framesLeft = 40;  // one down: 39, the highlight colour
  std::snprintf(subtitleMessage.text, sizeof subtitleMessage.text, "%s", "A");
  DrawMessage(false);
  EXPECT_EQ(At(3, 231 - 216 + 2), 0xB8);
  EXPECT_EQ(subtitleMessage.framesLeft, 39);
}

TEST_F(DrawingTest, SlotRowShowsUsedEmptyAndCurrentSlots) {
  int marks[10] = {0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
  VEKU_DrawNumberRow(XBuf, marks, 2);
  const int top = 231 - 34;
  // Slot 1 comes first at column 18 and is used: its inside is overlay colour 3.
  EXPECT_EQ(At(18, top), 0);
  EXPECT_EQ(At(19, top + 1), 3);
  // Slot 3 is empty: the picture shows through, dimmed.
  EXPECT_EQ(At(18 + 2 * 22 + 1, top + 1), 0xC0);
  // Slot 2 is current: a frame one pixel outside its box.
  EXPECT_EQ(At(40 - 1, top + 5), 4);
  EXPECT_EQ(At(40 + 21, top + 12), 4);
  EXPECT_EQ(At(40, top - 1), 4);
  EXPECT_EQ(At(18 - 1, top + 5), 0x80);
  // Slot 0 is last, at column 18 + 9 * 22; slot 9's box ends just before it.
  EXPECT_EQ(At(18 + 9 * 22, top), 0);
}

TEST_F(DrawingTest, SlotRowIsNotDrawnAboveThePicture) {
  FSettings.lastLine = 34;
  int marks[10] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  VEKU_DrawNumberRow(XBuf, marks, 0);
  EXPECT_EQ(std::count(XBuf, XBuf + 256 * 256, 0x80), 256 * 256);
}

TEST_F(DrawingTest, StatusIconsNeedTheDriversWord) {
  EmulationPaused = 1;
  VEKU_DrawRecordingStatus(XBuf);
  EXPECT_EQ(std::count(XBuf, XBuf + 256 * 256, 0x80), 256 * 256);
  test_driver::screen.show_status_icon = true;
  VEKU_DrawRecordingStatus(XBuf);
  EmulationPaused = 0;
  // The pause bars at column 239, 28 lines above the bottom: dark below, bright one up and right.
  const int top = 231 - 28;
  EXPECT_EQ(At(239, top + 5), 0);
  EXPECT_EQ(At(240, top + 4), 4);
  EXPECT_EQ(At(239 + 5, top + 5), 0x80);  // the gap between the bars
}

TEST_F(DrawingTest, TextBandHasRoundedEnds) {
  std::fill_n(XBuf, 256 * 14, uint8{0x85});
  DrawTextLineBG(XBuf);
  const struct { int row, inset; } kCases[] = {{0, 81}, {3, 17}, {6, 0}, {7, 0}, {13, 81}};
  for (const auto& c : kCases) {
    if (c.inset > 0) {
      EXPECT_EQ(At(c.inset - 1, c.row), 0x85) << c.row;
    }
    EXPECT_EQ(At(c.inset, c.row), 0xC5) << c.row;
    EXPECT_EQ(At(255 - c.inset, c.row), 0xC5) << c.row;
  }
  EXPECT_EQ(At(0, 14), 0x80);
}

}  // namespace
