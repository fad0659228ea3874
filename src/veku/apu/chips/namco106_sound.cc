/*
 * Plays up to eight wavetable channels whose samples and registers share one 128-byte RAM. A data
 * write to a channel register renders the sound up to now, updates the cached frequency, length or
 * volume, and then stores the byte. The renderers take those caches but read wave samples, wave
 * start and channel count straight from the RAM, so RAM filled by any other way needs
 * N106_RebuildCache. The low- and high-quality renderers share PlayIndex and vcount in different
 * units, which is why Mapper19_ESI clears both.
 */
#include "veku/apu/chips/namco106_sound.h"

#include <array>

#include "veku/apu/render.h"
#include "veku/apu/sound.h"
#include "veku/console/veku.h"
#include "veku/cpu/memory.h"

uint8 IRAM[kNamcoRamSize] = {};
uint8 dopol = 0;

namespace {

constexpr int kChannels = 8;
constexpr uint8 kRegisterArea = 0x40;  // address bit: the byte is a channel register
constexpr uint8 kAutoIncrement = 0x80;
constexpr uint32 kChannelCount = 0x7F;  // bits 4-6: active channels minus 1
constexpr int32 kVolumeScale = 576716;
constexpr int32 kHalfCyclesPerChannel = 15;

// Cached from the channel registers.
std::array<uint32, kChannels> FreqCache{};    // 18 bits
std::array<uint32, kChannels> LengthCache{};  // samples
std::array<int32, kChannels> EnvCache{};      // volume x kVolumeScale
// The renderers' own values, not saved, as for the console's channels.
std::array<uint32, kChannels> PlayIndex{};  // sample (low quality) or sample << 17 (high)
// The low-quality step can exceed 32 bits for the lowest frequencies.
std::array<int64, kChannels> vcount{};
int32 CVBC = 0;   // high quality: rendered up to this CPU cycle
int32 dwave = 0;  // low quality: rendered up to this output sample

// A byte of 0x30 gives 4 channels, which are 7, 6, 5 and 4: the renderers count down from the
// last.
int ActiveChannels() { return ((IRAM[kChannelCount] >> 4) & 7) + 1; }

uint8 ChannelByte(int w, int offset) { return IRAM[0x40 + 8 * w + offset]; }

bool Audible(int w) { return (ChannelByte(w, 4) & 0xE0) != 0 && EnvCache[w] != 0; }

int32 Sample(int w, uint32 position) {
  // The position counts 4-bit samples and wraps at 256, the whole RAM. Index 5 is the high half of
  // byte 2.
  const uint32 index = (ChannelByte(w, 6) + position) & 0xFF;
  const uint8 byte = IRAM[index >> 1];
  return (index & 1) ? byte >> 4 : byte & 15;
}

void FixCache(uint8 address, uint8 V) {
  // Bits 3-5 pick the channel, so the auto-increment flag in bit 7 of the address does no harm:
  // 0x78 and 0xF8 both give channel 7.
  const int w = (address >> 3) & 7;
  switch (address & 7) {
    case 0:
      FreqCache[w] = (FreqCache[w] & ~0xFFu) | V;
      break;
    case 2:
      FreqCache[w] = (FreqCache[w] & ~0xFF00u) | uint32{V} << 8;
      break;
    case 4:
      FreqCache[w] = (FreqCache[w] & 0xFFFF) | uint32{V & 3u} << 16;
      // Field 0 gives 32 samples, field 7 gives 4.
      LengthCache[w] = (8 - ((V >> 2) & 7)) * 4;
      break;
    case 7:
      EnvCache[w] = (V & 15) * kVolumeScale;
      break;
    default:
      break;
  }
}

// Whole output samples [from, to), 16 steps each.
void DoNamcoSound(const RenderSpan& span) {
  if (span.empty()) return;
  const int n = ActiveChannels();
  for (int w = kChannels - 1; w >= kChannels - n; --w) {
    // A frequency of zero would make per_step zero, and the division by it could not be turned
    // into an integer.
    if (!Audible(w) || FreqCache[w] == 0) continue;
    const uint32 numerator = static_cast<uint32>(FSettings.soundRate) * 32768u;
    const long double per_step =
        static_cast<long double>(FreqCache[w]) * 21477272.0L / (4194304.0L * n * 45.0L);
    // The vcount total that moves the wave by one sample. Frequency 0x10000 with one channel gives
    // a per_step of about 7457; at 48000 Hz inc is then about 210900, or one move in 6.4 steps of
    // 0x8000.
    const auto inc = static_cast<int64>(static_cast<long double>(numerator) / per_step);
    int32 level = (Sample(w, PlayIndex[w]) * EnvCache[w]) >> 19;
    const int32 steps = (span.to - span.from) * 16;
    for (int32 step = 0; step < steps; ++step) {
      if (vcount[w] >= inc) {
        if (++PlayIndex[w] >= LengthCache[w]) PlayIndex[w] = 0;
        vcount[w] -= inc;
        level = (Sample(w, PlayIndex[w]) * EnvCache[w]) >> 19;
      }
      AddWaveSample(span.from + (step >> 4), level);
      vcount[w] += 0x8000;
    }
  }
}

// Each active channel steps once every 15 half cycles per active channel.
void DoNamcoSoundHQ() {
  const RenderSpan span = CatchUpHighQuality(&CVBC);
  if (span.empty()) return;
  const int n = ActiveChannels();
  for (int w = kChannels - 1; w >= kChannels - n; --w) {
    if (!Audible(w)) continue;
    // The length is 0 until register 4 has been cached; the wrap loop below tests for that, as it
    // would otherwise never end.
    const uint32 length = LengthCache[w] << 17;
    int32 level = (Sample(w, PlayIndex[w] >> 17) * EnvCache[w]) >> 16;
    for (int32 half = span.from * 2; half < span.to * 2; ++half) {
      AddWaveHi(half >> 1, level);
      if (vcount[w] == 0) {
        // 17 fraction bits: frequency 0x10000 moves the wave by half a sample.
        PlayIndex[w] += FreqCache[w];
        while (length != 0 && PlayIndex[w] >= length) PlayIndex[w] -= length;
        level = (Sample(w, PlayIndex[w] >> 17) * EnvCache[w]) >> 16;
        // Set and then decremented in the same pass, so the next move comes exactly n * 15 half
        // cycles later: 120, or 60 CPU cycles, with eight channels.
        vcount[w] = n * kHalfCyclesPerChannel;
      }
      --vcount[w];
    }
  }
}

void NamcoSound(int /*leftover*/) {
  DoNamcoSound(CatchUpLowQualitySamples(&dwave));
  // The next buffer starts at sample 0. The leftover is not needed, since this renderer works in
  // whole output samples.
  dwave = 0;
}

void SyncHQ(int32 position) { CVBC = position; }

void RenderToNow() {
  if (FSettings.soundQuality < 1) {
    DoNamcoSound(CatchUpLowQualitySamples(&dwave));
  } else {
    DoNamcoSoundHQ();
  }
  GameExpSound.fillLowQuality = NamcoSound;
  GameExpSound.fillHighQuality = DoNamcoSoundHQ;
  GameExpSound.syncHighQuality = SyncHQ;
}

void AdvanceAddress() {
  // The address wraps within 7 bits and the flag stays: 0xFF becomes 0x80.
  if (dopol & kAutoIncrement) dopol = kAutoIncrement | ((dopol + 1) & 0x7F);
}

void WriteAddress(uint32 /*A*/, uint8 V) { dopol = V; }
void WriteData(uint32 /*A*/, uint8 V) { N106_WriteData(V); }
uint8 ReadData(uint32 /*A*/) { return N106_ReadData(); }

}  // namespace

void N106_WriteData(uint8 V) {
  if (dopol & kRegisterArea) {
    // Must come before the cache and the RAM change, or the time already past would sound with the
    // new value. Without a rate the cache is still kept up.
    if (FSettings.soundRate != 0) RenderToNow();
    FixCache(dopol, V);
  }
  IRAM[dopol & 0x7F] = V;
  AdvanceAddress();
}

uint8 N106_ReadData() {
  const uint8 value = IRAM[dopol & 0x7F];
  AdvanceAddress();
  return value;
}

void N106_RebuildCache() {
  for (uint32 a = 0x40; a < kNamcoRamSize; ++a) FixCache(static_cast<uint8>(a), IRAM[a]);
}

void Mapper19_ESI() {
  GameExpSound.rateChanged = M19SC;
  vcount.fill(0);
  PlayIndex.fill(0);
  CVBC = 0;
  dwave = 0;
}

void M19SC() {
  if (FSettings.soundRate != 0) Mapper19_ESI();
}

void N106_StartSound() {
  // Set even without a rate, so that a rate chosen later still starts the sound.
  GameExpSound.rateChanged = M19SC;
  M19SC();
}

void NSFN106_Init() {
  SetWriteHandler(0xF800, 0xFFFF, WriteAddress);
  SetWriteHandler(0x4800, 0x4FFF, WriteData);
  SetReadHandler(0x4800, 0x4FFF, ReadData);
  Mapper19_ESI();
}
