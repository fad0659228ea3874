// The waveform side's frame: settings, the set-up for a rate and quality, the mixing tables, the
// render positions every renderer shares, and the flush that turns a frame into samples.

#include "veku/apu/synthesis.h"

#include <algorithm>
#include <array>
#include <limits>

#include "veku/apu/filters.h"
#include "veku/apu/render.h"
#include "veku/apu/sound.h"
#include "veku/console/veku.h"
#include "veku/cpu/x6502.h"
#include "veku/frontend/wave.h"

// Two forms of the frame in progress. Wave is counted in output samples and serves low quality.
// WaveHi has one entry per CPU cycle and serves high quality, each entry packing three fields
// until the flush: expansion output in bits 0-15, a wlookup2 index in bits 16-23, a wlookup1 index
// in bits 24-31.
int32 Wave[kWaveSize];
int32 WaveHi[kWaveHiSize];
int32 WaveFinal[kSoundBufferSize];
// Cycles carried over from the previous flush. Added to timestamp it gives the position in the
// current window, so it must change together with ChannelBC.
int32 soundtsoffs;

void (*DoSQ1)() = Dummyfunc;
void (*DoSQ2)() = Dummyfunc;
void (*DoTriangle)() = Dummyfunc;
void (*DoNoise)() = Dummyfunc;
void (*DoPCM)() = Dummyfunc;

int32 ChannelBC[5];
int32 RectDutyCount[2];
int32 sqacc[2];
int32 wlcount[4];
int32 tristep;
int32 nesincsize;
uint32 soundtsinc;
std::array<int32, 256> wlookup1;
std::array<int32, 256> wlookup2;

namespace {

// CPU clocks in Hz x 65536 and x 131072, the units of the output steps.
constexpr int64 kClockNTSC16 = 117294545454;  // 1789772.7272 Hz
constexpr int64 kClockPAL16 = 108960620544;   // 1662607.125 Hz
constexpr double kClockNTSC17 = 234589090909.0909;
constexpr double kClockPAL17 = 217921241088.0;

// The rates the buffers hold: WaveFinal takes a PAL frame at 96000 with room to spare, and below
// 8000 the 16.16 steps no longer fit their 32 bits.
constexpr int kMinSoundRate = 8000;
constexpr int kMaxSoundRate = 96000;
// Amplitudes at unity volume fill the mixing tables; more would index past them.
constexpr uint32 kMaxChannelVolume = 256;
// The output filter's gain, master volume x 0x30000, stays within 32 bits.
constexpr uint32 kMaxMasterVolume = std::numeric_limits<int32>::max() / 0x30000;

int32 inbuf;            // samples of the last flush
bool soundKept = true;  // false in a frame whose sound is never flushed (skip 2)

int32 ClampVolume(uint32 volume, uint32 most) { return static_cast<int32>(std::min(volume, most)); }

// Present position in 1/16 output samples.
int32 LowQualityPosition() {
  // At 48000 Hz NTSC soundtsinc is 152727, about 2.33 cycles per 1/16 sample, so 29781 cycles give
  // 12779: 798 whole samples and 11/16. The 64-bit product keeps the shift from losing bits from
  // 65536 cycles on.
  return static_cast<int32>((static_cast<uint64>(SoundTimestamp()) << 16) / soundtsinc);
}

// Entry 0 is set apart because the formula divides by the index. The curve flattens as channels
// add up: wlookup1[15] is 2438 but wlookup1[30] only 4219. Both tables are recomputed on each
// call, so the low-quality shift below never accumulates.
void MakeMixingTables() {
  wlookup1[0] = 0;
  for (int i = 1; i < 256; ++i) wlookup1[i] = static_cast<int32>(1564999.68 / (8128.0 / i + 100.0));
  wlookup2[0] = 0;
  for (int i = 1; i < 256; ++i) {
    wlookup2[i] = static_cast<int32>(2681569.28 / (24329.0 / i + 100.0));
  }
  // Low quality sums 16 entries per output sample.
  if (FSettings.soundQuality == 0) {
    for (int32& entry : wlookup1) entry = static_cast<uint32>(entry) >> 4;
    for (int32& entry : wlookup2) entry = static_cast<uint32>(entry) >> 4;
  }
}

// Expansion output has to be in the low 16 bits before the loop, which replaces each packed entry
// by its mixed amplitude. The loop starts at soundtsoffs because the entries below it were mixed
// by the previous flush and would be misread as packed fields.
int32 FlushHighQuality() {
  const int32 now = SoundTimestamp();
  if (GameExpSound.fillHighQuality) GameExpSound.fillHighQuality();
  const int32 window_end = std::min(soundtsoffs + timestamp, kWaveHiSize);
  for (int32 i = std::max(soundtsoffs, 0); i < window_end; ++i) {
    // Unsigned, so that e >> 24 stays 0-255; a signed shift could give a negative index.
    // 0x1E0F0005 becomes 5 + wlookup2[15] + wlookup1[30].
    const uint32 e = static_cast<uint32>(WaveHi[i]);
    WaveHi[i] = static_cast<int32>(e & 0xFFFF) + wlookup2[(e >> 16) & 0xFF] + wlookup1[e >> 24];
  }
  int32 left = 0;
  const int32 count = NeoFilterSound(WaveHi, WaveFinal, now, &left);
  // The last `left` entries begin the next window.
  left = std::min(left, now);
  // With now = 30000 and left = 1000, entries 29000-29999 move to 0-999. The rest is cleared for
  // the next frame, and every position restarts at 1000.
  std::copy(WaveHi + now - left, WaveHi + now, WaveHi);
  std::fill(WaveHi + left, WaveHi + kWaveHiSize, 0);
  if (GameExpSound.syncHighQuality) GameExpSound.syncHighQuality(left);
  std::fill(std::begin(ChannelBC), std::end(ChannelBC), left);
  soundtsoffs = left;
  return count;
}

// An end position of 12779 yields 798 samples and a partial of 11. Wave[798], the unfinished
// sample, moves to Wave[0], and its slot is cleared only after that copy. The expansion must fill
// Wave before the filter reads it.
int32 FlushLowQuality() {
  const int32 end = LowQualityPosition();
  const int32 partial = end & 15;
  const int32 samples = end >> 4;
  if (GameExpSound.fillLowQuality) GameExpSound.fillLowQuality(partial);
  SexyFilter(Wave, WaveFinal, samples);
  // The partial sample carries over into the next frame.
  if (partial) Wave[0] = Wave[samples];
  Wave[samples] = 0;
  std::fill(std::begin(ChannelBC), std::end(ChannelBC), partial);
  // Converts the partial back to cycles: 152727 x 11 >> 16 is 25. The rounding down may put the
  // clock just behind ChannelBC; the catch-up functions then return an empty span until it passes.
  soundtsoffs = static_cast<int32>((static_cast<uint64>(soundtsinc) * partial) >> 16);
  return samples;
}

}  // namespace

void Dummyfunc() {}

// The clamp keeps the result usable as a WaveHi bound, even when a negative lag or a long frame
// would take it outside.
int32 SoundTimestamp() { return std::clamp(timestamp + soundtsoffs, 0, kWaveHiSize); }

// Hands out the half-open span from the channel's last position to now and marks it as rendered,
// so a second call in the same cycle gets nothing. In a frame that is never flushed the position
// stays put.
RenderSpan CatchUpHighQuality(int32* position) {
  if (!soundKept || FSettings.soundRate == 0) return {0, 0};
  const int32 now = SoundTimestamp();
  if (now <= *position) return {0, 0};
  const RenderSpan span = {*position, now};
  *position = now;
  return span;
}

// The same in 1/16 samples. The soundtsinc test guards the division in LowQualityPosition.
RenderSpan CatchUpLowQuality(int32* position) {
  if (!soundKept || FSettings.soundRate == 0 || soundtsinc == 0) return {0, 0};
  const int32 now = LowQualityPosition();
  if (now <= *position) return {0, 0};
  const RenderSpan span = {*position, now};
  *position = now;
  return span;
}

// Counts whole samples only: at position 12779 the span ends at 798, leaving the unfinished sample
// for a later call.
RenderSpan CatchUpLowQualitySamples(int32* sample) {
  if (!soundKept || FSettings.soundRate == 0 || soundtsinc == 0) return {0, 0};
  const int32 now = std::min(LowQualityPosition() >> 4, kWaveSize);
  if (now <= *sample) return {0, 0};
  const RenderSpan span = {std::max(*sample, 0), now};
  *sample = now;
  return span;
}

int32 LowQualityStep() { return nesincsize; }

// The catch-up functions read the time through soundtsoffs, so moving it by the lag, say -3, ends
// their span three cycles back. It must be restored at once, since all channels share it. With low
// quality this also catches up the triangle and noise.
void RenderPcmBefore(int32 lag) {
  soundtsoffs += lag;
  DoPCM();
  soundtsoffs -= lag;
}

void VEKUSND_BeginFrame(int skip) { soundKept = skip != 2; }

void SetUpSynthesis() {
  if (FSettings.soundRate == 0) {
    DoSQ1 = DoSQ2 = DoTriangle = DoNoise = DoPCM = Dummyfunc;
    return;
  }
  MakeMixingTables();
  if (FSettings.soundQuality > 0) {
    DoSQ1 = RDoSQ1;
    DoSQ2 = RDoSQ2;
    DoTriangle = RDoTriangle;
    DoNoise = RDoNoise;
    DoPCM = RDoPCM;
  } else {
    DoSQ1 = DoSQ2 = RDoSQLQ;
    DoTriangle = DoNoise = DoPCM = RDoTriangleNoisePCMLQ;
  }
  MakeFilters(FSettings.soundRate);
  if (GameExpSound.rateChanged) GameExpSound.rateChanged();
  const int64 steps = int64{FSettings.soundRate} * 16;
  nesincsize = static_cast<int32>((PAL ? kClockPAL17 : kClockNTSC17) / steps);
  soundtsinc = static_cast<uint32>((PAL ? kClockPAL16 : kClockNTSC16) / steps);
  // Positions are cycles in high quality but 1/16 samples in low quality, so old values mean
  // nothing after a switch.
  sqacc[0] = sqacc[1] = 0;
  std::fill(std::begin(ChannelBC), std::end(ChannelBC), 0);
  LoadDMCPeriod(apu.DMCFormat & 0x0F);
}

void ResetRenderCounters() {
  wlcount[0] = wlcount[1] = wlcount[3] = 0x800;
  wlcount[2] = 1;
  // The step is still 0 if no rate has ever been set; the test avoids dividing by it.
  sqacc[0] = sqacc[1] = nesincsize != 0 ? 0x10000000 / nesincsize : 1;
}

void ClearSoundBuffers() {
  std::fill(std::begin(Wave), std::end(Wave), 0);
  std::fill(std::begin(WaveHi), std::end(WaveHi), 0);
  std::fill(std::begin(ChannelBC), std::end(ChannelBC), 0);
  soundtsoffs = 0;
}

int32 FlushEmulateSound() {
  // Leaves inbuf alone, so GetSoundBuffer still reports the previous flush.
  if (timestamp == 0) return 0;
  int32 count = 0;
  if (FSettings.soundRate == 0) {
    soundtsoffs = 0;
    if (FSettings.soundQuality == 0) std::fill(std::begin(ChannelBC), std::end(ChannelBC), 0);
  } else {
    // All channels must reach the present before the mixing, which consumes the buffers and moves
    // the positions.
    DoSQ1();
    DoSQ2();
    DoTriangle();
    DoNoise();
    DoPCM();
    count = FSettings.soundQuality > 0 ? FlushHighQuality() : FlushLowQuality();
  }
  inbuf = count;
  VEKU_WriteWaveData(WaveFinal, count);
  return count;
}

int32 GetSoundBuffer(int32** out) {
  *out = WaveFinal;
  return inbuf;
}

void VEKUI_Sound(int rate) {
  // Zero and negative rates turn synthesis off; 1-7999 become 8000.
  FSettings.soundRate = rate <= 0 ? 0 : std::clamp(rate, kMinSoundRate, kMaxSoundRate);
  SetSoundVariables();
}

void VEKUI_SetSoundQuality(int quality) {
  FSettings.soundQuality = quality;
  // Renderers, mixing tables and positions all depend on the quality, so the whole set-up runs
  // again.
  SetSoundVariables();
}

void VEKUI_SetLowPass(int on) { FSettings.lowPass = on; }

void VEKUI_SetSoundVolume(uint32 volume) {
  FSettings.soundVolume = ClampVolume(volume, kMaxMasterVolume);
}
void VEKUI_SetTriangleVolume(uint32 volume) {
  FSettings.triangleVolume = ClampVolume(volume, kMaxChannelVolume);
}
void VEKUI_SetSquare1Volume(uint32 volume) {
  FSettings.square1Volume = ClampVolume(volume, kMaxChannelVolume);
}
void VEKUI_SetSquare2Volume(uint32 volume) {
  FSettings.square2Volume = ClampVolume(volume, kMaxChannelVolume);
}
void VEKUI_SetNoiseVolume(uint32 volume) {
  FSettings.noiseVolume = ClampVolume(volume, kMaxChannelVolume);
}
void VEKUI_SetPCMVolume(uint32 volume) {
  FSettings.pcmVolume = ClampVolume(volume, kMaxChannelVolume);
}
