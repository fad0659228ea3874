/*
 * Mixes two pulses and a sawtooth into the sound unit's buffers, either per 1/16 output sample
 * (low quality) or per CPU cycle (high quality). VRC6_ESI has to run first: it hooks the fill
 * functions into GameExpSound and picks the renderer set. After that a register write runs its
 * channel's renderer up to the present and then stores the byte, and the fill functions render
 * what is left. The renderers read the registers straight from GameMemBlock and share their
 * positions and counters through voices.
 */
#include "veku/apu/chips/vrc6_sound.h"

#include <array>

#include "veku/apu/render.h"
#include "veku/apu/sound.h"
#include "veku/console/veku.h"
#include "veku/cpu/memory.h"
#include "veku/loaders/ines.h"

namespace {

constexpr int kPulse1 = 0;
constexpr int kPulse2 = 1;
constexpr int kSaw = 2;
constexpr uint32 kFirstRegister = 8;  // board byte of pulse 1's first register; 4 per channel

constexpr uint8 kEnable = 0x80;    // third register
constexpr uint8 kConstant = 0x80;  // pulse first register: the level without the duty cycle
// Low quality adds sixteen times per output sample and high quality once per cycle, so 16 x 12 =
// 192 gives both the same sum per entry. At full level the high-quality channels reach 2880 + 2880
// + 5952 = 11712, which stays inside the low 16 bits of a WaveHi entry.
constexpr int32 kLowAmplitude = 12;
constexpr int32 kHighAmplitude = 192;
constexpr int kSawSteps = 6;  // the accumulator restarts after this step

// What the renderers keep between calls; none of it is saved, as for the console's channels.
struct Voices {
  std::array<int32, 3> position{};   // rendered up to here, per channel
  std::array<int32, 3> counter{};    // period counters
  std::array<int32, 2> duty_step{};  // 0-15
  // The saw, kept apart for each quality.
  int32 low_counter = 0;
  int32 low_accumulator = 0;
  int32 low_step = 0;
  int32 high_accumulator = 0;
  int32 high_step = 0;
} voices;

using Renderer = void (*)();
std::array<Renderer, 3> renderers{};  // null while no rate is set

const uint8* Registers(int channel) {
  return GameMemBlock + kOldMapperBytes + kFirstRegister + 4 * channel;
}

// The 12-bit period plus one, so 1-4096 and never 0; a zero reload would keep the low-quality
// while loops from ending. Bytes 0xFF and 0x81 give 0x1FF + 1 = 512.
int32 Period(const uint8* r) { return ((r[2] & 0x0F) << 8 | r[1]) + 1; }

// Seven clocks make one ramp: six additions, then a restart. Rate 42 climbs to 252, which is level
// 31; rate 43 reaches 258, whose level wraps to 0 in SawLevel's five bits.
void ClockSaw(int32* accumulator, int32* step, uint8 rate) {
  if (*step == kSawSteps) {
    *accumulator = 0;
    *step = 0;
  } else {
    ++*step;
    *accumulator += rate & 0x3F;
  }
}

int32 SawLevel(int32 accumulator) { return (accumulator >> 3) & 31; }

template <int kChannel>
void PulseLow() {
  const RenderSpan span = CatchUpLowQuality(&voices.position[kChannel]);
  if (span.empty()) return;
  const uint8* r = Registers(kChannel);
  // The position has already moved on, so a disabled stretch is skipped for good while the counter
  // and duty step hold.
  if (!(r[2] & kEnable)) return;
  const int32 amplitude = (r[0] & 15) * kLowAmplitude;
  if (r[0] & kConstant) {
    for (int32 p = span.from; p < span.to; ++p) AddWave(p, amplitude);
    return;
  }
  const int32 duty = (r[0] >> 4) & 7;
  // In LowQualityStep's units of 2^-17 cycle. The longest period gives 4096 << 17 = 2^29, and the
  // saw's extra doubling 2^30, so both fit an int32.
  const int32 period = Period(r) << 17;
  const int32 step = LowQualityStep();
  int32& counter = voices.counter[kChannel];
  int32& duty_step = voices.duty_step[kChannel];
  for (int32 p = span.from; p < span.to; ++p) {
    if (duty < duty_step) AddWave(p, amplitude);
    counter -= step;
    while (counter <= 0) {
      counter += period;
      duty_step = (duty_step + 1) & 15;
    }
  }
}

template <int kChannel>
void PulseHigh() {
  const RenderSpan span = CatchUpHighQuality(&voices.position[kChannel]);
  if (span.empty()) return;
  const uint8* r = Registers(kChannel);
  if (!(r[2] & kEnable)) return;
  const int32 amplitude = (r[0] & 15) * kHighAmplitude;
  if (r[0] & kConstant) {
    for (int32 c = span.from; c < span.to; ++c) AddWaveHi(c, amplitude);
    return;
  }
  const int32 duty = (r[0] >> 4) & 7;
  const int32 period = Period(r);
  int32& counter = voices.counter[kChannel];
  int32& duty_step = voices.duty_step[kChannel];
  for (int32 c = span.from; c < span.to; ++c) {
    if (duty < duty_step) AddWaveHi(c, amplitude);
    if (--counter <= 0) {
      counter = period;
      duty_step = (duty_step + 1) & 15;
    }
  }
}

void SawLow() {
  const RenderSpan span = CatchUpLowQuality(&voices.position[kSaw]);
  if (span.empty()) return;
  const uint8* r = Registers(kSaw);
  if (!(r[2] & kEnable)) return;
  const int32 period = Period(r) << 18;  // two CPU cycles per clock
  const int32 step = LowQualityStep();
  for (int32 p = span.from; p < span.to; ++p) {
    voices.low_counter -= step;
    while (voices.low_counter <= 0) {
      voices.low_counter += period;
      ClockSaw(&voices.low_accumulator, &voices.low_step, r[0]);
    }
    AddWave(p, SawLevel(voices.low_accumulator) * kLowAmplitude);
  }
}

void SawHigh() {
  const RenderSpan span = CatchUpHighQuality(&voices.position[kSaw]);
  if (span.empty()) return;
  const uint8* r = Registers(kSaw);
  if (!(r[2] & kEnable)) return;
  const int32 period = Period(r) * 2;
  int32& counter = voices.counter[kSaw];
  for (int32 c = span.from; c < span.to; ++c) {
    AddWaveHi(c, SawLevel(voices.high_accumulator) * kHighAmplitude);
    if (--counter <= 0) {
      counter = period;
      ClockSaw(&voices.high_accumulator, &voices.high_step, r[0]);
    }
  }
}

void FillLowQuality(int start) {
  PulseLow<kPulse1>();
  PulseLow<kPulse2>();
  SawLow();
  // Comes after the rendering, which still needs the old positions to know what is left of the
  // frame.
  voices.position.fill(start);
}

void FillHighQuality() {
  PulseHigh<kPulse1>();
  PulseHigh<kPulse2>();
  SawHigh();
}

void SyncHighQuality(int32 position) { voices.position.fill(position); }

}  // namespace

void VRC6_ESI() {
  GameExpSound.fillLowQuality = FillLowQuality;
  GameExpSound.fillHighQuality = FillHighQuality;
  GameExpSound.syncHighQuality = SyncHighQuality;
  GameExpSound.rateChanged = VRC6_ESI;
  // Positions and counters have different units in each quality, so values from before a change
  // would be meaningless.
  voices = {};
  if (FSettings.soundRate == 0) {
    renderers = {};
  } else if (FSettings.soundQuality < 1) {
    renderers = {PulseLow<kPulse1>, PulseLow<kPulse2>, SawLow};
  } else {
    renderers = {PulseHigh<kPulse1>, PulseHigh<kPulse2>, SawHigh};
  }
}

void VRC6SW(uint32 A, uint8 V) {
  int channel;
  switch (A & 0xF003) {
    case 0x9000:
    case 0x9001:
    case 0x9002:
      channel = kPulse1;
      break;
    case 0xA000:
    case 0xA001:
    case 0xA002:
      channel = kPulse2;
      break;
    case 0xB000:
    case 0xB001:
    case 0xB002:
      channel = kSaw;
      break;
    default:
      return;
  }
  // The old register value still applies to the time before this write, so the renderer must run
  // before the store. With no rate set the pointer is null and the byte is only stored.
  if (renderers[channel]) renderers[channel]();
  GameMemBlock[kOldMapperBytes + kFirstRegister + 4 * channel + (A & 3)] = V;
}

void NSFVRC6_Init() {
  VRC6_ESI();
  SetWriteHandler(0x8000, 0xBFFF, VRC6SW);
}
