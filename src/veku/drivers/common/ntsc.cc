#include "veku/drivers/common/ntsc.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

// The signal model: each input pixel is 8 samples of composite video, a colour cycle is 12
// samples, and successive rows start the carrier 4 samples later (three burst phases). A
// pixel's colour is modulated on the carrier as YIQ; the decoder recovers luma with a windowed
// low-pass and chroma with a Gaussian one. What the luma filter lets through of the carrier
// (artifacts) and what the chroma demodulator picks up of luma edges (fringing) are the two
// cross-talk terms. Everything is linear, so the contribution of one pixel at one position to
// one output pixel is precomputed per colour: a kernel entry.

const ntsc_setup_t ntsc_composite = {0, 0, 0, 0,       0,       0,       0,      0,
                                     0, 0, 1, nullptr, nullptr, nullptr, nullptr};
const ntsc_setup_t ntsc_svideo = {0,  0, 0, 0,       0.2,     0,       0.2,    -1,
                                  -1, 0, 1, nullptr, nullptr, nullptr, nullptr};
const ntsc_setup_t ntsc_rgb = {0,  0,  0, 0,       0.2,     0,       0.7,    -1,
                               -1, -1, 1, nullptr, nullptr, nullptr, nullptr};
const ntsc_setup_t ntsc_monochrome = {0,    -1, 0, 0,       0.2,     0,       0.2,    -0.2,
                                      -0.2, -1, 1, nullptr, nullptr, nullptr, nullptr};

namespace {

constexpr int kSamplesPerPixel = 8;
constexpr int kSamplesPerCycle = 12;
constexpr int kPhaseStep = 4;  // samples the carrier moves on from one row to the next
constexpr int kPhases = 3;
constexpr int kGroupPixels = 3;
constexpr int kGroupOutputs = 7;
constexpr int kGroupSamples = kGroupPixels * kSamplesPerPixel;  // two colour cycles
constexpr int kWindowSamples = 2 * kGroupSamples;  // the six pixels an output group sees
constexpr int kTaps = 2 * kGroupOutputs;           // 7 outputs in the newer group, 7 in the older
constexpr int kFilterReach = 12;                   // samples either side of an output
constexpr uint8 kBlack = 0x0F;

// The clamp's bias: 512 in each 10-bit channel, so that 0-255 reads as valid.
constexpr uint32 kBias = 0x40100400;

constexpr double kLowLevel[4] = {-0.12, 0.0, 0.31, 0.72};
constexpr double kHighLevel[4] = {0.40, 0.68, 1.0, 1.0};
constexpr float kDefaultDecoder[6] = {0.956f, 0.621f, -0.272f, -0.647f, -1.105f, 1.702f};
constexpr double kDefaultHueShift = -15.0;  // degrees, for the generated palette

int output_depth = 32;
int output_multiplier = 2;

using Vec3 = std::array<double, 3>;
using Mat3 = std::array<Vec3, 3>;

Vec3 Apply(const Mat3& m, const Vec3& v) {
  Vec3 r{};
  for (int i = 0; i < 3; ++i) r[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
  return r;
}

Mat3 Invert(const Mat3& m) {
  const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                     m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                     m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  Mat3 r{};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      const int a = (j + 1) % 3, b = (j + 2) % 3, c = (i + 1) % 3, d = (i + 2) % 3;
      r[i][j] = (m[a][c] * m[b][d] - m[a][d] * m[b][c]) / det;
    }
  }
  return r;
}

Mat3 Decoder(const float* six) {
  return {{{1, six[0], six[1]}, {1, six[2], six[3]}, {1, six[4], six[5]}}};
}

void RequireNumber(double v) {
  if (std::isnan(v)) {
    std::fprintf(stderr, "ntsc: filter kernel is not a number\n");
    std::abort();
  }
}

double Sinc(double x) {
  if (std::abs(x) < 1e-9) return 1.0;
  const double px = std::numbers::pi * x;
  return std::sin(px) / px;
}

// Windowed low-pass of cut-off `cutoff` cycles per sample at distance t samples, unnormalised.
double LowPass(double cutoff, double t) {
  if (std::abs(t) >= kFilterReach) return 0;
  const double window = 0.5 * (1 + std::cos(std::numbers::pi * t / kFilterReach));
  return Sinc(2 * cutoff * t) * window;
}

double Gauss(double sigma, double t) {
  if (std::abs(t) >= kFilterReach) return 0;
  return std::exp(-t * t / (2 * sigma * sigma));
}

// The luma and chroma filters as weights per window sample, normalised for each output.
struct Filters {
  double luma[kGroupOutputs][kWindowSamples];
  double chroma[kGroupOutputs][kWindowSamples];
  double luma_lag[2 * kFilterReach + 1];  // the luma filter between samples, for the fringes
};

void init_filters(Filters& f, const ntsc_setup_t& s) {
  constexpr double kCarrier = 1.0 / kSamplesPerCycle;
  const double cutoff = kCarrier * (0.7 + 0.5 * s.resolution);
  const double sharp = s.sharpness;
  // Least bleed decodes colour through the luma filter itself, so that colour edges stay where
  // brightness edges are; more bleed mixes in a wide Gaussian.
  constexpr double kBleedSigma = 4.0;
  const double bleed = std::clamp((s.bleed + 1) / 2, 0.0, 1.0);
  // Sharpening adds what a filter of half the bandwidth takes away; blurring removes it.
  auto luma = [&](double t) {
    return (1 + sharp) * LowPass(cutoff, t) - sharp * LowPass(cutoff / 2, t) * 0.5;
  };
  for (int j = 0; j < kGroupOutputs; ++j) {
    const double x =
        kGroupSamples / 2.0 + (j + 0.5) * static_cast<double>(kGroupSamples) / kGroupOutputs;
    double luma_sum = 0, chroma_sum = 0;
    for (int n = 0; n < kWindowSamples; ++n) {
      const double t = x - (n + 0.5);
      f.luma[j][n] = luma(t);
      f.chroma[j][n] = Gauss(kBleedSigma, t);
      luma_sum += f.luma[j][n];
      chroma_sum += f.chroma[j][n];
    }
    for (int n = 0; n < kWindowSamples; ++n) {
      f.luma[j][n] /= luma_sum;
      f.chroma[j][n] = (1 - bleed) * f.luma[j][n] + bleed * f.chroma[j][n] / chroma_sum;
      RequireNumber(f.luma[j][n]);
      RequireNumber(f.chroma[j][n]);
    }
  }
  double lag_sum = 0;
  for (int d = -kFilterReach; d <= kFilterReach; ++d) lag_sum += luma(d);
  for (int d = -kFilterReach; d <= kFilterReach; ++d) {
    f.luma_lag[d + kFilterReach] = luma(d) / lag_sum;
    RequireNumber(f.luma_lag[d + kFilterReach]);
  }
}

// The colour as the console generates it: a square wave between two levels.
Vec3 GeneratedYiq(int c) {
  const int level = c >> 4, hue = c & 15;
  const double low = kLowLevel[level], high = kHighLevel[level];
  if (hue == 0) return {high, 0, 0};
  if (hue == 13) return {low, 0, 0};
  if (hue >= 14) return {0, 0, 0};
  auto p = [](int k) { return -std::cos(k * std::numbers::pi / 6); };
  const double amplitude = (high - low) / 2;
  return {(high + low) / 2, p(hue) * amplitude, p(hue + 3) * amplitude};
}

double Gamma(double v, double factor) { return v > 0 ? std::pow(v, 1 + factor) : v; }

int Round(double v) { return static_cast<int>(std::lround(v)); }

// Kernel values before rounding: [phase][position in group][tap][channel].
using Kernel = std::array<std::array<std::array<Vec3, kTaps>, kGroupPixels>, kPhases>;

// One pixel of modulation colour yiq: its contributions to the outputs of the two groups.
void ExpandColour(const Filters& f, const Vec3& yiq, double artifacts, double fringing,
                  double chroma_gain, const Mat3& to_rgb, Kernel& k) {
  for (int phase = 0; phase < kPhases; ++phase) {
    double cosine[kWindowSamples], sine[kWindowSamples];
    for (int n = 0; n < kWindowSamples; ++n) {
      const double angle = 2 * std::numbers::pi * (n + kPhaseStep * phase) / kSamplesPerCycle;
      cosine[n] = std::cos(angle);
      sine[n] = std::sin(angle);
    }
    for (int q = 0; q < kGroupPixels; ++q) {
      for (int tap = 0; tap < kTaps; ++tap) {
        const int j = tap % kGroupOutputs;
        // Taps 0-6 serve the pixel as part of the newer group, 7-13 as part of the older one.
        const int first = (tap < kGroupOutputs ? kGroupSamples : 0) + q * kSamplesPerPixel;
        double y = 0, i = 0, qq = 0;
        for (int n = first; n < first + kSamplesPerPixel; ++n) {
          const double carrier = yiq[1] * cosine[n] + yiq[2] * sine[n];
          y += f.luma[j][n] * (yiq[0] + artifacts * carrier);
          i += f.chroma[j][n] * yiq[1];
          qq += f.chroma[j][n] * yiq[2];
        }
        // Fringes: the luma step minus its low-passed self, demodulated as if it were chroma.
        if (fringing != 0) {
          for (int n = 0; n < kWindowSamples; ++n) {
            double smoothed = 0;
            for (int m = first; m < first + kSamplesPerPixel; ++m) {
              const int d = n - m;
              if (d >= -kFilterReach && d <= kFilterReach) smoothed += f.luma_lag[d + kFilterReach];
            }
            const double inside = n >= first && n < first + kSamplesPerPixel ? 1.0 : 0.0;
            const double edge = fringing * yiq[0] * (inside - smoothed);
            i += f.chroma[j][n] * 2 * cosine[n] * edge;
            qq += f.chroma[j][n] * 2 * sine[n] * edge;
          }
        }
        const Vec3 rgb = Apply(to_rgb, {y, chroma_gain * i, chroma_gain * qq});
        for (int ch = 0; ch < 3; ++ch) k[phase][q][tap][ch] = rgb[ch] * 255;
      }
    }
  }
}

uint32 Pack(int r, int g, int b) {
  return (static_cast<uint32>(r) << 21) + (static_cast<uint32>(g) << 11) +
         (static_cast<uint32>(b) << 1);
}

// Rounds the kernel into the table. For every output the six entries of a solid area must sum
// to the colour itself plus the bias; the difference, rounding included, goes into the entry of
// the newer group's first pixel, the one entry of each output's sum that is never shared.
void StoreColour(const Kernel& k, const std::array<int, 3>& target, uint32* entries) {
  for (int phase = 0; phase < kPhases; ++phase) {
    int rounded[kGroupPixels][kTaps][3];
    for (int q = 0; q < kGroupPixels; ++q) {
      for (int tap = 0; tap < kTaps; ++tap) {
        for (int ch = 0; ch < 3; ++ch) rounded[q][tap][ch] = Round(k[phase][q][tap][ch]);
      }
    }
    for (int j = 0; j < kGroupOutputs; ++j) {
      for (int ch = 0; ch < 3; ++ch) {
        int sum = 0;
        for (int q = 0; q < kGroupPixels; ++q) sum += rounded[q][j][ch] + rounded[q][j + 7][ch];
        rounded[0][j][ch] += target[ch] - sum;
      }
    }
    uint32* out = entries + phase * kNtscEntriesPerPhase;
    for (int q = 0; q < kGroupPixels; ++q) {
      for (int tap = 0; tap < kTaps; ++tap) {
        uint32 v = Pack(rounded[q][tap][0], rounded[q][tap][1], rounded[q][tap][2]);
        if (q == 0 && tap < kGroupOutputs) v += kBias;
        out[q * kTaps + tap] = v;
      }
    }
  }
}

uint32 Clamp(uint32 sum) {
  uint32 sub = (sum >> 9) & 0x300C03;
  uint32 clamp = 0x20280A02 - sub;
  sum |= clamp;
  clamp -= sub;
  sum &= clamp;
  return sum;
}

void Store(unsigned char* p, uint32 v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
  p[2] = static_cast<unsigned char>(v >> 16);
  p[3] = static_cast<unsigned char>(v >> 24);
}

bool Write(unsigned char* p, uint32 s) {
  switch (output_depth) {
    case 16:
      Store(p, ((s >> 13) & 0xF800) | ((s >> 8) & 0x07E0) | ((s >> 4) & 0x001F));
      return true;
    case 24:
    case 32:
      Store(p, ((s >> 5) & 0xFF0000) | ((s >> 3) & 0xFF00) | ((s >> 1) & 0xFF));
      return true;
    case 0:
      Store(p, s);
      return true;
    default:
      return false;
  }
}

}  // namespace

void ntsc_init(ntsc_t* table, const ntsc_setup_t* setup, int bytes_per_pixel, int row_multiplier) {
  output_depth = 8 * bytes_per_pixel;
  output_multiplier = row_multiplier;
  const ntsc_setup_t& s = setup ? *setup : ntsc_composite;

  Filters filters;
  init_filters(filters, s);
  const double artifacts = std::max(0.0, s.artifacts + 1);
  const double fringing = std::max(0.0, s.fringing + 1);
  const bool merge = s.merge_fields || (s.artifacts <= -1 && s.fringing <= -1);
  const double contrast = 1 + s.contrast / 2;
  const double brightness = s.brightness / 2;
  const bool generated = !s.palette && !s.base_palette;
  const double g = -s.gamma / 2 + (generated ? 0.1333 : 0.0);
  const double gamma = std::copysign(std::pow(std::abs(g), 0.73), g);
  const double saturation = std::max(0.0, s.saturation + 1);
  const double hue_degrees =
      s.hue * 180 + (!s.decoder_matrix && generated ? kDefaultHueShift : 0.0);
  const double hue = hue_degrees * std::numbers::pi / 180;
  const Mat3 generator = Decoder(s.decoder_matrix ? s.decoder_matrix : kDefaultDecoder);
  // The decoder of the kernels is the usual matrix, its inverse the modulator; saturation acts
  // as the decoder's chroma gain, so that it also colours or greys the fringes.
  const Mat3 to_rgb = Decoder(kDefaultDecoder);
  const Mat3 to_yiq = Invert(to_rgb);

  for (int c = 0; c < kNtscColours; ++c) {
    Vec3 yiq = GeneratedYiq(c);
    const double i = yiq[1], q = yiq[2];
    yiq[1] = (i * std::cos(hue) + q * std::sin(hue)) * saturation;
    yiq[2] = (q * std::cos(hue) - i * std::sin(hue)) * saturation;
    Vec3 rgb = Apply(generator, yiq);
    for (const unsigned char* given : {s.base_palette, s.palette}) {
      if (given) {
        for (int ch = 0; ch < 3; ++ch) rgb[ch] = given[3 * c + ch] / 255.0;
      }
    }
    std::array<int, 3> target{};
    for (int ch = 0; ch < 3; ++ch) {
      // Colours outside the display's range are brought inside before they are modulated, so
      // that the solid-area correction stays small and never tints an edge.
      rgb[ch] = std::clamp(Gamma(rgb[ch] * contrast + brightness, gamma), 0.0, 1.0);
      target[ch] = Round(rgb[ch] * 255);
      if (s.palette_out) s.palette_out[3 * c + ch] = static_cast<unsigned char>(target[ch]);
    }
    if (!table) continue;
    Vec3 modulated = Apply(to_yiq, rgb);
    if (saturation > 0) {
      modulated[1] /= saturation;
      modulated[2] /= saturation;
    } else {
      modulated[1] = modulated[2] = 0;
    }
    Kernel kernel{};
    ExpandColour(filters, modulated, artifacts, fringing, saturation, to_rgb, kernel);
    if (merge) {
      // Each phase takes the mean of itself and the next, as two successive fields would show.
      const Kernel plain = kernel;
      for (int phase = 0; phase < kPhases; ++phase) {
        for (int p = 0; p < kGroupPixels; ++p) {
          for (int tap = 0; tap < kTaps; ++tap) {
            for (int ch = 0; ch < 3; ++ch) {
              kernel[phase][p][tap][ch] =
                  (plain[phase][p][tap][ch] + plain[(phase + 1) % kPhases][p][tap][ch]) / 2;
            }
          }
        }
      }
    }
    StoreColour(kernel, target, table->table[c]);
  }
}

void ntsc_blit(const ntsc_t* table, const unsigned char* input, long in_row_width, int burst_phase,
               int in_width, int in_height, void* rgb_out, long out_pitch) {
  if (!table || in_width < 1) return;
  const int chunks = (in_width - 1) / kGroupPixels;
  int phase = ((burst_phase % kPhases) + kPhases) % kPhases;
  auto* out_row = static_cast<unsigned char*>(rgb_out);
  for (int row = 0; row < in_height; ++row) {
    const uint32* base = &table->table[0][0] + phase * kNtscEntriesPerPhase;
    auto entry = [&](uint8 colour, int q, int tap) {
      return base[colour * kNtscEntriesPerColour + q * kTaps + tap];
    };
    for (int rep = 0; rep < output_multiplier; ++rep) {
      unsigned char* out = out_row;
      uint8 older[kGroupPixels] = {kBlack, kBlack, static_cast<uint8>(input[0] & 0x3F)};
      auto emit = [&](const uint8(&newer)[kGroupPixels]) {
        for (int j = 0; j < kGroupOutputs; ++j) {
          uint32 sum = 0;
          for (int q = 0; q < kGroupPixels; ++q) {
            sum += entry(older[q], q, j + kGroupOutputs) + entry(newer[q], q, j);
          }
          if (Write(out, Clamp(sum))) out += 4;
        }
        std::copy(std::begin(newer), std::end(newer), std::begin(older));
      };
      for (int k = 0; k < chunks; ++k) {
        const unsigned char* in = input + 1 + kGroupPixels * k;
        const uint8 newer[kGroupPixels] = {static_cast<uint8>(in[0] & 0x3F),
                                           static_cast<uint8>(in[1] & 0x3F),
                                           static_cast<uint8>(in[2] & 0x3F)};
        emit(newer);
      }
      const uint8 black[kGroupPixels] = {kBlack, kBlack, kBlack};
      emit(black);
      out_row += out_pitch;
    }
    input += in_row_width;
    phase = (phase + 1) % kPhases;
  }
}
