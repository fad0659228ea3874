#include "veku/apu/chips/fds_sound.h"

#include <algorithm>
#include <array>

#include "veku/apu/render.h"
#include "veku/apu/sound.h"
#include "veku/console/veku.h"
#include "veku/cpu/memory.h"
#include "veku/cpu/x6502.h"
#include "veku/state/state.h"

namespace {

// Register bytes of $4080-$408A, by their offset from $4080.
constexpr int kVolume = 0x0;  // bit 7 direct gain, bit 6 rise, bits 0-5 gain or speed
constexpr int kFreqLow = 0x2;
constexpr int kFreqHigh = 0x3;     // bits 0-3 period high, bit 6 envelopes halted
constexpr int kSweep = 0x4;        // the modulation envelope, as kVolume
constexpr int kModPosition = 0x5;  // also the write position of the modulation table
constexpr int kModLow = 0x6;
constexpr int kModHigh = 0x7;  // bits 0-3 step high, bit 7 modulation off
constexpr int kModTable = 0x8;
constexpr int kMaster = 0x9;  // bits 0-1 master volume, bit 7 carrier writable, output held
constexpr int kEnvSpeed = 0xA;

constexpr uint8 kDirectGain = 0x80;
constexpr uint8 kRising = 0x40;
constexpr uint8 kEnvelopesHalted = 0x40;
constexpr uint8 kModulationOff = 0x80;
constexpr uint8 kWaveWritable = 0x80;

constexpr int32 kMaxGain = 63;
constexpr int32 kOutputGainCap = 32;
constexpr uint32 kWaveLatchMask = 0x1FFFFFF;  // 25 bits
constexpr int kWaveIndexShift = 19;
constexpr int kModIndexShift = 13;

// The channel runs at half the CPU rate. A clock is 2^40 of phase; the low-quality step is that
// rate per 1/16 output sample (the constant is 2^40 x half the NTSC CPU rate).
constexpr int64 kPhasePerClock = int64{1} << 40;
constexpr int64 kHighQualityStep = int64{1} << 39;
constexpr int64 kLowQualityPhaseRate = 0xda7a65d1745d180;
constexpr int64 kPhaseThreshold = 0x7FFF;

struct Channel {
  std::array<uint8, 64> carrier{};     // 6-bit samples
  std::array<uint8, 32> modulation{};  // 3-bit steps
  std::array<uint8, 2> gain{};         // volume, modulation; 0-63
  std::array<uint8, 11> regs{};        // $4080-$408A
  uint32 frequency = 0;                // shift register of the bit-serial multiplier
  uint32 adder = 0;
  uint32 waveLatch = 0;  // 25-bit wave position
  uint32 modAccumulator = 0;
  uint8 multiplier = 0;
  uint8 clock = 0;  // 0-7
  int64 phase = 0;  // signed: the loop below lets it swing negative
  int64 envelopeCounter = 0;
  std::array<int32, 2> envelopeSteps{};
} fdso;

int64 phaseStep = 0;  // derived from the rate and quality
int32 renderPos = 0;  // rendered up to here, in the running quality's units

void StepEnvelopes() {
  if (fdso.regs[kFreqHigh] & kEnvelopesHalted) return;
  for (int i = 0; i < 2; ++i) {
    const uint8 control = fdso.regs[i == 0 ? kVolume : kSweep];
    if (control & kDirectGain) continue;
    if (fdso.envelopeSteps[i] > 0) {
      --fdso.envelopeSteps[i];
      continue;
    }
    if (control & kRising) {
      if (fdso.gain[i] < kMaxGain) ++fdso.gain[i];
    } else if (fdso.gain[i] > 0) {
      --fdso.gain[i];
    }
    fdso.envelopeSteps[i] = control & 0x3F;
  }
}

// One step of the bit-serial multiplier: a new product starts every eight clocks.
void Clock() {
  if (fdso.clock == 0) {
    fdso.frequency = (fdso.regs[kFreqHigh] & 0x0F) << 8 | fdso.regs[kFreqLow];
    fdso.modAccumulator += (fdso.regs[kModHigh] & 0x0F) << 8 | fdso.regs[kModLow];
    if (fdso.regs[kModHigh] & kModulationOff) {
      fdso.multiplier = 0x80;
    } else {
      const int32 t = fdso.modulation[(fdso.modAccumulator >> kModIndexShift) & 31];
      int32 m = 0;
      if (t & 3) m = ((t & 4) ? (t & 3) - 4 : (t & 3)) * fdso.gain[1];
      fdso.multiplier = static_cast<uint8>(std::clamp(2 * m, -128, 127) + 128);
    }
  } else {
    fdso.frequency <<= 1;
    fdso.multiplier >>= 1;
  }
  fdso.adder = (fdso.frequency + fdso.waveLatch) & kWaveLatchMask;
  if (fdso.multiplier & 1) fdso.waveLatch = fdso.adder;
  fdso.clock = (fdso.clock + 1) & 7;
  if (--fdso.envelopeCounter <= 0) {
    fdso.envelopeCounter += 3 * fdso.regs[kEnvSpeed];
    StepEnvelopes();
  }
}

// Advances the phase by one step and returns the output level.
int32 Step() {
  fdso.phase += phaseStep;
  while (fdso.phase > kPhaseThreshold) {
    fdso.phase -= kPhasePerClock;
    Clock();
  }
  const int32 gain = std::min<int32>(fdso.gain[0], kOutputGainCap);
  const int32 g =
      gain * 4 * fdso.carrier[fdso.waveLatch >> kWaveIndexShift] / ((fdso.regs[kMaster] & 3) + 2);
  return g + g / 2;
}

bool OutputHeld() { return fdso.regs[kMaster] & kWaveWritable; }

void RenderLow() {
  const RenderSpan span = CatchUpLowQuality(&renderPos);
  if (span.empty() || OutputHeld()) return;
  for (int32 p = span.from; p < span.to; ++p) AddWave(p, Step() >> 4);
}

void RenderHigh() {
  const RenderSpan span = CatchUpHighQuality(&renderPos);
  if (span.empty() || OutputHeld()) return;
  for (int32 c = span.from; c < span.to; ++c) AddWaveHi(c, Step());
}

void Render() {
  if (FSettings.soundRate == 0) return;
  if (FSettings.soundQuality > 0) {
    RenderHigh();
  } else {
    RenderLow();
  }
}

void FDSSound(int count) {
  RenderLow();
  renderPos = count;
}

void RenderSoundHQ() { RenderHigh(); }

void HQSync(int32 position) { renderPos = position; }

uint8 FDSWaveRead(uint32 A) { return (X.dataBus & 0xC0) | fdso.carrier[A & 0x3F]; }

void FDSWaveWrite(uint32 A, uint8 V) {
  if (fdso.regs[kMaster] & kWaveWritable) fdso.carrier[A & 0x3F] = V & 0x3F;
}

void FDSSWrite(uint32 A, uint8 V) {
  Render();
  const int reg = static_cast<int>(A - 0x4080);
  switch (reg) {
    case kVolume:
    case kSweep:
      if (V & kDirectGain) fdso.gain[reg == kVolume ? 0 : 1] = V & 0x3F;
      break;
    case kModHigh:
      fdso.modAccumulator = 0;
      fdso.regs[kModPosition] = 0;
      break;
    case kModTable:
      fdso.modAccumulator = 0;
      fdso.modulation[fdso.regs[kModPosition] & 31] = V & 7;
      fdso.regs[kModPosition] = (fdso.regs[kModPosition] + 1) & 31;
      break;
    default:
      break;
  }
  fdso.regs[reg] = V;
}

uint8 FDSSRead(uint32 A) {
  switch (A & 0xF) {
    case 0x0:
      return (X.dataBus & 0xC0) | fdso.gain[0];
    case 0x2:
      return (X.dataBus & 0xC0) | fdso.gain[1];
    default:
      return X.dataBus;
  }
}

}  // namespace

SFORMAT FDSSoundStateRegs[] = {
    StateBytes("WAVE", fdso.carrier.data(), 64),
    StateBytes("MWAV", fdso.modulation.data(), 32),
    StateBytes("AMPL", fdso.gain.data(), 2),
    StateBytes("SPSG", fdso.regs.data(), 11),
    StateRow("B60", fdso.frequency),
    StateRow("B66", fdso.adder),
    StateRow("B68", fdso.waveLatch),
    StateRow("B76", fdso.modAccumulator),
    StateRow("B88", fdso.multiplier),
    StateRow("CLOC", fdso.clock),
    // The phase and the envelopes decide when the next clock and the next gain step fall.
    StateRow("PHAS", fdso.phase),
    StateRow("ENVC", fdso.envelopeCounter),
    StateRow("ENS0", fdso.envelopeSteps[0]),
    StateRow("ENS1", fdso.envelopeSteps[1]),
    {},
};

void FDS_ESI() {
  if (FSettings.soundRate == 0) {
    phaseStep = 0;
  } else if (FSettings.soundQuality > 0) {
    phaseStep = kHighQualityStep;
  } else {
    phaseStep = kLowQualityPhaseRate / (int64{FSettings.soundRate} * 16);
  }
  SetReadHandler(0x4040, 0x407F, FDSWaveRead);
  SetWriteHandler(0x4040, 0x407F, FDSWaveWrite);
  SetWriteHandler(0x4080, 0x408A, FDSSWrite);
  SetReadHandler(0x4090, 0x4092, FDSSRead);
}

void FDSSoundReset() {
  fdso = {};
  renderPos = 0;
  GameExpSound.fillLowQuality = FDSSound;
  GameExpSound.fillHighQuality = RenderSoundHQ;
  GameExpSound.syncHighQuality = HQSync;
  GameExpSound.rateChanged = FDS_ESI;
  FDS_ESI();
}
