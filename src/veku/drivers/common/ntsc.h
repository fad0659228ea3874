// A composite-video look for rows of NES palette indices: colour fringes where brightness
// changes, colour bleeding and dot crawl between frames. Every 3 input pixels give 7 output
// pixels; each output pixel is the sum of six precomputed kernel entries.
#ifndef VEKU_DRIVERS_COMMON_NTSC_H_
#define VEKU_DRIVERS_COMMON_NTSC_H_

#include "veku/types.h"

// Picture settings; most run from -1 to +1 with 0 the neutral value.
struct ntsc_setup_t {
  double hue;                         // -1 = -180 degrees, +1 = +180 degrees
  double saturation;                  // -1 = grey, +1 = twice the colour
  double contrast;                    // -1 = half, +1 = one and a half
  double brightness;                  // -1 = dark, +1 = light
  double sharpness;                   // edge enhancement (+) or blurring (-)
  double gamma;                       // -1 = dark, +1 = light
  double resolution;                  // picture resolution
  double artifacts;                   // artifacts of colour changes; -1 removes them
  double fringing;                    // colour fringes of brightness changes; -1 removes them
  double bleed;                       // loss of colour resolution; -1 = least
  int merge_fields;                   // 1 = average the even and odd fields against flicker
  const float* decoder_matrix;        // 6 floats of the RGB decoder; null = the usual one
  unsigned char* palette_out;         // when set, receives the 64 RGB colours computed
  const unsigned char* palette;       // when set, its 64 RGB colours replace the generated ones
  const unsigned char* base_palette;  // the same, applied before the palette above
};

extern const ntsc_setup_t ntsc_composite;
extern const ntsc_setup_t ntsc_svideo;
extern const ntsc_setup_t ntsc_rgb;
extern const ntsc_setup_t ntsc_monochrome;

inline constexpr int kNtscColours = 64;
inline constexpr int kNtscEntriesPerColour = 128;
inline constexpr int kNtscEntriesPerPhase = 42;

// Kernel table: for each colour 128 entries; burst phase b uses the 42 from 42 x b on. An entry
// packs red, green and blue of one filter tap in bits 21-30, 11-20 and 1-10.
struct ntsc_t {
  uint32 table[kNtscColours][kNtscEntriesPerColour];
};

// Output pixels of an input row of in_width pixels (602 for 256).
constexpr int NtscOutWidth(int in_width) { return ((in_width - 1) / 3 + 1) * 7; }

// Fills the table (when not null) for a null setup the composite preset, and sets the output
// form: bytes_per_pixel 2 writes RGB565, 3 or 4 0x00RRGGBB, 0 the raw sums, each in a 32-bit
// word per pixel; row_multiplier output rows for every input row.
void ntsc_init(ntsc_t* table, const ntsc_setup_t* setup, int bytes_per_pixel, int row_multiplier);

// Draws in_height rows of in_width palette indices (rows in_row_width pixels apart; the low 6
// bits of each byte count) starting at burst phase burst_phase (taken modulo 3), output rows
// out_pitch bytes apart.
void ntsc_blit(const ntsc_t* table, const unsigned char* input, long in_row_width, int burst_phase,
               int in_width, int in_height, void* rgb_out, long out_pitch);

#endif  // VEKU_DRIVERS_COMMON_NTSC_H_
