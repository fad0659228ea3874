/*
 * Checks the video buffers and the on-screen messages through the globals XBuf, XBackBuf, xbsave
 * and guiMessage. The message tests look at two results of one call: the text caught on standard
 * output and, where it matters, the copy left in guiMessage.
 */
#include "veku/ppu/video.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// What the driver echoes to standard output during f.
template <typename F>
std::string Echo(F f) {
  testing::internal::CaptureStdout();
  f();
  std::fflush(stdout);
  return testing::internal::GetCapturedStdout();
}

TEST(VideoTest, InitialisationFillsBothBuffers) {
  ASSERT_EQ(VEKU_InitVirtualVideo(), 1);
  uint8* const buffer = XBuf;
  // Two different patterns, neither of them 0x80, so the second call passes only if it fills both
  // buffers again.
  std::memset(XBuf, 0x11, kVideoBufferSize);
  std::memset(XBackBuf, 0x22, kVideoBufferSize);
  ASSERT_EQ(VEKU_InitVirtualVideo(), 1);
  EXPECT_EQ(XBuf, buffer) << "allocated once";
  EXPECT_EQ(xbsave, XBuf);
  for (int i = 0; i < 65536; ++i) {
    ASSERT_EQ(XBuf[i], 0x80) << i;
    ASSERT_EQ(XBackBuf[i], 0x80) << i;
  }
}

TEST(VideoTest, MessageIsKeptShortAndEchoedWhole) {
  struct Case {
    std::string text;
    std::string kept;
  };
  const std::string long_text(200, 'x');
  // Of the 200 characters, guiMessage keeps the first 109, while the echo has all 200 and a
  // newline.
  const Case kCases[] = {
      {"Power on", "Power on"},
      {long_text, long_text.substr(0, 109)},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(Echo([&] { VEKU_DispMessage("%s", 3, c.text.c_str()); }), c.text + "\n");
    EXPECT_EQ(guiMessage.text, c.kept);
    EXPECT_EQ(guiMessage.framesLeft, 180);
    EXPECT_EQ(guiMessage.lineFromBottom, 3u);
    EXPECT_FALSE(guiMessage.forMovie);
  }
}

TEST(VideoTest, FinishedMessageIsNotFormattedAgain) {
  // A second formatting pass would take the "% o" in "50% of it" for a conversion.
  EXPECT_EQ(Echo([] { VEKU_DispMessage("%d%% of %s", 0, 50, "it"); }), "50% of it\n");
}

TEST(VideoTest, MovieMessageIsNotEchoed) {
  EXPECT_EQ(Echo([] { VEKU_DispMessageOnMovie("Frame %d", 7); }), "");
  EXPECT_STREQ(guiMessage.text, "Frame 7");
  EXPECT_TRUE(guiMessage.forMovie);
  EXPECT_EQ(guiMessage.framesLeft, 180);
  VEKU_ResetMessages();
  EXPECT_EQ(guiMessage.framesLeft, 0);
  EXPECT_FALSE(guiMessage.forMovie);
}

}  // namespace
