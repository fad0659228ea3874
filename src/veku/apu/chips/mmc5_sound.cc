/*
 * Turns the MMC5's sound registers into two pulse waves and a raw level, added to the shared wave
 * buffers. Mapper5_SW takes the writes; those that change volume, duty, low period bits, enable
 * bits or the raw level first render up to the present, so that past time keeps the old values.
 * Mapper5_ESI has to run before them, as it picks the renderers they call. The fill slots render
 * the rest of a buffer from the same positions and counters.
 */
#include "veku/apu/chips/mmc5_sound.h"

#include <array>

#include "veku/apu/render.h"
#include "veku/apu/sound.h"
#include "veku/console/veku.h"
#include "veku/state/state.h"

namespace {

constexpr int kRaw = 2;                                   // render position of the raw level
constexpr std::array<int32, 4> kDutyHigh = {1, 2, 4, 6};  // of 8 steps, by duty bits 6-7
constexpr int32 kShortestPeriod = 8;                      // below this (period + 1) a pulse is mute
constexpr uint8 kRawReadMode = 0x40;                      // raw control: the level is not output

struct Sound {
  std::array<uint16, 2> period{};  // 11 bits
  std::array<uint8, 2> control{};  // duty bits 6-7, volume bits 0-3
  uint8 enable = 0;                // $5015 as written
  uint8 running = 0;               // bit 0 pulse 1, bit 1 pulse 2
  uint8 raw = 0;                   // $5011
  uint8 raw_control = 0;           // $5010
  // The renderers' own values, not saved, as for the console's channels.
  std::array<int32, 2> duty_step{};
  std::array<int32, 3> position{};
  std::array<int32, 2> counter{};
} sound;

using PulseRenderer = void (*)(int channel);
using RawRenderer = void (*)();
PulseRenderer sfun = nullptr;  // null while no rate is set
RawRenderer psfun = nullptr;

bool Sounding(int channel) {
  // Period 6 gives 7 and is mute; period 7 gives 8 and sounds.
  return sound.period[channel] + 1 >= kShortestPeriod && (sound.running >> channel & 1);
}

int32 DutyHigh(int channel) { return kDutyHigh[sound.control[channel] >> 6]; }

void Do5SQ(int channel) {
  // The span is taken before the mute test, so a silent channel's position goes through the
  // catch-up too.
  const RenderSpan span = CatchUpLowQuality(&sound.position[channel]);
  if (span.empty() || !Sounding(channel)) return;
  const int32 amplitude = (sound.control[channel] & 15) << 4;
  const int32 high = DutyHigh(channel);
  // The largest period, 2048 << 18 = 2^29, still fits in 32 bits.
  const int32 period = (sound.period[channel] + 1) << 18;
  const int32 step = LowQualityStep();
  int32& counter = sound.counter[channel];
  int32& duty_step = sound.duty_step[channel];
  for (int32 p = span.from; p < span.to; ++p) {
    if (duty_step < high) AddWave(p, amplitude);
    counter -= step;
    // A loop, because one output sample can span several duty steps at high pitch. Adding the
    // period rather than setting it carries the remainder over, which keeps the pitch from
    // drifting.
    while (counter <= 0) {
      counter += period;
      duty_step = (duty_step + 1) & 7;
    }
  }
}

void Do5SQHQ(int channel) {
  const RenderSpan span = CatchUpHighQuality(&sound.position[channel]);
  if (span.empty() || !Sounding(channel)) return;
  const int32 amplitude = (sound.control[channel] & 15) << 8;
  const int32 high = DutyHigh(channel);
  // CPU cycles per duty step: period 253 gives 508, so the eight steps of one wave take 4064
  // cycles.
  const int32 period = (sound.period[channel] + 1) * 2;
  int32& counter = sound.counter[channel];
  int32& duty_step = sound.duty_step[channel];
  for (int32 c = span.from; c < span.to; ++c) {
    if (duty_step < high) AddWaveHi(c, amplitude);
    if (--counter <= 0) {
      counter = period;
      duty_step = (duty_step + 1) & 7;
    }
  }
}

bool RawHeard() { return !(sound.raw_control & kRawReadMode) && sound.raw != 0; }

void Do5PCM() {
  const RenderSpan span = CatchUpLowQuality(&sound.position[kRaw]);
  if (span.empty() || !RawHeard()) return;
  for (int32 p = span.from; p < span.to; ++p) AddWave(p, sound.raw << 1);
}

void Do5PCMHQ() {
  const RenderSpan span = CatchUpHighQuality(&sound.position[kRaw]);
  if (span.empty() || !RawHeard()) return;
  for (int32 c = span.from; c < span.to; ++c) AddWaveHi(c, sound.raw << 5);
}

void MMC5RunSound(int start) {
  Do5SQ(0);
  Do5SQ(1);
  Do5PCM();
  // Only after all three voices have used their old positions may these move to the start of the
  // next buffer.
  sound.position.fill(start);
}

void MMC5RunSoundHQ() {
  Do5SQHQ(0);
  Do5SQHQ(1);
  Do5PCMHQ();
}

// MMC5RunSoundHQ leaves the positions where rendering ended; this moves them for the next buffer.
void MMC5HiSync(int32 position) { sound.position.fill(position); }

void RenderPulse(int channel) {
  // With no rate set nothing is rendered, but Mapper5_SW still stores the register.
  if (sfun) sfun(channel);
}

void RenderRaw() {
  if (psfun) psfun();
}

}  // namespace

SFORMAT MMC5Sound_StateRegs[] = {
    StateRow("SDW0", sound.period[0]),   StateRow("SDW1", sound.period[1]),
    StateRow("SDEV", sound.control),     StateRow("SDEN", sound.enable),
    StateRow("SDRU", sound.running),     StateRow("SDRW", sound.raw),
    StateRow("SDRC", sound.raw_control), {}};

void Mapper5_ESI() {
  if (FSettings.soundRate == 0) {
    sfun = nullptr;
    psfun = nullptr;
  } else if (FSettings.soundQuality < 1) {
    sfun = Do5SQ;
    psfun = Do5PCM;
  } else {
    sfun = Do5SQHQ;
    psfun = Do5PCMHQ;
  }
  // The registers and duty_step are kept, so a rate change does not lose a held note.
  sound.position.fill(0);
  sound.counter.fill(0);
  GameExpSound.syncHighQuality = MMC5HiSync;
  GameExpSound.rateChanged = Mapper5_ESI;
}

void MMC5Sound_Clear() { sound = {}; }

void Mapper5_SW(uint32 A, uint8 V) {
  GameExpSound.fillLowQuality = MMC5RunSound;
  GameExpSound.fillHighQuality = MMC5RunSoundHQ;
  A &= 0x1F;
  switch (A) {
    case 0x00:
    case 0x04:
      // A >> 2 picks the pulse: 0x00-0x03 give 0, 0x04-0x07 give 1.
      RenderPulse(A >> 2);
      sound.control[A >> 2] = V;
      break;
    case 0x02:
    case 0x06:
      RenderPulse(A >> 2);
      sound.period[A >> 2] = static_cast<uint16>((sound.period[A >> 2] & 0x700) | V);
      break;
    case 0x03:
    case 0x07:
      sound.period[A >> 2] = static_cast<uint16>((sound.period[A >> 2] & 0xFF) | (V & 7) << 8);
      sound.running |= 1 << (A >> 2);
      break;
    case 0x10:
      RenderRaw();
      sound.raw_control = V;
      break;
    case 0x11:
      RenderRaw();
      sound.raw = V;
      break;
    case 0x15:
      RenderPulse(0);
      RenderPulse(1);
      // This can only stop a pulse. A set bit starts nothing; starting takes a write to 0x03 or
      // 0x07.
      sound.running &= V;
      sound.enable = V;
      break;
    default:
      break;
  }
}
