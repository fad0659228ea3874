/*
 * Turns frames of 8-bit palette indices into 16-, 24- or 32-bit pixels for a display, optionally
 * enlarged, blended, with scanlines or through a special filter. InitBlitToHigh allocates what the
 * chosen path needs, SetPaletteBlitToHigh then fills the colour table, and Blit8ToHigh draws
 * frames with it until KillBlitToHigh releases everything. That order matters, because a new table
 * is all zeros until a palette is set. The calls share the single `config`, so one set-up is
 * active at a time. The hq filters go from indices through RGB565 to 32-bit pixels, while the
 * Scale filters enlarge the indices first and colour them afterwards.
 */
#include "veku/drivers/common/blit.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <new>

#include "veku/drivers/common/hqx.h"
#include "veku/drivers/common/ntsc.h"
#include "veku/drivers/common/scale.h"

namespace {

// Frame buffer limits of the special filters, in source pixels.
constexpr int kFrameRowBytes = 256;
constexpr int kMaxWidth = 256;
constexpr int kMaxHeight = 240;
constexpr size_t kPaletteColours = 256;
constexpr size_t kPairColours = 65536;
// Multiplied by the bytes per pixel in AllocateNtsc: a 4-byte display gets 263,168 * 4 = 1,052,672
// bytes, the bound DrawNtsc checks against.
constexpr size_t kNtscBlitPixels = 256 * 257 * 4;

// Gives null instead of throwing when memory runs out, so callers have to test the result or have
// a path that works without the buffer.
template <typename T>
std::unique_ptr<T[]> Allocate(size_t count) {
  return std::unique_ptr<T[]>(new (std::nothrow) T[count]());  // zeroed
}

// The buffers present select the path in Blit8ToHigh: specbuf means hq, specbuf8bpp means Scale2x
// or Scale3x, and ntsc_kernels allows the NTSC filter. A null palettetranslate means that no
// set-up is active and nothing is drawn. The buffers are owned here, so assigning a fresh
// Configuration frees them.
struct Configuration {
  // With an hq filter this is 2, the depth of the filter's input, while backBpp holds a 2- or
  // 3-byte display's own depth.
  int bpp = 0;      // bytes per output pixel in effect
  int silt = 0;     // special filter in effect
  int highefx = 0;  // effect bits in effect
  uint32 cbm[3] = {};
  std::unique_ptr<uint32[]> palettetranslate;
  size_t palette_entries = 0;
  std::unique_ptr<uint8[]> specbuf;        // hq input, RGB565
  std::unique_ptr<uint32[]> specbuf32bpp;  // hq output for a 16- or 24-bit display
  int backBpp = 0;
  int backshiftr[3] = {}, backshiftl[3] = {};
  std::unique_ptr<uint8[]> specbuf8bpp;  // Scale2x/Scale3x intermediate of palette indices
  std::unique_ptr<ntsc_t> ntsc_kernels;
  std::unique_ptr<uint32[]> ntscblit;
  size_t ntscblit_bytes = 0;
  int hq_factor = 0;  // the factor whose tables this configuration built
};

Configuration config;
uint8 burst_phase = 0;  // flipped at every NTSC blit, so that the dot pattern crawls

bool IsHq(int filter) { return filter == kFilterHq2x || filter == kFilterHq3x; }
int ScaleFactor(int filter) { return filter == kFilterScale2x ? 2 : 3; }
int HqFactor(int filter) { return filter == kFilterHq3x ? 3 : 2; }

// Left shift: the mask's lowest set bit, -1 when empty. Right shift: 8 minus its width, negative
// for masks wider than 8 bits.
void CalculateShift(const uint32 masks[3], int right[3], int left[3]) {
  for (int i = 0; i < 3; ++i) {
    // For the green mask 0x07E0 the lowest set bit is 5 and the width is 6, so left is 5 and right
    // is 2. Counting the bits gives the width just for masks without gaps.
    left[i] = masks[i] ? std::countr_zero(masks[i]) : -1;
    right[i] = 8 - std::popcount(masks[i]);
  }
}

// Moves a channel's bits into place without shifting by a negative or oversized amount: an
// empty mask takes nothing and a mask wider than the channel shifts it further left.
uint32 Place(uint32 bits, int right, int left) {
  if (left < 0 || left > 31) return 0;
  // With right 2 and left 5, a green of 0xFF becomes 0x3F << 5 = 0x07E0. A 10-bit mask has right
  // -2 and takes the next line, which moves the channel up by 2 more.
  if (right >= 0) return right > 31 ? 0 : (bits >> right) << left;
  return -right > 31 ? 0 : (bits << -right) << left;
}

struct Rgb {
  uint32 r, g, b;
};

Rgb PaletteColour(const uint8* palette, uint32 index) {
  // Palette entries are four bytes apart; the fourth is not used.
  const uint8* p = palette + 4 * index;
  return {p[0], p[1], p[2]};
}

// A colour in the display's format: 16-bit formats keep the top bits of each channel.
uint32 Pack(const Rgb& c, const int right[3], const int left[3], bool sixteen) {
  if (sixteen) {
    return Place(c.r, right[0], left[0]) | Place(c.g, right[1], left[1]) |
           Place(c.b, right[2], left[2]);
  }
  // Deeper formats take each channel's 8 bits whole, so `right` plays no part here.
  return Place(c.r, 0, left[0]) | Place(c.g, 0, left[1]) | Place(c.b, 0, left[2]);
}

template <int kBytes>
void PutPixel(uint8* p, uint32 v) {
  // Bytes go out one by one, lowest first, so the result depends neither on the host's byte order
  // nor on the alignment of the destination.
  for (int i = 0; i < kBytes; ++i) p[i] = static_cast<uint8>(v >> (8 * i));
}

// The one row loop: every source pixel written xscale times, every row yscale times; with
// scanlines only the first yscale - yscale / 2 copies of a row are written and the rest skipped.
// colour(pixel, left neighbour) gives the value to store; the left neighbour of a row's first
// pixel is 0.
template <int kBytes, typename Colour>
void DrawRows(const uint8* source, int source_pitch, uint8* destination, int pitch, int width,
              int height, int xscale, int yscale, bool scanlines, Colour colour) {
  // With scanlines, a yscale of 2 writes 1 row and skips 1, and 3 writes 2 and skips 1; at 1
  // nothing is skipped. Skipped rows keep what the destination held before.
  const int written = scanlines ? yscale - yscale / 2 : yscale;
  for (int y = 0; y < height; ++y) {
    const uint8* row = source + static_cast<ptrdiff_t>(y) * source_pitch;
    for (int copy = 0; copy < yscale; ++copy) {
      if (copy < written) {
        uint8* out = destination;
        uint8 left = 0;
        for (int x = 0; x < width; ++x) {
          const uint32 v = colour(row[x], left);
          left = row[x];
          for (int k = 0; k < xscale; ++k, out += kBytes) PutPixel<kBytes>(out, v);
        }
      }
      // Advances for skipped copies too, which keeps the following rows in their places.
      destination += pitch;
    }
  }
}

// 16-bit output at one to one: one pair entry for every two pixels, the last odd pixel alone.
void DrawPairs(const uint8* source, int source_pitch, uint8* destination, int pitch, int width,
               int height, const uint32* table) {
  for (int y = 0; y < height; ++y) {
    const uint8* row = source + static_cast<ptrdiff_t>(y) * source_pitch;
    uint8* out = destination + static_cast<ptrdiff_t>(y) * pitch;
    int x = 0;
    // The left pixel is the low byte of the index and the low half of the entry, so the 4-byte
    // write puts it first. A width of 5 gives two such writes and one of 2 bytes. The table must
    // have the full 65536 entries.
    for (; x + 1 < width; x += 2, out += 4) PutPixel<4>(out, table[row[x] | (row[x + 1] << 8)]);
    // The index has 0 as its right neighbour; that half of the entry is cut off by the 2-byte
    // write.
    if (x < width) PutPixel<2>(out, table[row[x]]);
  }
}

// One to one through the colour table at the configured depth.
void DrawPlain(const uint8* source, int source_pitch, uint8* destination, int pitch, int width,
               int height, int xscale, int yscale, bool scanlines) {
  const uint32* table = config.palettetranslate.get();
  // This also works on the 16-bit pair table: entry c holds colour c in its low half, and
  // PutPixel<2> stores no more than that.
  auto lookup = [table](uint8 c, uint8) { return table[c]; };
  switch (config.bpp) {
    case 2:
      if (xscale == 1 && yscale == 1 && !scanlines) {
        DrawPairs(source, source_pitch, destination, pitch, width, height, table);
      } else {
        DrawRows<2>(source, source_pitch, destination, pitch, width, height, xscale, yscale,
                    scanlines, lookup);
      }
      break;
    case 3:
      DrawRows<3>(source, source_pitch, destination, pitch, width, height, xscale, yscale,
                  scanlines, lookup);
      break;
    case 4:
      DrawRows<4>(source, source_pitch, destination, pitch, width, height, xscale, yscale,
                  scanlines, lookup);
      break;
    default:
      break;
  }
}

void DrawBlended(const uint8* source, uint8* destination, int pitch, int width, int height,
                 int xscale, int yscale, bool scanlines) {
  const uint32* table = config.palettetranslate.get();
  // The left neighbour is the high byte of the index, matching the layout SetPaletteBlitToHigh
  // fills for kBlitBlend. It needs 65536 entries at any depth.
  auto blend = [table](uint8 c, uint8 left) { return table[(left << 8) | c]; };
  switch (config.bpp) {
    case 2:
      DrawRows<2>(source, kFrameRowBytes, destination, pitch, width, height, xscale, yscale,
                  scanlines, blend);
      break;
    case 3:
      DrawRows<3>(source, kFrameRowBytes, destination, pitch, width, height, xscale, yscale,
                  scanlines, blend);
      break;
    case 4:
      DrawRows<4>(source, kFrameRowBytes, destination, pitch, width, height, xscale, yscale,
                  scanlines, blend);
      break;
    default:
      break;
  }
}

// The composite look at 32 bits: every frame row becomes two filtered rows in the NTSC buffer,
// which are copied row by row, shifted one row down and by xscale pixels to the left. The row
// that would fall past the destination is dropped; sizes the buffer cannot hold draw nothing.
void DrawNtsc(const uint8* source, uint8* destination, int pitch, int width, int height, int xscale,
              int yscale) {
  // Flips before the size check, so even a call that draws nothing advances the phase.
  burst_phase ^= 1;
  const size_t row_bytes = size_t{4} * static_cast<size_t>(width) * static_cast<size_t>(xscale);
  const size_t filtered_rows = size_t{2} * static_cast<size_t>(height);
  const size_t out_rows = static_cast<size_t>(height) * static_cast<size_t>(yscale);
  // The last filtered row counts with the filter's full output width, which need not equal
  // row_bytes. The subtraction relies on a height of at least 1, which Blit8ToHigh ensures.
  const size_t written =
      (filtered_rows - 1) * row_bytes + size_t{4} * static_cast<size_t>(NtscOutWidth(width));
  const size_t offset = size_t{4} * static_cast<size_t>(xscale);
  // The last copy reads filtered row out_rows - 2, starting `offset` bytes in. For 256 by 240 at
  // scale 2 that is 478 * 2048 + 8 + 2048 = 981,000 bytes, which fits a 32-bit display's buffer.
  const size_t read = out_rows >= 2 ? (out_rows - 2) * row_bytes + offset + row_bytes : 0;
  if (std::max(written, read) > config.ntscblit_bytes) return;
  auto* filtered = reinterpret_cast<uint8*>(config.ntscblit.get());
  ntsc_blit(config.ntsc_kernels.get(), source, kFrameRowBytes, burst_phase, width, height, filtered,
            static_cast<long>(row_bytes));
  // Starts at 1 because destination row r shows filtered row r - 1; row 0 of the destination is
  // left untouched.
  for (size_t r = 1; r < out_rows; ++r) {
    std::memcpy(destination + r * static_cast<size_t>(pitch),
                filtered + (r - 1) * row_bytes + offset, row_bytes);
  }
}

// Has to run while config.cbm still holds the display's masks, since the shifts back to the
// display are taken from them; InitBlitToHigh replaces the masks with RGB565 afterwards.
bool AllocateHq(int bpp, int filter) {
  const int factor = HqFactor(filter);
  if (bpp == 2 || bpp == 3) {
    config.backBpp = bpp;
    CalculateShift(config.cbm, config.backshiftr, config.backshiftl);
    if (bpp == 2) {
      // Red sits at bits 16 to 23 there, so its shift includes the way down: for RGB565 it is 3 +
      // 16 = 19, and 0xFF0000 >> 19 is 0x1F, which goes to bit 11.
      config.backshiftr[0] += 16;  // the source pixel is 0x00RRGGBB
      config.backshiftr[1] += 8;
    }
    // The filters produce 32-bit pixels, so shallower displays need this buffer to convert from. A
    // 4-byte display is written directly and leaves it null, which is how RunHq tells the two
    // apart.
    config.specbuf32bpp =
        Allocate<uint32>(size_t{kMaxWidth} * factor * kMaxHeight * static_cast<size_t>(factor));
    if (!config.specbuf32bpp) return false;
  }
  if (!(factor == 3 ? hq3x_InitLUTs() : hq2x_InitLUTs())) return false;
  // Recorded as soon as the tables exist, so that KillBlitToHigh frees them even if the next
  // allocation fails.
  config.hq_factor = factor;
  config.specbuf = Allocate<uint8>(size_t{2} * kMaxWidth * kMaxHeight);
  return config.specbuf != nullptr;
}

// Failure here is not reported: without kernels Blit8ToHigh draws the plain picture. An option
// that matches no preset gets the composite one.
void AllocateNtsc(int bpp, int option) {
  const ntsc_setup_t* preset = option == kNtscSvideo       ? &ntsc_svideo
                               : option == kNtscRgb        ? &ntsc_rgb
                               : option == kNtscMonochrome ? &ntsc_monochrome
                                                           : &ntsc_composite;
  config.ntsc_kernels.reset(new (std::nothrow) ntsc_t());
  if (!config.ntsc_kernels) return;
  ntsc_init(config.ntsc_kernels.get(), preset, bpp, 2);
  config.ntscblit_bytes = static_cast<size_t>(bpp) * kNtscBlitPixels;
  config.ntscblit = Allocate<uint32>(config.ntscblit_bytes / 4);
  // Without its buffer the filter cannot run: the plain path takes over.
  if (!config.ntscblit) {
    config.ntsc_kernels.reset();
    config.ntscblit_bytes = 0;
  }
}

// Expects the RGB565 frame in specbuf with rows packed at 2 * width bytes, as Blit8ToHigh leaves
// it. The filter output is packed the same way, out_width * 4 bytes a row, which the two
// conversion routines rely on.
void RunHq(uint8* destination, int pitch, int width, int height) {
  const int factor = HqFactor(config.silt);
  auto run = config.silt == kFilterHq3x ? hq3x_32 : hq2x_32;
  if (!config.specbuf32bpp) {
    run(config.specbuf.get(), destination, width, height, pitch);
    return;
  }
  const int out_width = width * factor, out_height = height * factor;
  run(config.specbuf.get(), reinterpret_cast<unsigned char*>(config.specbuf32bpp.get()), width,
      height, out_width * 4);
  if (config.backBpp == 2) {
    Blit32to16(config.specbuf32bpp.get(), reinterpret_cast<uint16*>(destination), out_width,
               out_height, pitch, config.backshiftr, config.backshiftl);
  } else {
    Blit32to24(config.specbuf32bpp.get(), destination, out_width, out_height, pitch);
  }
}

}  // namespace

int InitBlitToHigh(int bytes_per_pixel, uint32 red_mask, uint32 green_mask, uint32 blue_mask,
                   int effects, int special_filter, int ntsc_option) {
  // Releases the previous set-up first, so even a refused depth leaves none active.
  KillBlitToHigh();
  if (bytes_per_pixel < 2 || bytes_per_pixel > 4) return 0;
  config.cbm[0] = red_mask;
  config.cbm[1] = green_mask;
  config.cbm[2] = blue_mask;
  int entries_bpp = bytes_per_pixel;
  int blend = effects & kBlitBlend;
  // The order matters: AllocateHq needs the display's depth and masks, and after it the table is
  // switched to RGB565, the filter's input format. Effects are dropped for these filters.
  if (IsHq(special_filter)) {
    if (!AllocateHq(bytes_per_pixel, special_filter)) {
      KillBlitToHigh();
      return 0;
    }
    config.silt = special_filter;
    config.bpp = entries_bpp = 2;
    config.highefx = blend = 0;
    config.cbm[0] = 0xF800;
    config.cbm[1] = 0x07E0;
    config.cbm[2] = 0x001F;
  } else {
    if (special_filter == kFilterNtsc) AllocateNtsc(bytes_per_pixel, ntsc_option);
    if (special_filter == kFilterScale2x || special_filter == kFilterScale3x) {
      const size_t side = static_cast<size_t>(ScaleFactor(special_filter));
      // Room for the largest enlarged frame, 768 * 720 indices for Scale3x. The result is not
      // checked here: without this buffer Blit8ToHigh takes its ordinary scaling path.
      config.specbuf8bpp = Allocate<uint8>(side * kMaxWidth * side * kMaxHeight);
    }
    config.silt = special_filter;
    config.bpp = bytes_per_pixel;
    config.highefx = effects;
  }
  // Two-byte output looks up pixels in pairs and blending looks up a pixel with its left
  // neighbour; both need 256 * 256 entries. Otherwise one entry per colour is enough.
  config.palette_entries = entries_bpp == 2 || blend ? kPairColours : kPaletteColours;
  config.palettetranslate = Allocate<uint32>(config.palette_entries);
  if (!config.palettetranslate) {
    KillBlitToHigh();
    return 0;
  }
  return 1;
}

void SetPaletteBlitToHigh(uint8* palette) {
  // Does nothing before a successful InitBlitToHigh. It has to be called again after each one,
  // because the new table starts as zeros.
  if (!config.palettetranslate || config.bpp < 2 || config.bpp > 4) return;
  int right[3], left[3];
  CalculateShift(config.cbm, right, left);
  const bool sixteen = config.bpp == 2;
  uint32* table = config.palettetranslate.get();
  if (config.highefx & kBlitBlend) {
    for (uint32 p = 0; p < kPaletteColours; ++p) {
      const Rgb before = PaletteColour(palette, p);
      for (uint32 c = 0; c < kPaletteColours; ++c) {
        const Rgb now = PaletteColour(palette, c);
        // The pixel keeps most of its own colour: with 200 now and 100 before, red and green give
        // 180 and blue, weighted 90 to 10, gives 190.
        const Rgb mixed = {std::min<uint32>(255, (80 * now.r + 20 * before.r) / 100),
                           std::min<uint32>(255, (80 * now.g + 20 * before.g) / 100),
                           std::min<uint32>(255, (90 * now.b + 10 * before.b) / 100)};
        table[(p << 8) | c] = Pack(mixed, right, left, sixteen);
      }
    }
  } else if (sixteen) {
    for (uint32 i = 0; i < kPairColours; ++i) {
      // Low half for the left pixel, high half for the right: entry 0x0201 holds colour 1 followed
      // by colour 2, the order DrawPairs writes them in.
      table[i] = Pack(PaletteColour(palette, i & 0xFF), right, left, true) |
                 (Pack(PaletteColour(palette, i >> 8), right, left, true) << 16);
    }
  } else {
    for (uint32 c = 0; c < kPaletteColours; ++c) {
      table[c] = Pack(PaletteColour(palette, c), right, left, false);
    }
  }
}

void Blit8ToHigh(uint8* source, uint8* destination, int width, int height, int pitch,
                 int horizontal_scale, int vertical_scale) {
  if (!config.palettetranslate || width < 1 || height < 1) return;
  if (config.specbuf8bpp) {
    // The intermediate buffer is sized for 256 by 240 source pixels; a larger frame is dropped
    // rather than written past its end.
    if (width > kMaxWidth || height > kMaxHeight) return;
    const int f = ScaleFactor(config.silt);
    // The rows stay a fixed 256 * f bytes apart whatever the width, and the drawing below must
    // read them with the same pitch.
    Blit8To8(source, config.specbuf8bpp.get(), width, height, kFrameRowBytes * f, horizontal_scale,
             vertical_scale, 0, config.silt);
    // The intermediate image goes through the table as it stands, effects or not.
    if (config.bpp == 2) {
      DrawPairs(config.specbuf8bpp.get(), kFrameRowBytes * f, destination, pitch, width * f,
                height * f, config.palettetranslate.get());
    } else {
      DrawPlain(config.specbuf8bpp.get(), kFrameRowBytes * f, destination, pitch, width * f,
                height * f, 1, 1, false);
    }
    return;
  }
  uint8* out = destination;
  int out_pitch = pitch;
  // For hq the frame is first drawn one to one into specbuf, packed at 2 bytes a pixel; the filter
  // does the enlarging, so the requested scales are replaced by 1.
  const bool hq = config.specbuf != nullptr;
  if (hq) {
    if (width > kMaxWidth || height > kMaxHeight) return;
    out = config.specbuf.get();
    out_pitch = 2 * width;
    horizontal_scale = vertical_scale = 1;
  }
  const bool scanlines = config.highefx & kBlitScanlines;
  // The order sets the precedence: blending wins over the NTSC filter, and so does an unscaled
  // picture without scanlines. The NTSC filter runs for 4-byte displays alone and ignores
  // scanlines; other depths get plain scaling.
  if (config.highefx & kBlitBlend) {
    DrawBlended(source, out, out_pitch, width, height, horizontal_scale, vertical_scale, scanlines);
  } else if (horizontal_scale == 1 && vertical_scale == 1 && !scanlines) {
    DrawPlain(source, kFrameRowBytes, out, out_pitch, width, height, 1, 1, false);
  } else if (config.bpp == 4 && config.ntsc_kernels) {
    DrawNtsc(source, destination, pitch, width, height, horizontal_scale, vertical_scale);
    return;
  } else {
    DrawPlain(source, kFrameRowBytes, out, out_pitch, width, height, horizontal_scale,
              vertical_scale, scanlines);
  }
  if (hq) RunHq(destination, pitch, width, height);
}

void Blit8To8(uint8* source, uint8* destination, int width, int height, int pitch,
              int horizontal_scale, int vertical_scale, int effects, int special_filter) {
  // The NTSC filter has no 8-bit form, so nothing is drawn for it.
  if (width < 1 || height < 1 || special_filter == kFilterNtsc) return;
  if (special_filter == kFilterScale2x || special_filter == kFilterScale3x) {
    const int f = ScaleFactor(special_filter);
    // These filters enlarge by exactly their own factor; any other scale draws nothing. The next
    // check asks the scaler whether it accepts this size.
    if (horizontal_scale != f || vertical_scale != f) return;
    const unsigned w = static_cast<unsigned>(width), h = static_cast<unsigned>(height);
    if (scale_precondition(static_cast<unsigned>(f), 1, w, h) != 0) return;
    scale(static_cast<unsigned>(f), destination, static_cast<unsigned>(pitch), source,
          kFrameRowBytes, 1, w, h);
    return;
  }
  // Rows can be copied whole here: at a vertical scale of 1 scanlines would skip nothing anyway.
  if (horizontal_scale == 1 && vertical_scale == 1) {
    for (int y = 0; y < height; ++y) {
      std::memcpy(destination + static_cast<ptrdiff_t>(y) * pitch,
                  source + static_cast<ptrdiff_t>(y) * kFrameRowBytes, static_cast<size_t>(width));
    }
    return;
  }
  DrawRows<1>(source, kFrameRowBytes, destination, pitch, width, height, horizontal_scale,
              vertical_scale, effects & kBlitScanlines, [](uint8 c, uint8) { return c; });
}

void Blit32to16(uint32* source, uint16* destination, int width, int height, int pitch,
                int* right_shifts, int* left_shifts) {
  // `pitch` counts bytes, so rows are stepped through a byte pointer. The source has no pitch of
  // its own and is read as one unbroken run of width * height pixels.
  auto* out_row = reinterpret_cast<uint8*>(destination);
  for (int y = 0; y < height; ++y, out_row += pitch) {
    uint8* out = out_row;
    for (int x = 0; x < width; ++x, out += 2) {
      const uint32 v = *source++;
      // The channels are masked out but not moved down first, so the right shifts must already
      // contain the 16 for red and 8 for green that AllocateHq adds.
      PutPixel<2>(out, Place(v & 0xFF, right_shifts[2], left_shifts[2]) |
                           Place(v & 0xFF00, right_shifts[1], left_shifts[1]) |
                           Place(v & 0xFF0000, right_shifts[0], left_shifts[0]));
    }
  }
}

void Blit32to24(uint32* source, uint8* destination, int width, int height, int pitch) {
  for (int y = 0; y < height; ++y, destination += pitch) {
    uint8* out = destination;
    // The low three bytes are stored and the top byte of each source pixel is dropped.
    for (int x = 0; x < width; ++x, out += 3) PutPixel<3>(out, *source++);
  }
}

void KillBlitToHigh() {
  // The filter tables are not owned by `config`, so they are released while hq_factor still tells
  // which ones were built; the reset below clears it.
  if (config.hq_factor == 3) hq3x_Kill();
  if (config.hq_factor == 2) hq2x_Kill();
  const int bpp = config.bpp, silt = config.silt, highefx = config.highefx;
  // Frees the buffers. With palettetranslate null, Blit8ToHigh and SetPaletteBlitToHigh do nothing
  // until the next set-up, even though the depth restored below looks valid.
  config = {};
  // What the last configuration was stays readable until the next set-up.
  config.bpp = bpp;
  config.silt = silt;
  config.highefx = highefx;
}
