// The resampler with its windowed-sinc low-pass, the output filter and the optional low-pass.

#include "veku/apu/filters.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "veku/apu/render.h"
#include "veku/apu/sound.h"
#include "veku/console/veku.h"

std::array<int32, kShortFilterTaps> coeffs;
std::array<int32, kLongFilterTaps> sq2coeffs;
uint32 mrindex;
uint32 mrratio;

namespace {

constexpr double kClockNTSC = 1789772.7272;
constexpr double kClockPAL = 1662607.125;
constexpr int64 kClockNTSC16 = 117294545454;  // the clocks x 65536
constexpr int64 kClockPAL16 = 108960620544;

// The cut-off, as a share of the output rate: just under half, so that little above the output's
// Nyquist frequency folds back.
constexpr double kCutOffShare = 0.45;
// Each half of a filter sums to this.
constexpr double kHalfSum = 1 << 19;

// State of the output filters, kept from one frame to the next.
int64 dc_slow;  // SexyFilter's two accumulators
int64 dc_fast;
int64 low_pass;  // SexyFilter2's

// The filters' output rates; any other rate uses the first.
constexpr int32 kFilterRates[] = {44100, 48000, 96000};

}  // namespace

void DesignLowPassHalf(int taps, double clock, double rate, int32* half) {
  // Blackman-windowed sinc, centred between the two middle taps.
  const double cut = kCutOffShare * rate / clock;  // cycles per input sample
  const double centre = (taps - 1) / 2.0;
  std::vector<double> h(taps / 2);
  double sum = 0;
  for (int n = 0; n < taps / 2; ++n) {
    const double t = n - centre;
    const double sinc = std::sin(2 * std::numbers::pi * cut * t) / (std::numbers::pi * t);
    const double phase = 2 * std::numbers::pi * n / (taps - 1);
    const double window = 0.42 - 0.5 * std::cos(phase) + 0.08 * std::cos(2 * phase);
    h[n] = sinc * window;
    sum += h[n];
  }
  for (int n = 0; n < taps / 2; ++n) {
    half[n] = static_cast<int32>(std::lround(h[n] * kHalfSum / sum));
  }
}

void MakeFilters(int32 rate) {
  int32 design_rate = kFilterRates[0];
  for (int32 r : kFilterRates) {
    if (r == rate) design_rate = r;
  }
  const double clock = PAL ? kClockPAL : kClockNTSC;
  const bool long_filter = FSettings.soundQuality == 2;
  const int taps = long_filter ? kLongFilterTaps : kShortFilterTaps;
  mrindex = static_cast<uint32>(taps + 1) << 16;
  mrratio = static_cast<uint32>((PAL ? kClockPAL16 : kClockNTSC16) / rate);
  int32* table = long_filter ? sq2coeffs.data() : coeffs.data();
  DesignLowPassHalf(taps, clock, design_rate, table);
  for (int i = 0; i < taps / 2; ++i) table[taps - 1 - i] = table[i];
}

int32 NeoFilterSound(const int32* in, int32* out, uint32 len, int32* left) {
  const bool long_filter = FSettings.soundQuality == 2;
  const int taps = long_filter ? kLongFilterTaps : kShortFilterTaps;
  const int32* coeff = long_filter ? sq2coeffs.data() : coeffs.data();
  const uint32 limit = (len - 1) << 16;
  int32 count = 0;
  uint32 x = mrindex;
  // The filter reads `taps` entries back from each position; mrindex never starts nearer.
  for (; x < limit && count < kSoundBufferSize; x += mrratio) {
    const uint32 j = x >> 16;
    int64 a = 0;
    int64 b = 0;
    for (int c = 0; c < taps; ++c) {
      a += (int64{in[j - c]} * coeff[c]) >> 6;
      b += (int64{in[j + 1 - c]} * coeff[c]) >> 6;
    }
    const int64 frac = x & 0xFFFF;
    out[count++] = static_cast<int32>((a * (65536 - frac) + b * frac) >> 27);
  }
  // Only a buffer too small for the frame stops early; the positions it cannot hold are dropped.
  while (x < limit) x += mrratio;
  mrindex = x - limit + (static_cast<uint32>(taps) << 16);
  *left = taps + 1;
  if (GameExpSound.mixResampled) GameExpSound.mixResampled(out, count);
  SexyFilter(out, out, count);
  if (FSettings.lowPass) SexyFilter2(out, count);
  return count;
}

void SexyFilter(int32* in, int32* out, int32 n) {
  const int64 mul1 = (94 << 16) / FSettings.soundRate;
  const int64 mul2 = (24 << 16) / FSettings.soundRate;
  int64 vmul = int64{FSettings.soundVolume} * 0x30000 / 400;
  if (FSettings.soundQuality != 0) {
    vmul /= 4;
  } else {
    vmul *= 2;
  }
  for (int32 i = 0; i < n; ++i) {
    const int64 sample = in[i] * vmul;
    dc_slow += ((sample - dc_slow) * mul1) >> 16;
    dc_fast += ((sample - dc_slow - dc_fast) * mul2) >> 16;
    in[i] = 0;
    out[i] =
        static_cast<int32>(std::clamp<int64>((dc_slow - sample + dc_fast) >> 16, -32768, 32767));
  }
}

void SexyFilter2(int32* buf, int32 n) {
  for (int32 i = 0; i < n; ++i) {
    low_pass += ((int64{buf[i]} << 16) - low_pass) >> 3;
    buf[i] = static_cast<int32>(low_pass >> 16);
  }
}
