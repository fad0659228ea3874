#include "veku/ppu/video.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "veku/ppu/fake_core.h"

namespace {

TEST(VideoTest, InitialisationFillsBothBuffers) {
  ASSERT_EQ(VEKU_InitVirtualVideo(), 1);
  uint8* const buffer = XBuf;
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
  const Case kCases[] = {
      {"Power on", "Power on"},
      {long_text, long_text.substr(0, 109)},
  };
  for (const Case& c : kCases) {
    fake::messages.clear();
    VEKU_DispMessage("%s", 3, c.text.c_str());
    EXPECT_EQ(fake::messages, c.text + "\n");
    EXPECT_EQ(guiMessage.text, c.kept);
    EXPECT_EQ(guiMessage.framesLeft, 180);
    EXPECT_EQ(guiMessage.lineFromBottom, 3u);
    EXPECT_FALSE(guiMessage.forMovie);
  }
}

TEST(VideoTest, FinishedMessageIsNotFormattedAgain) {
  fake::messages.clear();
  VEKU_DispMessage("%d%% of %s", 0, 50, "it");
  EXPECT_EQ(fake::messages, "50% of it\n");
}

TEST(VideoTest, MovieMessageIsNotEchoed) {
  fake::messages.clear();
  VEKU_DispMessageOnMovie("Frame %d", 7);
  EXPECT_EQ(fake::messages, "");
  EXPECT_STREQ(guiMessage.text, "Frame 7");
  EXPECT_TRUE(guiMessage.forMovie);
  EXPECT_EQ(guiMessage.framesLeft, 180);
  VEKU_ResetMessages();
  EXPECT_EQ(guiMessage.framesLeft, 0);
  EXPECT_FALSE(guiMessage.forMovie);
}

}  // namespace
