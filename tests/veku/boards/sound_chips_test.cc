// Each expansion sound chip, started alone as a music file starts it, plays a programmed note at
// its pitch through the whole sound path, in low and in high quality.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "support/cart_machine.h"
#include "veku/apu/chips/fds_sound.h"
#include "veku/apu/chips/fme7_sound.h"
#include "veku/apu/chips/mmc5_sound.h"
#include "veku/apu/chips/namco106_sound.h"
#include "veku/apu/chips/vrc6_sound.h"
#include "veku/apu/chips/vrc7_sound.h"
#include "veku/apu/render.h"
#include "veku/apu/sound.h"
#include "veku/boards/mmc5.h"
#include "veku/console/veku.h"
#include "veku/cpu/memory.h"
#include "veku/cpu/x6502.h"
#include "veku/loaders/ines.h"

namespace {

constexpr double kCpuClock = 1789772.7272;
constexpr int kRate = 48000;
constexpr int32 kFrameCycles = 29781;
constexpr int kFrames = 30;
constexpr int kSettleFrames = 4;  // the filters settle first

struct Note {
  const char* name;
  void (*start)();
  std::vector<std::pair<uint32, uint8>> writes;
  double hz;
};

void StartMmc5() { NSFMMC5_Init(); }

// A 16-sample wave, half high, for the wavetable chip.
std::vector<std::pair<uint32, uint8>> NamcoSquare(uint32 freq) {
  std::vector<std::pair<uint32, uint8>> w = {{0xF800, 0x80}};
  for (int i = 0; i < 8; ++i) w.push_back({0x4800, i < 4 ? 0xFF : 0x00});
  w.push_back({0xF800, 0xF8});  // channel 7's registers, auto-increment
  const uint8 bytes[8] = {static_cast<uint8>(freq),
                          0,
                          static_cast<uint8>(freq >> 8),
                          0,
                          static_cast<uint8>(0xF0 | (freq >> 16 & 3)),  // 16 samples
                          0,
                          0,
                          0x0F};  // wave at 0; one channel, volume 15
  for (uint8 b : bytes) w.push_back({0x4800, b});
  return w;
}

// A carrier-only user instrument (the modulator at its quietest) held at full level.
std::vector<std::pair<uint32, uint8>> Vrc7Sine(uint32 fnum, uint32 block) {
  const uint8 patch[8] = {0x21, 0x21, 0x3F, 0x00, 0xF0, 0xF0, 0x00, 0x00};
  std::vector<std::pair<uint32, uint8>> w;
  for (uint8 r = 0; r < 8; ++r) {
    w.push_back({0x9010, r});
    w.push_back({0x9030, patch[r]});
  }
  w.insert(w.end(), {{0x9010, 0x30},
                     {0x9030, 0x00},
                     {0x9010, 0x10},
                     {0x9030, static_cast<uint8>(fnum)},
                     {0x9010, 0x20},
                     {0x9030, static_cast<uint8>(0x10 | block << 1 | fnum >> 8)}});
  return w;
}

// The disk channel's carrier as a square wave at direct full gain, modulation off.
std::vector<std::pair<uint32, uint8>> DiskSquare(uint32 freq) {
  std::vector<std::pair<uint32, uint8>> w = {{0x4089, 0x80}};  // the wave table writable
  for (uint32 i = 0; i < 64; ++i) w.push_back({0x4040 + i, i < 32 ? 0x3F : 0x00});
  w.insert(w.end(), {{0x4089, 0x00},
                     {0x4080, 0xA0},
                     {0x4087, 0x80},
                     {0x4082, static_cast<uint8>(freq)},
                     {0x4083, static_cast<uint8>(freq >> 8 & 0x0F)}});
  return w;
}

const Note kNotes[] = {
    // Period register 0x0FD: 16 steps of 254 cycles.
    {"vrc6_pulse",
     NSFVRC6_Init,
     {{0x9000, 0x7F}, {0x9001, 0xFD}, {0x9002, 0x80}},
     kCpuClock / (16 * 254)},
    // Seven clocks of two periods each.
    {"vrc6_saw",
     NSFVRC6_Init,
     {{0xB000, 0x0A}, {0xB001, 0x3F}, {0xB002, 0x81}},
     kCpuClock / (14 * 0x140)},
    {"fme7_square",
     NSFAY_Init,
     {{0xC000, 7},
      {0xE000, 0x3E},
      {0xC000, 8},
      {0xE000, 0x0F},
      {0xC000, 0},
      {0xE000, 0x7E},
      {0xC000, 1},
      {0xE000, 0x00}},
     kCpuClock / (32 * 127)},
    {"mmc5_pulse",
     StartMmc5,
     {{0x5015, 0x01}, {0x5000, 0xBF}, {0x5002, 0xFD}, {0x5003, 0x00}},
     kCpuClock / (16 * 254)},
    // One channel steps every 15 cycles by freq / 2^16 samples.
    {"namco106_wave", NSFN106_Init, NamcoSquare(3867), kCpuClock * 3867 / (15.0 * 65536 * 16)},
    // F-number x 2^block x 2 / 4 x (clock / 72) / 2^18.
    {"vrc7_sine", NSFVRC7_Init, Vrc7Sine(0x120, 4),
     0x120 * 16 * 2 / 4.0 * (3579545.0 / 72) / 262144},
    // Clocked at half the CPU rate, the wave position gains 128 x freq every eight clocks and
    // wraps at 2^25.
    {"fds_wave", FDSSoundReset, DiskSquare(0x800), kCpuClock / 2 * 0x800 / (1 << 21)},
};

// Rising crossings of the local mean (which follows whatever slow drift the output filters
// still carry from earlier sound), over the settled frames.
double MeasureHz(const std::vector<int32>& samples) {
  constexpr size_t kWindow = 1024;
  std::vector<double> sums(samples.size() + 1, 0);
  for (size_t i = 0; i < samples.size(); ++i) sums[i + 1] = sums[i] + samples[i];
  auto centred = [&](size_t i) {
    const size_t from = i - kWindow / 2;
    return samples[i] - (sums[from + kWindow] - sums[from]) / kWindow;
  };
  int first = -1;
  int last = -1;
  int crossings = 0;
  for (size_t i = kWindow / 2 + 1; i + kWindow / 2 < samples.size(); ++i) {
    if (centred(i - 1) < 0 && centred(i) >= 0) {
      if (first < 0) first = static_cast<int>(i);
      last = static_cast<int>(i);
      ++crossings;
    }
  }
  if (crossings < 2) return 0;
  return (crossings - 1) * static_cast<double>(kRate) / (last - first);
}

class SoundChipTest : public ::testing::TestWithParam<std::pair<Note, int>> {
 protected:
  void SetUp() override {
    machine::Reset();
    // Two chips keep their registers in the old board interface's memory.
    std::fill_n(GameMemBlock, kGameMemBlockSize, 0);
    GameExpSound = {};
    FSettings.soundVolume = 150;
    FSettings.triangleVolume = FSettings.square1Volume = FSettings.square2Volume = 256;
    FSettings.noiseVolume = FSettings.pcmVolume = 256;
    FSettings.soundQuality = GetParam().second;
    VEKUI_Sound(kRate);
    VEKUSND_Power();
    VEKUSND_BeginFrame(0);
    timestamp = 0;
  }
  void TearDown() override {
    M85SKill();
    GameExpSound = {};
    VEKUI_Sound(0);
  }
};

TEST_P(SoundChipTest, PlaysTheProgrammedNoteAtItsPitch) {
  const Note& note = GetParam().first;
  note.start();
  // The writes land at different moments of the first frame.
  for (const auto& [address, value] : note.writes) {
    timestamp += 7;
    BWrite[address](address, value);
  }
  std::vector<int32> samples;
  for (int frame = 0; frame < kFrames; ++frame) {
    timestamp = kFrameCycles;
    const int32 count = FlushEmulateSound();
    timestamp = 0;
    if (frame >= kSettleFrames) samples.insert(samples.end(), WaveFinal, WaveFinal + count);
  }
  ASSERT_GT(samples.size(), 10000u);
  EXPECT_NEAR(MeasureHz(samples), note.hz, note.hz * 0.01) << note.name;
}

// The FM chip rendered part of the way through a frame, in low quality, and the rest at the frame's
// end, adds the samples that the frame's end alone would add.
TEST(Vrc7Sound, RenderingPartWayThroughAFrameKeepsItsSamples) {
  constexpr int kSamplesPerFrame = kRate / 60;
  const auto play = [](bool part_way, int32* early) {
    machine::Reset();
    GameExpSound = {};
    FSettings.soundQuality = 0;
    VEKUI_Sound(kRate);
    VEKUSND_Power();
    VEKUSND_BeginFrame(0);
    timestamp = 0;
    NSFVRC7_Init();
    for (const auto& [address, value] : Vrc7Sine(0x120, 4)) {
      timestamp += 7;
      BWrite[address](address, value);
    }
    std::vector<int32> samples;
    for (int frame = 0; frame < kSettleFrames; ++frame) {
      std::fill(std::begin(Wave), std::end(Wave), 0);
      if (part_way) {
        timestamp = kFrameCycles / 2;
        DoVRC7Sound();
        *early = static_cast<int32>(
            std::count_if(Wave, Wave + kSamplesPerFrame / 2, [](int32 v) { return v != 0; }));
      }
      timestamp = kFrameCycles;
      GameExpSound.fillLowQuality(0);
      samples.insert(samples.end(), Wave, Wave + kSamplesPerFrame);
      timestamp = 0;
    }
    M85SKill();
    GameExpSound = {};
    VEKUI_Sound(0);
    return samples;
  };
  int32 early = 0;
  const std::vector<int32> at_the_end = play(false, &early);
  EXPECT_GT(std::count_if(at_the_end.begin(), at_the_end.end(), [](int32 v) { return v != 0; }), 0);
  const std::vector<int32> part_way = play(true, &early);
  EXPECT_GT(early, 0) << "half of the last frame was rendered before its end";
  EXPECT_EQ(part_way, at_the_end);
}

std::vector<std::pair<Note, int>> AllNotes() {
  std::vector<std::pair<Note, int>> all;
  for (int quality : {0, 1}) {
    for (const Note& n : kNotes) all.push_back({n, quality});
  }
  return all;
}

INSTANTIATE_TEST_SUITE_P(Chips, SoundChipTest, ::testing::ValuesIn(AllNotes()),
                         [](const ::testing::TestParamInfo<std::pair<Note, int>>& info) {
                           return std::string(info.param.first.name) +
                                  (info.param.second ? "_high" : "_low");
                         });

}  // namespace
