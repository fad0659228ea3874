// The output filters: the resampler of the high-quality path with its windowed-sinc low-pass, the
// DC-removing output filter both paths end in, and the optional low-pass.
#ifndef VEKU_APU_FILTERS_H_
#define VEKU_APU_FILTERS_H_

#include <array>

#include "veku/types.h"

// Taps of the two resampling filters: 484 for quality 1, 1024 for quality 2.
inline constexpr int kShortFilterTaps = 484;
inline constexpr int kLongFilterTaps = 1024;

// The mirrored coefficients in use. Each half sums to about 2^19.
extern std::array<int32, kShortFilterTaps> coeffs;
extern std::array<int32, kLongFilterTaps> sq2coeffs;
extern uint32 mrindex;  // 16.16 read position in WaveHi
extern uint32 mrratio;  // 16.16 CPU cycles per output sample

// Computes the first half of a symmetric windowed-sinc low-pass of `taps` taps for an input at
// `clock` Hz and an output at `rate` Hz, its centre last, scaled so that the half sums to 2^19.
void DesignLowPassHalf(int taps, double clock, double rate, int32* half);

// Selects the coefficients for a rate (44100, 48000 or 96000; any other rate uses 44100's) on the
// running video system and restarts the resampler.
void MakeFilters(int32 rate);

// Resamples WaveHi[0, len) into out and returns the sample count; *left is the number of entries
// at the end of the input that the next frame still needs.
int32 NeoFilterSound(const int32* in, int32* out, uint32 len, int32* left);
// Scales by the master volume and removes the DC, n samples from in to out; zeroes what it read.
void SexyFilter(int32* in, int32* out, int32 n);
// The optional low-pass, in place.
void SexyFilter2(int32* buf, int32 n);

#endif  // VEKU_APU_FILTERS_H_
