// The low-quality renderers: they accumulate straight at the output rate, one table look-up per
// 1/16 sample and no work per CPU cycle. One serves both pulses, one the other three channels.

#include <array>

#include "veku/apu/render.h"
#include "veku/apu/sound.h"
#include "veku/apu/synthesis.h"
#include "veku/console/veku.h"

namespace {

// Unity for the channel volumes.
constexpr int32 kUnityVolume = 256;

// The triangle's level 0-15 at a step 0-31: down from 15, then up from 0.
int32 TriangleLevel(int32 step) { return (step & 15) ^ ((step & 16) ? 0 : 15); }

// An envelope's output: the constant volume or the decaying level.
int32 EnvelopeVolume(const EnvUnit& env) { return (env.mode & 1) ? env.speed : env.level; }

int32 Scaled(int32 amplitude, int32 volume) {
  return volume == kUnityVolume ? amplitude : amplitude * volume / kUnityVolume;
}

// State the triangle, noise and DMC renderer keeps between calls.
int32 triacc;
int32 noiseacc;
int32 tcout;  // the triangle's current level x 3

}  // namespace

void RDoSQLQ() {
  const RenderSpan span = CatchUpLowQuality(&ChannelBC[0]);
  if (span.empty()) return;

  const int32 volumes[2] = {FSettings.square1Volume, FSettings.square2Volume};
  std::array<std::array<int32, 8>, 2> table{};
  int32 step[2];
  int32 period[2];
  for (int x = 0; x < 2; ++x) {
    const int32 freq = apu.curfreq[x];
    step[x] = nesincsize;
    if (freq < 8 || freq > 0x7FF || !CheckFreq(freq, apu.PSG[4 * x + 1]) ||
        apu.lengthcount[x] == 0) {
      step[x] = 0;
    }
    const int32 amp = step[x] ? Scaled(EnvelopeVolume(apu.EnvUnits[x]), volumes[x]) : 0;
    const int32 high = RectDuties[apu.PSG[4 * x] >> 6];
    for (int y = 0; y < 8; ++y) table[x][y] = y < high ? amp : 0;
    period[x] = (freq + 1) << 18;
  }

  auto output = [&] { return wlookup1[table[0][RectDutyCount[0]] + table[1][RectDutyCount[1]]]; };
  int32 out = output();
  for (int32 v = span.from; v < span.to; ++v) {
    AddWave(v, out);
    if (step[0] == 0 && step[1] == 0) continue;
    sqacc[0] -= step[0];
    sqacc[1] -= step[1];
    if (sqacc[0] <= 0) {
      do {
        sqacc[0] += period[0];
        RectDutyCount[0] = (RectDutyCount[0] + 1) & 7;
      } while (sqacc[0] <= 0);
      out = output();
    }
    if (sqacc[1] <= 0) {
      do {
        sqacc[1] += period[1];
        RectDutyCount[1] = (RectDutyCount[1] + 1) & 7;
      } while (sqacc[1] <= 0);
      out = output();
    }
  }
}

void RDoTriangleNoisePCMLQ() {
  const RenderSpan span = CatchUpLowQuality(&ChannelBC[2]);
  if (span.empty()) return;

  const int32 tri_period = (((apu.PSG[11] & 7) << 8) | apu.PSG[10]) + 1;
  int32 tri_step = nesincsize;
  // Ultrasonic periods hold the level, as silent lengths and linear counters do.
  if (apu.lengthcount[2] == 0 || apu.TriCount == 0 || tri_period < 5) tri_step = 0;
  const int32 tri_acc_period = tri_period << 17;

  const int32 noise_amp = Scaled(EnvelopeVolume(apu.EnvUnits[2]), FSettings.noiseVolume);
  int32 amptab[2] = {noise_amp * 2, 0};
  int32 noise_step = nesincsize;
  if (apu.lengthcount[3] == 0) amptab[0] = noise_step = 0;
  const int tap = (apu.PSG[14] & 0x80) ? 8 : 13;
  const int32 noise_acc_period = NoisePeriod(apu.PSG[14]) << 17;

  int32 noise_out = amptab[(apu.nreg >> 14) & 1];
  int32 out = wlookup2[tcout + noise_out + apu.RawDALatch];
  for (int32 v = span.from; v < span.to; ++v) {
    AddWave(v, out);
    if (tri_step) {
      triacc -= tri_step;
      if (triacc <= 0) {
        do {
          triacc += tri_acc_period;
          tristep = (tristep + 1) & 31;
        } while (triacc <= 0);
        tcout = TriangleLevel(tristep) * 3;
        out = wlookup2[tcout + noise_out + apu.RawDALatch];
      }
    }
    if (noise_step) {
      noiseacc -= noise_step;
      if (noiseacc <= 0) {
        do {
          noiseacc += noise_acc_period;
          apu.nreg = ((apu.nreg << 1) + (((apu.nreg >> tap) ^ (apu.nreg >> 14)) & 1)) & 0x7FFF;
          noise_out = amptab[(apu.nreg >> 14) & 1];
        } while (noiseacc <= 0);
        out = wlookup2[tcout + noise_out + apu.RawDALatch];
      }
    }
  }
}
