/*
 * Renders three square-wave channels whose registers are written in two steps: Mapper69_SWL
 * selects an index and Mapper69_SWH stores the byte. Before storing, SWH renders the channels that
 * the register affects up to the present, so the old value shapes the sound before the write and
 * the new one the sound after it. Each channel keeps its own position, counter and phase between
 * calls, while the registers live in GameMemBlock.
 */
#include "veku/apu/chips/fme7_sound.h"

#include <array>

#include "veku/apu/render.h"
#include "veku/apu/sound.h"
#include "veku/console/veku.h"
#include "veku/cpu/memory.h"
#include "veku/loaders/ines.h"

uint8 sunindex = 0;

namespace {

constexpr int kRegisterCount = 14;
constexpr int kMixer = 7;   // bit n set: channel n's tone is off (high quality only)
constexpr int kVolume = 8;  // 8-10: channel volumes, bits 0-3
constexpr int32 kLowAmplitude = 6;
constexpr int32 kHighAmplitude = 96;

// What the renderers keep between calls; none of it is saved, as for the console's channels.
struct Channels {
  std::array<int32, 3> position{};
  std::array<int32, 3> phase{};  // 0 or 1
  // The low-quality counter gains (period + 1) << 21, beyond 32 bits for the longest periods.
  std::array<int64, 3> counter{};
} channels;

uint8* Registers() { return GameMemBlock + kOldExtraRam; }

// Twelve bits from a register pair: low byte 0x34 and high byte 0x02 give 0x234, or 564.
int32 Period(int n) { return (Registers()[2 * n + 1] & 15) << 8 | Registers()[2 * n]; }
int32 Volume(int n) { return Registers()[kVolume + n] & 15; }

void SquareLow(int n) {
  const RenderSpan span = CatchUpLowQuality(&channels.position[n]);
  if (span.empty()) return;
  const int32 amplitude = Volume(n) * kLowAmplitude;
  // At volume 0 the counter and phase stand still, unlike in SquareHigh, which keeps them running.
  if (amplitude == 0) return;
  const int64 period = int64{Period(n) + 1} << 21;
  const int32 step = LowQualityStep();
  int64& counter = channels.counter[n];
  int32& phase = channels.phase[n];
  for (int32 p = span.from; p < span.to; ++p) {
    if (phase) AddWave(p, amplitude);
    counter -= step;
    // A loop, because one step can span several short periods, each flipping the phase.
    while (counter <= 0) {
      counter += period;
      phase ^= 1;
    }
  }
}

void SquareHigh(int n) {
  const RenderSpan span = CatchUpHighQuality(&channels.position[n]);
  if (span.empty() || (Registers()[kMixer] >> n & 1)) return;
  const int32 amplitude = Volume(n) * kHighAmplitude;
  const int64 period = int64{Period(n) + 1} * 16;
  int64& counter = channels.counter[n];
  int32& phase = channels.phase[n];
  for (int32 c = span.from; c < span.to; ++c) {
    if (phase) AddWaveHi(c, amplitude);
    // Counts down to 1 before flipping, so each half-wave lasts exactly period steps: 16 for a
    // register period of 0.
    if (counter >= 2) {
      --counter;
    } else {
      phase ^= 1;
      counter = period;
    }
  }
}

void Render(int n) {
  if (FSettings.soundQuality < 1) {
    SquareLow(n);
  } else {
    SquareHigh(n);
  }
}

void AYSound(int start) {
  // The channels must be finished before their positions move to start, or the rest of the span
  // would be lost.
  for (int n = 0; n < 3; ++n) SquareLow(n);
  channels.position.fill(start);
}

void AYSoundHQ() {
  for (int n = 0; n < 3; ++n) SquareHigh(n);
}

void AYHiSync(int32 position) { channels.position.fill(position); }

}  // namespace

void Mapper69_ESI() {
  GameExpSound.rateChanged = Mapper69_ESI;
  GameExpSound.syncHighQuality = AYHiSync;
  // Also runs on a rate change, since the counter's units differ between the two qualities.
  channels = {};
}

void Mapper69_SWL(uint32 /*A*/, uint8 V) { sunindex = V % kRegisterCount; }

void Mapper69_SWH(uint32 /*A*/, uint8 V) {
  // The fill slots are set here, on a data write, not in Mapper69_ESI.
  GameExpSound.fillLowQuality = AYSound;
  GameExpSound.fillHighQuality = AYSoundHQ;
  const uint8 index = sunindex % kRegisterCount;
  if (FSettings.soundRate != 0) {
    switch (index) {
      case 0:
      case 1:
      case 8:
        Render(0);
        break;
      case 2:
      case 3:
      case 9:
        Render(1);
        break;
      case 4:
      case 5:
      case 10:
        Render(2);
        break;
      // The mixer byte holds a bit for each channel, so all three are caught up first.
      case kMixer:
        for (int n = 0; n < 3; ++n) Render(n);
        break;
      default:
        break;
    }
  }
  // Comes last, because the renderers read these registers live.
  Registers()[index] = V;
}

void NSFAY_Init() {
  sunindex = 0;
  SetWriteHandler(0xC000, 0xDFFF, Mapper69_SWL);
  SetWriteHandler(0xE000, 0xFFFF, Mapper69_SWH);
  Mapper69_ESI();
}
