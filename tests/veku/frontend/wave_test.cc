/*
 * Records sound logs to scratch files and checks their bytes: the 44-byte header, the samples
 * after it and the sizes that are right once a log is ended. One log is open at a time and is
 * shared by the begin, write and end calls. No game is needed, only the sound rate that goes into
 * the header.
 */
#include "veku/frontend/wave.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scratch_dir.h"
#include "veku/console/veku.h"

namespace {

using test_support::ScratchDir;

uint32 Little32(const std::string& s, size_t at) {
  uint32 v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8>(s[at + i]);
  return v;
}

class WaveTest : public testing::Test {
 protected:
  void SetUp() override { FSettings.soundRate = 48000; }
  // Ends a log that a test left open, before the scratch directory goes away.
  void TearDown() override { VEKUI_EndWaveRecord(); }
  ScratchDir dir_;
};

TEST_F(WaveTest, EmptyLogIsAWholeHeader) {
  const std::string path = dir_.Path("empty.wav");
  ASSERT_EQ(VEKUI_BeginWaveRecord(path.c_str()), 1);
  EXPECT_EQ(VEKUI_EndWaveRecord(), 1);
  const std::string file = ScratchDir::Slurp(path);
  ASSERT_EQ(file.size(), 44u);
  EXPECT_EQ(file.substr(0, 4), "RIFF");
  // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36.
  EXPECT_EQ(Little32(file, 4), 36u);
  EXPECT_EQ(file.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(Little32(file, 16), 16u);
  // Two 16-bit fields read as one number, the first in the low half.
  EXPECT_EQ(Little32(file, 20), 0x00010001u);  // PCM, mono
  EXPECT_EQ(Little32(file, 24), 48000u);
  // Bytes per second: 48000 samples of 2 bytes.
  EXPECT_EQ(Little32(file, 28), 96000u);
  EXPECT_EQ(Little32(file, 32), 0x00100002u);  // 2 bytes a frame, 16 bits
  EXPECT_EQ(file.substr(36, 4), "data");
  EXPECT_EQ(Little32(file, 40), 0u);
}

TEST_F(WaveTest, SamplesKeepTheirLowSixteenBits) {
  const std::string path = dir_.Path("log.wav");
  std::vector<int32> samples = {40000, -1, 5, 0x12345678};
  VEKU_WriteWaveData(samples.data(), 2);  // no log yet: nothing
  ASSERT_EQ(VEKUI_BeginWaveRecord(path.c_str()), 1);
  VEKU_WriteWaveData(samples.data(), 3);
  VEKU_WriteWaveData(samples.data() + 3, 1);
  ASSERT_EQ(VEKUI_EndWaveRecord(), 1);
  const std::string file = ScratchDir::Slurp(path);
  ASSERT_EQ(file.size(), 52u);
  EXPECT_EQ(Little32(file, 4), 44u);
  EXPECT_EQ(Little32(file, 40), 8u);
  // 40000 is 0x9C40 and is stored as 40 9C; 0x12345678 keeps only 78 56. The length 8 is given
  // because the zero byte would otherwise end the string.
  EXPECT_EQ(file.substr(44), std::string("\x40\x9C\xFF\xFF\x05\x00\x78\x56", 8));
}

TEST_F(WaveTest, BeginningAgainFinishesTheOpenLog) {
  const std::string first = dir_.Path("first.wav");
  std::vector<int32> samples = {1, 2};
  ASSERT_EQ(VEKUI_BeginWaveRecord(first.c_str()), 1);
  VEKU_WriteWaveData(samples.data(), 2);
  ASSERT_EQ(VEKUI_BeginWaveRecord(dir_.Path("second.wav").c_str()), 1);
  const std::string file = ScratchDir::Slurp(first);
  // Read while the second log is still open: two samples make 4 data bytes, and 36 + 4 = 40.
  EXPECT_EQ(Little32(file, 4), 40u);
  EXPECT_EQ(Little32(file, 40), 4u);
}

TEST_F(WaveTest, FailuresAreNotReportedAsSuccess) {
  EXPECT_EQ(VEKUI_EndWaveRecord(), 0);  // no log
  EXPECT_EQ(VEKUI_BeginWaveRecord(dir_.Path("no/dir/log.wav").c_str()), 0);
  EXPECT_EQ(VEKUI_EndWaveRecord(), 0);
  // A device that takes no bytes: the log can be opened, but it is never written.
  if (VEKUI_BeginWaveRecord("/dev/full") == 1) {
    std::vector<int32> samples(8192, 7);
    // Lost samples may come to light only when the log is closed, so the end call has to report
    // them.
    VEKU_WriteWaveData(samples.data(), static_cast<int>(samples.size()));
    EXPECT_EQ(VEKUI_EndWaveRecord(), 0);
  }
}

}  // namespace
