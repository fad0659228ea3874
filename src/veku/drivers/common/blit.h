// The video back end of a driver that shows the picture: turns a frame of palette indices (one
// byte per pixel, rows 256 bytes apart) into the pixels of a display, 8-bit paletted or 16-, 24-
// or 32-bit direct colour, scaled by whole factors, with an optional scanline or blend effect
// or through one of the special filters. The configuration is one per process.
#ifndef VEKU_DRIVERS_COMMON_BLIT_H_
#define VEKU_DRIVERS_COMMON_BLIT_H_

#include "veku/types.h"

// Effect bits.
inline constexpr int kBlitScanlines = 1;  // leave the lower half of each enlarged row alone
inline constexpr int kBlitBlend = 2;      // mix each pixel with its left neighbour

// Special filters.
inline constexpr int kFilterNone = 0;
inline constexpr int kFilterHq2x = 1;
inline constexpr int kFilterScale2x = 2;
inline constexpr int kFilterNtsc = 3;
inline constexpr int kFilterHq3x = 4;
inline constexpr int kFilterScale3x = 5;

// NTSC options; any other value is the composite look.
inline constexpr int kNtscSvideo = 1;
inline constexpr int kNtscRgb = 2;
inline constexpr int kNtscMonochrome = 3;

// Sets up a pixel format of 2 to 4 bytes per pixel with its channel masks, the effect bits, a
// special filter and the NTSC option, replacing any earlier configuration. 1 when ready, 0 on
// failure (then the blitter is unconfigured). hq2x and hq3x work through 16-bit pixels, so they
// ignore the effects; their output always has 2 (3) times the frame's size.
int InitBlitToHigh(int bytes_per_pixel, uint32 red_mask, uint32 green_mask, uint32 blue_mask,
                   int effects, int special_filter, int ntsc_option);

// 256 colours of 4 bytes each: red, green, blue and an ignored byte. Call after each set-up
// and whenever the palette changes; does nothing while unconfigured.
void SetPaletteBlitToHigh(uint8* palette);

// Draws width x height frame pixels into the destination (rows pitch bytes apart) as
// configured. Frames larger than a special filter's buffers (256 x 240) draw nothing; so does
// an unconfigured blitter.
void Blit8ToHigh(uint8* source, uint8* destination, int width, int height, int pitch,
                 int horizontal_scale, int vertical_scale);

// 8-bit output: palette indices copied, scaled, or enlarged by Scale2x (Scale3x) when both
// scales are 2 (3). The NTSC filter and the blend effect have no 8-bit form.
void Blit8To8(uint8* source, uint8* destination, int width, int height, int pitch,
              int horizontal_scale, int vertical_scale, int effects, int special_filter);

// Packs dense 0x00RRGGBB pixels into 16 bits: per channel (red, green, blue) the channel's bits
// shifted right then left by the given amounts.
void Blit32to16(uint32* source, uint16* destination, int width, int height, int pitch,
                int* right_shifts, int* left_shifts);

// Writes dense 0x00RRGGBB pixels as blue, green, red bytes.
void Blit32to24(uint32* source, uint8* destination, int width, int height, int pitch);

// Frees every buffer and table of the configuration.
void KillBlitToHigh();

#endif  // VEKU_DRIVERS_COMMON_BLIT_H_
