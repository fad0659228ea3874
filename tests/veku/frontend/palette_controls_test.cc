/*
 * Tests the hue and tint bars and the palette behind them by changing settings, drawing into XBuf
 * and reading pixels or driver colours back. Selecting a value starts a bar of 360 frames, and a
 * draw uses one up as long as the computed palette is on and the machine is not PAL. Raising or
 * lowering changes the selected value only while its bar is up. All this state outlives a test, so
 * the fixture restores it. Drawing to a null buffer passes a frame without touching a picture.
 */
#include "veku/frontend/palette_controls.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "veku/drivers/driver.h"
#include "veku/frontend/game.h"
#include "veku/ppu/palette.h"

namespace {

std::array<uint8, 3> Slot(int i) {
  std::array<uint8, 3> c{};
  VEKUD_GetPalette(static_cast<uint8>(i), &c[0], &c[1], &c[2]);
  return c;
}

class PaletteControlsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    VEKUI_SetNTSCTH(1, 56, 72);
  }
  void TearDown() override {
    PAL = 0;
    VEKUI_SetNTSCTH(1, 56, 72);
    // A bar's frames run down only with PAL off and the computed palette on, so both are set
    // first. 400 draws are more than the 360 a bar can have left. Only then is the computed
    // palette switched off.
    for (int i = 0; i < 400; ++i) VEKU_DrawNTSCControlBars(nullptr);  // let any bar run out
    VEKUI_SetNTSCTH(0, 56, 72);
    VEKUI_SetPaletteArray(nullptr);
    GameTest::TearDown();
  }
  static int Hue() {
    int tint = 0, hue = 0;
    VEKUI_GetNTSCTH(&tint, &hue);
    return hue;
  }
  static int Tint() {
    int tint = 0, hue = 0;
    VEKUI_GetNTSCTH(&tint, &hue);
    return tint;
  }
};

TEST_F(PaletteControlsTest, BarLengthFollowsTheValue) {
  // Hue 10 makes the even columns 0 to 18 tall, which is 10 columns; hue 128 covers the whole
  // width and hue 0 leaves none.
  const struct {
    int hue;
    int tall_columns;  // even columns below twice the value
  } kCases[] = {{128, 128}, {0, 0}, {10, 10}};
  for (const auto& c : kCases) {
    VEKUI_SetNTSCTH(1, 56, c.hue);
    VEKUI_NTSCSELHUE();
    std::fill_n(XBuf, 256 * 256, uint8{0x80});
    VEKU_DrawNTSCControlBars(XBuf);
    int tall = 0;
    for (int x = 0; x < 256; ++x) {
      if (x % 2) {
        ASSERT_EQ(At(x, 200), 0x80) << x;
        continue;
      }
      ASSERT_EQ(At(x, 198), 0x85) << x;
      ASSERT_EQ(At(x, 202), 0x85) << x;
      // A short column covers rows 198 to 202 and a tall one 194 to 206. Rows 203 and 194 must
      // therefore be lit together or not at all, which rules out heights in between.
      ASSERT_EQ(At(x, 203) == 0x85, At(x, 194) == 0x85) << x;
      tall += At(x, 194) == 0x85 && At(x, 206) == 0x85;
      ASSERT_EQ(At(x, 207), 0x80);
    }
    EXPECT_EQ(tall, c.tall_columns) << c.hue;
  }
}

TEST_F(PaletteControlsTest, ValuesStayInRangeAndRecomputeThePalette) {
  VEKUI_SetNTSCTH(1, 56, 128);
  VEKUI_NTSCINC();  // no bar yet: only shows it
  EXPECT_EQ(Hue(), 128);
  VEKUI_NTSCSELHUE();
  VEKUI_NTSCINC();
  EXPECT_EQ(Hue(), 128);
  // Slot 0x81 is compared across the change to show that the new hue reaches the driver's colours
  // and not just the stored setting.
  const auto before = Slot(0x81);
  VEKUI_NTSCDEC();
  EXPECT_EQ(Hue(), 127);
  EXPECT_NE(Slot(0x81), before);
  VEKUI_SetNTSCTH(1, 0, 72);
  // Raising and lowering act on the value selected last, so from here on they move the tint, whose
  // lower end is 0.
  VEKUI_NTSCSELTINT();
  VEKUI_NTSCDEC();
  EXPECT_EQ(Tint(), 0);
  VEKUI_NTSCINC();
  EXPECT_EQ(Tint(), 1);
}

TEST_F(PaletteControlsTest, NothingWithoutTheComputedNtscPaletteOrAGame) {
  PAL = 1;
  VEKUI_NTSCSELHUE();
  VEKU_DrawNTSCControlBars(XBuf);
  PAL = 0;
  EXPECT_EQ(std::count(XBuf, XBuf + 256 * 256, 0x80), 256 * 256);

  VEKUI_SetNTSCTH(0, 56, 72);
  VEKUI_NTSCSELHUE();
  VEKUI_NTSCINC();
  VEKU_DrawNTSCControlBars(XBuf);
  EXPECT_EQ(std::count(XBuf, XBuf + 256 * 256, 0x80), 256 * 256);

  VEKUI_SetNTSCTH(1, 56, 72);
  testing::internal::CaptureStdout();
  VEKUI_CloseGame();
  testing::internal::GetCapturedStdout();
  std::fill_n(XBuf, 256 * 256, uint8{0x80});
  VEKUI_NTSCSELHUE();
  VEKUI_NTSCINC();
  // 72 is the value set above: with no game loaded, neither selecting nor raising may change it.
  EXPECT_EQ(Hue(), 72);
  VEKU_DrawNTSCControlBars(XBuf);
  EXPECT_EQ(std::count(XBuf, XBuf + 256 * 256, 0x80), 256 * 256);
}

TEST_F(PaletteControlsTest, ABarShowingWaitsWhileTheConditionsLapse) {
  const struct {
    const char* name;
    void (*lapse)();
    void (*restore)();
  } kCases[] = {
      {"a PAL machine", [] { PAL = 1; }, [] { PAL = 0; }},
      {"the built-in palette", [] { VEKUI_SetNTSCTH(0, 56, 72); },
       [] { VEKUI_SetNTSCTH(1, 56, 72); }},
  };
  for (const auto& c : kCases) {
    VEKUI_NTSCSELHUE();
    VEKU_DrawNTSCControlBars(nullptr);  // one of the bar's frames passes
    c.lapse();
    for (int i = 0; i < 400; ++i) VEKU_DrawNTSCControlBars(XBuf);
    EXPECT_EQ(std::count(XBuf, XBuf + 256 * 256, 0x80), 256 * 256) << c.name;
    c.restore();
    // One frame passed before the lapse and 358 pass here, so the next draw is number 360. The 400
    // draws during the lapse must not count.
    for (int i = 0; i < 358; ++i) VEKU_DrawNTSCControlBars(nullptr);
    std::fill_n(XBuf, 256 * 256, uint8{0x80});
    VEKU_DrawNTSCControlBars(XBuf);  // the last of the bar's 360 frames
    EXPECT_EQ(At(0, 200), 0x85) << c.name;
    std::fill_n(XBuf, 256 * 256, uint8{0x80});
    VEKU_DrawNTSCControlBars(XBuf);
    EXPECT_EQ(std::count(XBuf, XBuf + 256 * 256, 0x80), 256 * 256) << c.name;
  }
}

TEST_F(PaletteControlsTest, BarDisappearsAfterItsFrames) {
  VEKUI_NTSCSELTINT();
  // Uses up all 360 frames unseen, so the next draw must leave the picture blank.
  for (int i = 0; i < 360; ++i) VEKU_DrawNTSCControlBars(nullptr);
  VEKU_DrawNTSCControlBars(XBuf);
  EXPECT_EQ(std::count(XBuf, XBuf + 256 * 256, 0x80), 256 * 256);
}

TEST_F(PaletteControlsTest, OwnPaletteReplacesTheBuiltInOne) {
  VEKUI_SetNTSCTH(0, 56, 72);
  const auto built_in = Slot(0x85);
  // 64 colours of three bytes. Colour n goes to slot 0x80 + n, so slot 0x85 gets entry 5, which is
  // bytes 15, 16 and 17.
  std::vector<uint8> own(192);
  for (size_t i = 0; i < own.size(); ++i) own[i] = static_cast<uint8>(i);
  VEKUI_SetPaletteArray(own.data());
  EXPECT_EQ(Slot(0x85), (std::array<uint8, 3>{15, 16, 17}));
  VEKUI_SetPaletteArray(nullptr);
  EXPECT_EQ(Slot(0x85), built_in);
}

}  // namespace
