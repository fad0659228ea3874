// The waveform side: sample counts, pitch, silence rules, frames that are never flushed, the
// expansion slots, the settings' limits and the resampling filters.

#include "veku/apu/synthesis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "machine.h"
#include "veku/apu/filters.h"
#include "veku/apu/render.h"
#include "veku/apu/sound.h"
#include "veku/console/veku.h"
#include "veku/cpu/x6502.h"

namespace apu_test {
namespace {

// Frame sizes in samples follow from these clocks: 29781 cycles at 44100 samples per second is
// 29781 * 44100 / 1789772.7272, about 733.8. The bounds of 700 and 760 in the tests below rest on
// that figure.
constexpr double kClockNTSC = 1789772.7272;
constexpr double kClockPAL = 1662607.125;

// Frame lengths in CPU cycles, in the pattern a frame driver would produce.
int32 FrameCycles(bool pal, int frame) {
  if (pal) return frame % 2 ? 33248 : 33247;  // 33247.5
  return frame % 3 ? 29781 : 29780;           // 29780.67
}

// All five channels sounding.
void PlayEverything(Machine& m) {
  // The channels are enabled before their length registers are written, because a disabled channel
  // does not load its length counter and would stay silent.
  m.Write(0x4015, 0x1F);
  // 0xBF halts the length counter and fixes the volume at 15, so the pulse neither ends nor fades
  // over a run of many frames.
  m.Write(0x4000, 0xBF);
  m.Write(0x4002, 0xFD);
  m.Write(0x4003, 0x08);
  m.Write(0x4004, 0x7F);
  m.Write(0x4006, 0x80);
  m.Write(0x4007, 0x09);
  m.Write(0x4008, 0xFF);
  m.Write(0x400A, 0x40);
  m.Write(0x400B, 0x08);
  m.Write(0x400C, 0x3F);
  m.Write(0x400E, 0x05);
  m.Write(0x400F, 0x08);
  m.Write(0x4010, 0x4C);
  // A length value of 2 means 2 * 16 + 1 = 33 sample bytes. The loop bit in the 0x4C above makes
  // the DMC start over instead of stopping after them.
  m.Write(0x4013, 0x02);
  m.Write(0x4015, 0x1F);
}

struct CountCase {
  const char* name;
  Settings settings;
  int32 delay;  // cycles the resampler holds back
};

// The filter of the two higher qualities cannot produce output before it has its full length of
// input. Those rows therefore lose the delay once from the whole run, not once per frame.
const CountCase kCountCases[] = {
    {"low quality, 44100", {.rate = 44100}, 0},
    {"low quality, 48000 PAL", {.pal = true, .rate = 48000}, 0},
    {"low quality, 22050 on the 44100 filter", {.rate = 22050}, 0},
    {"high quality, 44100", {.rate = 44100, .quality = 1}, kShortFilterTaps + 1},
    {"long filter, 96000 PAL", {.pal = true, .rate = 96000, .quality = 2}, kLongFilterTaps + 1},
    {"long filter, 96000", {.rate = 96000, .quality = 2}, kLongFilterTaps + 1},
};

TEST(Flush, GivesEachFrameItsShareOfTheRate) {
  for (const CountCase& c : kCountCases) {
    SCOPED_TRACE(c.name);
    Machine m(c.settings, {0x33, 0xCC});
    PlayEverything(m);
    const double clock = c.settings.pal ? kClockPAL : kClockNTSC;
    int64 cycles = 0;
    int64 samples = 0;
    for (int frame = 0; frame < 60; ++frame) {
      const int32 length = FrameCycles(c.settings.pal, frame);
      const int32 count = m.Frame(length);
      // The leading double keeps the product out of 32-bit integers: 33248 * 96000 is already
      // above 3.1 billion.
      const double share = double{1.0} * length * c.settings.rate / clock;
      // The first frame is left out because the resampler's delay shortens it. After that a share
      // of 733.8 samples allows 732 to 735.
      if (frame > 0) {
        EXPECT_GE(count, std::floor(share) - 1) << "frame " << frame;
        EXPECT_LE(count, std::ceil(share) + 1) << "frame " << frame;
      }
      cycles += length;
      samples += count;
      int32* buffer = nullptr;
      EXPECT_EQ(GetSoundBuffer(&buffer), count);
      EXPECT_EQ(buffer, WaveFinal);
    }
    // Each frame drops what is below 1/16 sample and below a cycle of the carried-over part.
    EXPECT_NEAR(samples, double{1.0} * (cycles - c.delay) * c.settings.rate / clock, 60 * 0.1);
  }
}

TEST(Flush, WithoutARateOrWithoutCyclesGivesNothing) {
  Machine m;
  PlayEverything(m);
  EXPECT_EQ(m.Frame(29781), 0);

  Machine on({.rate = 44100});
  PlayEverything(on);
  const int32 count = on.Frame(29781);
  ASSERT_GT(count, 0);
  // The frame before has already been flushed, so this second flush has no time span to turn into
  // samples. It must return 0 without disturbing the count that GetSoundBuffer reports.
  EXPECT_EQ(FlushEmulateSound(), 0) << "no cycle has passed since";
  int32* buffer = nullptr;
  EXPECT_EQ(GetSoundBuffer(&buffer), count) << "the last count stands";
}

using Writes = std::vector<std::pair<uint32, uint8>>;

struct PitchCase {
  const char* name;
  Writes writes;
  double hertz;
};

// The timers divide by the period plus one, so 253 counts 254 cycles. A pulse wave has 16 such
// steps, 4064 cycles or about 440.4 Hz, and a triangle has 32, which puts it an octave lower at
// about 220.2 Hz.
const PitchCase kPitchCases[] = {
    {"pulse, period 253",
     {{0x4015, 0x01}, {0x4000, 0xBF}, {0x4001, 0x08}, {0x4002, 0xFD}, {0x4003, 0x08}},
     kClockNTSC / (16 * 254)},
    {"triangle, period 253",
     {{0x4015, 0x04}, {0x4008, 0xFF}, {0x400A, 0xFD}, {0x400B, 0x08}},
     kClockNTSC / (32 * 254)},
};

// Sign changes of the signal, zeros skipped.
int Crossings(const std::vector<int32>& samples) {
  int crossings = 0;
  int last = 0;
  for (int32 s : samples) {
    const int sign = (s > 0) - (s < 0);
    if (sign != 0 && last != 0 && sign != last) ++crossings;
    // The last sign survives a run of zeros, so 5, 0, -3 counts as one crossing and 5, 0, 3 as
    // none.
    if (sign != 0) last = sign;
  }
  return crossings;
}

TEST(Synthesis, ATonePlaysAtItsPitchInEveryQuality) {
  for (const PitchCase& c : kPitchCases) {
    for (const int quality : {0, 1, 2}) {
      SCOPED_TRACE(testing::Message() << c.name << ", quality " << quality);
      Machine m({.rate = 44100, .quality = quality});
      for (const auto& [address, value] : c.writes) m.Write(address, value);
      std::vector<int32> samples;
      int64 cycles = 0;
      for (int frame = 0; frame < 25; ++frame) {
        const int32 length = FrameCycles(false, frame);
        const int32 count = m.Frame(length);
        if (frame < 5) continue;  // the output filter settles
        // Every frame's samples land in the same WaveFinal, so they are copied out before the next
        // frame replaces them.
        samples.insert(samples.end(), WaveFinal, WaveFinal + count);
        cycles += length;
      }
      // A wave crosses zero twice per period. The 20 frames kept last about 0.333 seconds, so the
      // 440.4 Hz pulse should give about 293 crossings, with a tolerance of about 6.
      const double expected = 2 * c.hertz * cycles / kClockNTSC;
      EXPECT_NEAR(Crossings(samples), expected, expected * 0.02);
      EXPECT_GT(*std::max_element(samples.begin(), samples.end()), 1000) << "and is loud enough";
    }
  }
}

// Builds the register writes for pulse channel x, 0 or 1, whose registers start at 0x4000 or
// 0x4004. The period is split into its low eight bits and its top three: 0x600 becomes 0x00 and
// 0x0E, where the 0x08 belongs to the length field. A period of 0x800 or more would spill into
// that field.
Writes Pulse(int x, int32 period, uint8 sweep) {
  const uint32 base = 0x4000 + 4 * x;
  return {{0x4015, 0x0F},
          {base, 0xBF},
          {base + 1, sweep},
          {base + 2, period & 0xFF},
          {base + 3, 0x08 | (period >> 8)}};
}

const Writes kNoise = {{0x4015, 0x08}, {0x400C, 0x3F}, {0x400E, 0x03}, {0x400F, 0x08}};

struct AudibleCase {
  const char* name;
  Writes writes;
  int32 VEKUS::*muted;  // a volume set to 0, or null
  bool audible;
};

// A pulse is silent when its period is below 8 or its sweep target, period + (period >> shift),
// exceeds 0x7FF. The target counts even with the sweep disabled: 0x400 + 0x400 is 0x800 and mutes,
// while 0x3FF doubled is 0x7FE and does not. Negate mode subtracts, so 0x600 cannot overflow
// there.
const AudibleCase kAudibleCases[] = {
    {"pulse 1", Pulse(0, 0x100, 0x00), nullptr, true},
    {"pulse 1, square 1 muted", Pulse(0, 0x100, 0x00), &VEKUS::square1Volume, false},
    {"pulse 1, square 2 muted", Pulse(0, 0x100, 0x00), &VEKUS::square2Volume, true},
    {"pulse 2, square 2 muted", Pulse(1, 0x100, 0x00), &VEKUS::square2Volume, false},
    {"period 7", Pulse(0, 7, 0x00), nullptr, false},
    {"period 8", Pulse(0, 8, 0x07), nullptr, true},
    {"sweep target $800 with shift 0, sweep off", Pulse(0, 0x400, 0x00), nullptr, false},
    {"sweep target $7FE with shift 0", Pulse(0, 0x3FF, 0x00), nullptr, true},
    {"sweep target $900 with shift 1", Pulse(1, 0x600, 0x01), nullptr, false},
    {"the same in negate mode", Pulse(1, 0x600, 0x09), nullptr, true},
    {"noise", kNoise, nullptr, true},
    {"noise, noise muted", kNoise, &VEKUS::noiseVolume, false},
    {"noise, triangle muted", kNoise, &VEKUS::triangleVolume, true},
};

bool AnyNonZero(const int32* begin, const int32* end) {
  return std::any_of(begin, end, [](int32 v) { return v != 0; });
}

// Whether the rendered part of the accumulation buffer changes: a silent channel leaves only the
// level the triangle holds.
bool Varies(int quality) {
  const int32* begin = quality == 0 ? Wave : WaveHi;
  // The end of the rendered part depends on the quality: the low-quality position counts
  // sixteenths of a sample and is shifted down to index Wave, while WaveHi is indexed by the sound
  // time itself.
  const int32* end = quality == 0 ? Wave + (ChannelBC[0] >> 4) : WaveHi + SoundTimestamp();
  return std::adjacent_find(begin, end, std::not_equal_to<>()) != end;
}

TEST(Synthesis, SilenceRulesAndVolumes) {
  for (const AudibleCase& c : kAudibleCases) {
    for (const int quality : {0, 1}) {
      SCOPED_TRACE(testing::Message() << c.name << ", quality " << quality);
      Machine m({.rate = 44100, .quality = quality});
      // The volume is cleared before the first register write, so that no part of the rendered
      // span is made at the old level.
      if (c.muted) FSettings.*c.muted = 0;
      for (const auto& [address, value] : c.writes) m.Write(address, value);
      // The buffers are inspected after a plain run, not after a frame, because a flush would
      // consume what Varies has to look at.
      m.Run(6000);
      m.Write(0x4015, 0x0F);  // renders every channel up to now
      EXPECT_EQ(Varies(quality), c.audible);
    }
  }
}

TEST(Synthesis, FramesThatAreNeverFlushedRenderNothing) {
  for (const int quality : {0, 1}) {
    SCOPED_TRACE(testing::Message() << "quality " << quality);
    Machine m({.rate = 44100, .quality = quality});
    m.Write(0x4015, 0x08);
    m.Write(0x400C, 0x3F);
    m.Write(0x400E, 0x00);  // the fastest noise
    m.Write(0x400F, 0x08);
    // The second argument, 2, marks a frame whose sound is not kept. Ten of them in a row would
    // also expose samples piling up in the accumulation buffers.
    for (int frame = 0; frame < 10; ++frame) m.Frame(29781, 2);
    EXPECT_EQ(apu.nreg, 1) << "the noise register moves only while sound is kept";
    EXPECT_FALSE(AnyNonZero(Wave, Wave + kWaveSize));
    EXPECT_FALSE(AnyNonZero(WaveHi, WaveHi + kWaveHiSize));

    // The first kept frame must give one frame's worth of samples, about 734 less the filter's
    // delay, and not the backlog of the ten frames before it.
    const int32 count = m.Frame(29781, 0);
    EXPECT_NE(apu.nreg, 1);
    EXPECT_GT(count, 700);
    EXPECT_LT(count, 760);
  }
}

TEST(Synthesis, SoundTimeNeverGoesBeforeTheWindow) {
  // A long DMA at the end of a frame reaches the sound clock in the next frame's first
  // instruction, so a DMC level change can fall before the start of the frame.
  for (const int quality : {0, 1}) {
    SCOPED_TRACE(testing::Message() << "quality " << quality);
    Machine m({.rate = 44100, .quality = quality}, {0xFF, 0x00});
    m.Write(0x4010, 0x4F);
    m.Write(0x4015, 0x10);
    m.Frame(29781);
    // 513 cycles is the length of a sprite DMA. Setting it by hand places the stall exactly across
    // the frame boundary.
    X.extraCycles = 513;
    m.Run(1);
    // The DMC keeps its render position in slot 2 in low quality and in slot 4 in high quality. A
    // position past the buffer size would mean that the time before the window had been taken for
    // a far later one.
    EXPECT_LE(ChannelBC[quality == 0 ? 2 : 4], kWaveHiSize);
    const int32 count = m.Frame(29781);
    EXPECT_GT(count, 700);
    EXPECT_LT(count, 760);
  }
}

// An expansion chip as a board would write one: a constant level, its own position, the shared
// catch-up and guarded add, and the flush's slots.
struct FakeChip {
  static inline int32 position;
  static inline std::vector<std::string> calls;

  // The catch-up call receives the chip's position by address and returns the span still to be
  // filled. Rendering at any moment therefore continues where the last call ended, and a second
  // call at the same time adds nothing.
  static void Render() {
    if (FSettings.soundQuality == 0) {
      const RenderSpan span = CatchUpLowQuality(&position);
      for (int32 v = span.from; v < span.to; ++v) AddWave(v, 100);
    } else {
      const RenderSpan span = CatchUpHighQuality(&position);
      for (int32 v = span.from; v < span.to; ++v) AddWaveHi(v, 100);
    }
  }
  static void Install() {
    position = 0;
    calls.clear();
    GameExpSound = {};
    // The low-quality slot does two jobs in this order: it fills up to the end of the frame, then
    // moves to the start of the next one. Moving first would lose the rest of the frame.
    GameExpSound.fillLowQuality = [](int start) {
      calls.push_back("fillLowQuality " + std::to_string(start));
      Render();
      position = start;
    };
    GameExpSound.mixResampled = [](int32*, int count) {
      calls.push_back(count > 700 ? "mixResampled" : "mixResampled: short");
    };
    // High quality splits the work: this slot only fills, and the position moves later in
    // syncHighQuality, after the resampled samples have been offered to mixResampled.
    GameExpSound.fillHighQuality = [] {
      calls.push_back("fillHighQuality");
      Render();
    };
    GameExpSound.syncHighQuality = [](int32 start) {
      calls.push_back("syncHighQuality " + std::to_string(start));
      position = start;
    };
    GameExpSound.rateChanged = [] { calls.push_back("rateChanged"); };
  }
};

TEST(Synthesis, ExpansionChipsShareThePositionsAndTheFlush) {
  struct Case {
    int quality;
    std::vector<std::string> calls;  // the low-quality fill names the start after the flush
  };
  // The start after a high-quality flush is not 0, because the input that the filter still needs
  // is carried into the next window. The longer filter carries more: 1025 against 485.
  const Case cases[] = {
      {0, {"rateChanged", "fillLowQuality"}},
      {1, {"rateChanged", "fillHighQuality", "mixResampled", "syncHighQuality 485"}},
      {2, {"rateChanged", "fillHighQuality", "mixResampled", "syncHighQuality 1025"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "quality " << c.quality);
    Machine m;
    FakeChip::Install();
    // The quality is set while the rate is still 0, so the expected list holds a single
    // rateChanged, the one from VEKUI_Sound.
    VEKUI_SetSoundQuality(c.quality);
    VEKUI_Sound(44100);
    m.Run(100);
    FakeChip::Render();
    const int32 kept = FakeChip::position;
    EXPECT_GT(kept, 0);
    VEKUSND_BeginFrame(2);
    m.Run(100);
    FakeChip::Render();
    EXPECT_EQ(FakeChip::position, kept) << "a frame that is not kept renders nothing";
    VEKUSND_BeginFrame(0);
    // With the two runs of 100 this makes one frame of 29781 cycles, enough for more than 700
    // samples even after the long filter's 1025 cycles are held back.
    m.Run(29581);
    const int32 count = FlushEmulateSound();
    // The flush is called directly here, so the test has to restart the CPU's cycle count for the
    // new frame itself.
    timestamp = 0;
    std::vector<std::string> expected = c.calls;
    // The low-quality start is the fraction of a sample left over, which is known only after the
    // flush, so it is read back instead of being written into the table.
    if (c.quality == 0) expected.back() = "fillLowQuality " + std::to_string(ChannelBC[0]);
    EXPECT_EQ(FakeChip::calls, expected);
    EXPECT_GT(count, 700);
    EXPECT_EQ(FakeChip::position, ChannelBC[0]) << "the chip restarts where the console does";
    // The slots are global, and leaving them filled would let the chip sound in the tests that
    // follow.
    GameExpSound = {};
  }
}

struct LimitCase {
  const char* name;
  void (*set)(uint32);
  int32 VEKUS::*field;
  uint32 value;
  int32 stored;
};

// The setters take unsigned values and the fields are signed, so the limit has to apply before the
// conversion: 0xFFFFFFFF stored directly would become -1.
const LimitCase kLimitCases[] = {
    {"triangle at unity", VEKUI_SetTriangleVolume, &VEKUS::triangleVolume, 256, 256},
    {"triangle above unity", VEKUI_SetTriangleVolume, &VEKUS::triangleVolume, 300, 256},
    {"square 1 above unity", VEKUI_SetSquare1Volume, &VEKUS::square1Volume, 0xFFFFFFFF, 256},
    {"square 2 below unity", VEKUI_SetSquare2Volume, &VEKUS::square2Volume, 100, 100},
    {"noise above unity", VEKUI_SetNoiseVolume, &VEKUS::noiseVolume, 257, 256},
    {"PCM above unity", VEKUI_SetPCMVolume, &VEKUS::pcmVolume, 1000, 256},
    {"master volume", VEKUI_SetSoundVolume, &VEKUS::soundVolume, 400, 400},
    {"master volume beyond the filter's gain", VEKUI_SetSoundVolume, &VEKUS::soundVolume,
     0xFFFFFFFF, 10922},
};

TEST(Mixing, TablesFollowTheNonLinearMixAndLowQualityScalesThemDown) {
  struct Case {
    int quality;
    int32 pulse1, pulse31, other1, other202;
  };
  // The high-quality numbers equal 16384 * 95.52 / (8128 / n + 100) for the pulses and 16384 *
  // 163.67 / (24329 / n + 100) for the others, cut to whole numbers. Low quality holds a sixteenth
  // of them, so 190 becomes 11. Index 202 is the largest input: 3 * 15 + 2 * 15 + 127.
  const Case kCases[] = {{1, 190, 4320, 109, 12164}, {0, 11, 270, 6, 760}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.quality);
    Machine m({.rate = 44100, .quality = c.quality});
    EXPECT_EQ(wlookup1[0], 0);
    EXPECT_EQ(wlookup1[1], c.pulse1);
    EXPECT_EQ(wlookup1[31], c.pulse31);
    EXPECT_EQ(wlookup2[0], 0);
    EXPECT_EQ(wlookup2[1], c.other1);
    EXPECT_EQ(wlookup2[202], c.other202);
  }
}

TEST(Settings, VolumesStayWithinWhatTheTablesHold) {
  for (const LimitCase& c : kLimitCases) {
    SCOPED_TRACE(c.name);
    Machine m({.rate = 44100, .quality = 1});
    c.set(c.value);
    EXPECT_EQ(FSettings.*c.field, c.stored);
    PlayEverything(m);
    for (int frame = 0; frame < 3; ++frame) EXPECT_GT(m.Frame(29781), 700);
  }
}

TEST(Settings, TheRateStaysWithinWhatTheBuffersHold) {
  // Zero and negative rates turn sound off, while a positive one is pulled into 8000 to 96000.
  const std::pair<int, int> cases[] = {
      {-5, 0}, {0, 0}, {1, 8000}, {8000, 8000}, {44100, 44100}, {96000, 96000}, {1000000, 96000}};
  for (const auto& [rate, stored] : cases) {
    for (const int quality : {0, 2}) {
      SCOPED_TRACE(testing::Message() << "rate " << rate << ", quality " << quality);
      Machine m({.pal = true, .rate = rate, .quality = quality});
      EXPECT_EQ(FSettings.soundRate, stored);
      PlayEverything(m);
      for (int frame = 0; frame < 3; ++frame) {
        // PAL frames are the longer ones and so need the most room: 33248 cycles at 96000 give
        // about 1919.8 samples, against a bound of 1921.
        EXPECT_LE(m.Frame(33248), stored / 50 + 1);
      }
    }
  }
}

// The magnitude of a symmetric filter's response at `hertz`, relative to its response at 0.
double Response(const std::vector<int32>& taps, double hertz, double clock) {
  // Measuring from the centre makes the sine terms of a symmetric filter cancel, so the cosine sum
  // alone gives the response. With an even number of taps the centre lies between two of them.
  const double centre = (taps.size() - 1) / 2.0;
  double sum = 0;
  double dc = 0;
  for (size_t n = 0; n < taps.size(); ++n) {
    sum += taps[n] * std::cos(2 * std::numbers::pi * hertz * (n - centre) / clock);
    dc += taps[n];
  }
  return std::abs(sum / dc);
}

TEST(Filters, TheResamplerLowPassPassesTheBandAndStopsWhatWouldFoldBack) {
  for (const int quality : {1, 2}) {
    for (const bool pal : {false, true}) {
      for (const int rate : {44100, 48000, 96000}) {
        SCOPED_TRACE(testing::Message()
                     << "quality " << quality << ", PAL " << pal << ", rate " << rate);
        Machine m({.pal = pal, .rate = rate, .quality = quality});
        std::vector<int32> taps;
        if (quality == 2) {
          taps.assign(sq2coeffs.begin(), sq2coeffs.end());
        } else {
          taps.assign(coeffs.begin(), coeffs.end());
        }
        const size_t half = taps.size() / 2;
        // Response is valid only for symmetric taps, so the symmetry is checked before it is used.
        EXPECT_TRUE(std::equal(taps.begin(), taps.begin() + half, taps.rbegin()));
        EXPECT_EQ(*std::max_element(taps.begin(), taps.end()), taps[half - 1]) << "centre last";
        // Half the taps add up to about 524288, so the whole filter has a gain of about 1 << 20.
        // The tolerance of 1024 leaves room for rounding each tap.
        EXPECT_NEAR(std::accumulate(taps.begin(), taps.begin() + half, 0.0), 1 << 19, 1 << 10);
        const double clock = pal ? kClockPAL : kClockNTSC;
        EXPECT_NEAR(Response(taps, 1000, clock), 1.0, 0.005);
        EXPECT_LT(Response(taps, rate, clock), 0.01) << "a tone at the rate would fold onto 0";
      }
    }
  }
}

}  // namespace
}  // namespace apu_test
