// The high-quality renderers: each adds its channel to WaveHi once per CPU cycle, packed as the
// mixer reads it (pulses in bits 24-31, triangle, noise and DMC in bits 16-23).

#include "veku/apu/render.h"
#include "veku/apu/sound.h"
#include "veku/apu/synthesis.h"
#include "veku/console/veku.h"

namespace {

constexpr int32 kUnityVolume = 256;

// Step 0 gives 15, steps 15 and 16 both give 0, and step 31 gives 15 again.
int32 TriangleLevel(int32 step) { return (step & 15) ^ ((step & 16) ? 0 : 15); }

int32 EnvelopeVolume(const EnvUnit& env) { return (env.mode & 1) ? env.speed : env.level; }

void RenderPulseHigh(int x, int32 volume) {
  const RenderSpan span = CatchUpHighQuality(&ChannelBC[x]);
  if (span.empty()) return;
  const int32 freq = apu.curfreq[x];
  // The sweep's target mutes too, even with the sweep off: period 0x600 with shift 1 and no negate
  // gives 0x900, which has bit 11 set.
  if (freq < 8 || freq > 0x7FF || !CheckFreq(freq, apu.PSG[4 * x + 1]) || apu.lengthcount[x] == 0) {
    return;  // silent, and the duty position holds
  }
  const int32 amp = (EnvelopeVolume(apu.EnvUnits[x]) * volume / kUnityVolume) << 24;
  const int32 high = RectDuties[apu.PSG[4 * x] >> 6];
  for (int32 cycle = span.from; cycle < span.to; ++cycle) {
    if (RectDutyCount[x] < high) AddWaveHi(cycle, amp);
    // Tests for exactly 0, so the counter must be at least 1 on entry. Period 253 reloads 508
    // cycles per step, or 4064 for the eight-step wave.
    if (--wlcount[x] == 0) {
      wlcount[x] = (freq + 1) * 2;
      RectDutyCount[x] = (RectDutyCount[x] + 1) & 7;
    }
  }
}

}  // namespace

void RDoSQ1() { RenderPulseHigh(0, FSettings.square1Volume); }

void RDoSQ2() { RenderPulseHigh(1, FSettings.square2Volume); }

void RDoTriangle() {
  const RenderSpan span = CatchUpHighQuality(&ChannelBC[2]);
  if (span.empty()) return;
  const int32 volume = FSettings.triangleVolume;
  auto sample = [volume] {
    // Three units per level, cut to whole units so that nothing spills into the expansion chips'
    // bits 0-15: level 1 at volume 128 comes to 1.5 and is added as 1.
    return (((TriangleLevel(tristep) * 3) << 16) / 256 * volume) & ~0xFFFF;
  };
  int32 out = sample();
  if (apu.lengthcount[2] == 0 || apu.TriCount == 0) {
    // The level is held.
    for (int32 cycle = span.from; cycle < span.to; ++cycle) AddWaveHi(cycle, out);
    return;
  }
  const int32 period = (((apu.PSG[11] & 7) << 8) | apu.PSG[10]) + 1;
  for (int32 cycle = span.from; cycle < span.to; ++cycle) {
    AddWaveHi(cycle, out);
    if (--wlcount[2] == 0) {
      wlcount[2] = period;
      tristep = (tristep + 1) & 31;
      out = sample();
    }
  }
}

void RDoNoise() {
  const RenderSpan span = CatchUpHighQuality(&ChannelBC[3]);
  if (span.empty()) return;
  int32 amp = EnvelopeVolume(apu.EnvUnits[2]);
  if (FSettings.noiseVolume != kUnityVolume) amp = amp * FSettings.noiseVolume / kUnityVolume;
  // Shifting by 17 instead of 16 counts the noise twice. At unity volumes the shared field peaks
  // at 45 + 30 + 127 = 202, which fits its eight bits.
  amp <<= 17;
  int32 amptab[2] = {amp, 0};
  if (apu.lengthcount[3] == 0) amptab[0] = amptab[1] = 0;
  const int tap = (apu.PSG[14] & 0x80) ? 8 : 13;
  const int32 period = NoisePeriod(apu.PSG[14]);
  int32 out = amptab[(apu.nreg >> 14) & 1];
  for (int32 cycle = span.from; cycle < span.to; ++cycle) {
    AddWaveHi(cycle, out);
    if (--wlcount[3] == 0) {
      wlcount[3] = period;
      // A register of 0 would feed back only zeros and never change again; VEKUSND_Reset starts it
      // at 1.
      apu.nreg = ((apu.nreg << 1) + (((apu.nreg >> tap) ^ (apu.nreg >> 14)) & 1)) & 0x7FFF;
      out = amptab[(apu.nreg >> 14) & 1];
    }
  }
}

void RDoPCM() {
  const RenderSpan span = CatchUpHighQuality(&ChannelBC[4]);
  if (span.empty()) return;
  // One value serves the whole span because a $4011 write or a DMC output bit renders up to its
  // own moment before it changes the latch.
  const int32 out = ((apu.RawDALatch << 8) * FSettings.pcmVolume) & ~0xFFFF;
  for (int32 cycle = span.from; cycle < span.to; ++cycle) AddWaveHi(cycle, out);
}
