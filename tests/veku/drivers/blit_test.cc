/*
 * Checks the blitter against pixel values the tests work out themselves, and checks that it stays
 * inside its buffer. A Frame supplies palette indices at a 256-byte stride, Configure chooses
 * format, effects and filter and then loads the test palette, and the blit writes to a Destination
 * whose guard bytes reveal stray or missing writes. Packed turns a test colour into the expected
 * pixel. The blitter keeps its configuration between calls, so TearDown releases it, and tests
 * that blit twice without configuring again rely on what the first blit left.
 */
#include "veku/drivers/common/blit.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "veku/drivers/common/ntsc.h"

namespace {

constexpr uint8 kGuard = 0xC3;
constexpr size_t kGuardBytes = 64;

// bpp counts bytes, not bits, for one pixel; it also sets the stride in Destination.
struct Format {
  int bpp;
  uint32 red, green, blue;
};
constexpr Format k565{2, 0xF800, 0x07E0, 0x001F};
constexpr Format k24{3, 0xFF0000, 0x00FF00, 0x0000FF};
constexpr Format k32{4, 0xFF0000, 0x00FF00, 0x0000FF};

struct Rgb {
  uint32 r, g, b;
};

// Colour i of the test palette.
Rgb Colour(int i) {
  // The channels run differently, so swapped ones show up: index 100 gives 100, 155 and 300 & 0xFF
  // = 44.
  return {static_cast<uint32>(i), static_cast<uint32>(255 - i),
          static_cast<uint32>((i * 3) & 0xFF)};
}

std::array<uint8, 1024> Palette() {
  std::array<uint8, 1024> p{};
  for (int i = 0; i < 256; ++i) {
    const Rgb c = Colour(i);
    p[4 * i] = static_cast<uint8>(c.r);
    p[4 * i + 1] = static_cast<uint8>(c.g);
    p[4 * i + 2] = static_cast<uint8>(c.b);
    // The fourth byte is not part of a colour; this nonzero filler would show in the pixel
    // comparisons if the blitter let it through.
    p[4 * i + 3] = 0x77;
  }
  return p;
}

uint32 Packed(const Format& f, const Rgb& c) {
  // The low bits are dropped: (33, 222, 99) becomes (4 << 11) | (55 << 5) | 12 = 0x26EC.
  if (f.bpp == 2) return ((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3);
  return (c.r << 16) | (c.g << 8) | c.b;
}

// The frame as the core leaves it: rows 256 bytes apart.
struct Frame {
  int width, height;
  std::vector<uint8> bytes;
  explicit Frame(int w, int h, uint8 fill = 0) : width(w), height(h), bytes(256 * 240, fill) {}
  uint8& At(int x, int y) { return bytes[y * 256 + x]; }
};

// A destination of exactly rows x pitch bytes with guards on both sides.
struct Destination {
  int pitch, rows, bpp;
  std::vector<uint8> bytes;
  // pitch and rows are declared before bytes and so are set first; the buffer's size depends on
  // both. extra adds padding bytes to the end of each row.
  Destination(int width, int r, int b, int extra = 0)
      : pitch(width * b + extra),
        rows(r),
        bpp(b),
        bytes(static_cast<size_t>(pitch * rows) + 2 * kGuardBytes, kGuard) {}
  uint8* data() { return bytes.data() + kGuardBytes; }
  bool GuardsIntact() const {
    for (size_t i = 0; i < kGuardBytes; ++i) {
      if (bytes[i] != kGuard || bytes[bytes.size() - 1 - i] != kGuard) return false;
    }
    return true;
  }
  // Puts the pixel together with its lowest byte first, the order of a little-endian store, so 2,
  // 3 and 4 byte pixels share one path.
  uint32 Pixel(int x, int y) const {
    uint32 v = 0;
    const size_t at = kGuardBytes + static_cast<size_t>(y * pitch + x * bpp);
    for (int i = 0; i < bpp; ++i) v |= uint32{bytes[at + static_cast<size_t>(i)]} << (8 * i);
    return v;
  }
  // Covers the padding as well as the pixels. It compares with kGuard, so a colour whose bytes are
  // all 0xC3 would look like an unwritten row.
  bool Untouched(int y) const {
    for (int i = 0; i < pitch; ++i) {
      if (bytes[kGuardBytes + static_cast<size_t>(y * pitch + i)] != kGuard) return false;
    }
    return true;
  }
};

class BlitTest : public testing::Test {
 protected:
  void TearDown() override { KillBlitToHigh(); }
  bool Configure(const Format& f, int effects, int filter, int option = 0) {
    if (!InitBlitToHigh(f.bpp, f.red, f.green, f.blue, effects, filter, option)) return false;
    std::array<uint8, 1024> palette = Palette();
    // The palette follows the format: set without a configuration, it is ignored.
    SetPaletteBlitToHigh(palette.data());
    return true;
  }
};

// Zero means the filter has no size of its own and the output follows xs and ys.
int FilterFactor(int filter) {
  switch (filter) {
    case kFilterHq2x:
    case kFilterScale2x:
      return 2;
    case kFilterHq3x:
    case kFilterScale3x:
      return 3;
    default:
      return 0;
  }
}

// NTSC output needs 4-byte pixels and no blending, and a 1x1 blit without scanlines also takes the
// plain path. The one-colour test uses this to choose which image to expect.
bool TakesNtscPath(const Format& f, int effects, int filter, int xs, int ys) {
  return filter == kFilterNtsc && f.bpp == 4 && !(effects & kBlitBlend) &&
         !(xs == 1 && ys == 1 && !(effects & kBlitScanlines));
}

TEST_F(BlitTest, StaysInsideExactSizeDestinations) {
  for (const Format& f : {k565, k24, k32}) {
    for (int filter = 0; filter <= 5; ++filter) {
      for (int effects = 0; effects <= 3; ++effects) {
        for (const auto& [xs, ys] :
             {std::pair{1, 1}, std::pair{2, 2}, std::pair{3, 3}, std::pair{2, 1}}) {
          // The odd width leaves one pixel over when 16-bit output is handled in pairs.
          for (int width : {16, 15}) {
            ASSERT_TRUE(Configure(f, effects, filter));
            Frame frame(width, 8);
            for (int y = 0; y < 8; ++y) {
              for (int x = 0; x < width; ++x) frame.At(x, y) = static_cast<uint8>(x * 9 + y * 5);
            }
            const int factor = FilterFactor(filter);
            // A filter with its own factor writes at that factor whatever the scale arguments say:
            // width 15 under hq3x needs 45 by 24 pixels even at 1x1.
            const int out_w = factor ? width * factor : width * xs;
            const int out_h = factor ? 8 * factor : 8 * ys;
            Destination dst(out_w, out_h, f.bpp);
            Blit8ToHigh(frame.bytes.data(), dst.data(), width, 8, dst.pitch, xs, ys);
            EXPECT_TRUE(dst.GuardsIntact())
                << "bpp " << f.bpp << " filter " << filter << " effects " << effects << " scale "
                << xs << "x" << ys << " width " << width;
          }
        }
      }
    }
  }
}

TEST_F(BlitTest, OneColourStaysExactThroughEveryFilter) {
  constexpr int kIndex = 0x21;
  for (const Format& f : {k565, k24, k32}) {
    for (int filter = 0; filter <= 5; ++filter) {
      for (int effects = 0; effects <= 3; ++effects) {
        const int factor = FilterFactor(filter);
        const bool scale = filter == kFilterScale2x || filter == kFilterScale3x;
        if (scale && (effects & kBlitBlend)) continue;  // see ScaleWithBlendReadsTheBlendTable
        const int xs = factor ? factor : 2, ys = xs;
        ASSERT_TRUE(Configure(f, effects, filter));
        Frame frame(32, 8, kIndex);
        Destination dst(32 * xs, 8 * ys, f.bpp);
        Blit8ToHigh(frame.bytes.data(), dst.data(), 32, 8, dst.pitch, xs, ys);
        const std::string what = "bpp " + std::to_string(f.bpp) + " filter " +
                                 std::to_string(filter) + " effects " + std::to_string(effects);
        Rgb colour = Colour(kIndex);
        const bool hq = filter == kFilterHq2x || filter == kFilterHq3x;
        // (33, 222, 99) becomes (32, 220, 96), a loss that shows in the 24- and 32-bit formats.
        if (hq) colour = {colour.r & 0xF8, colour.g & 0xFC, colour.b & 0xF8};  // through RGB565
        const bool ntsc = TakesNtscPath(f, effects, filter, xs, ys);
        if (ntsc) {
          // The NTSC path draws from its own 64-colour palette, not the test's. Passing null for
          // the kernels makes ntsc_init fill just the palette, three bytes to a colour.
          std::array<unsigned char, 192> ntsc_palette{};
          ntsc_setup_t setup = ntsc_composite;
          setup.palette_out = ntsc_palette.data();
          ntsc_init(nullptr, &setup, 4, 2);
          colour = {ntsc_palette[3 * kIndex], ntsc_palette[3 * kIndex + 1],
                    ntsc_palette[3 * kIndex + 2]};
        }
        const uint32 expected = Packed(f, colour);
        const bool blend = (effects & kBlitBlend) && !hq && !factor;
        const bool scanlines = (effects & kBlitScanlines) && !hq && !factor && !ntsc;
        for (int y = ntsc ? 1 : 0; y < dst.rows; ++y) {
          if (scanlines && y % 2 == 1) {
            EXPECT_TRUE(dst.Untouched(y)) << what << " row " << y;
            continue;
          }
          // A blended row starts against colour 0, so its first source pixel, xs wide here, is
          // skipped. The NTSC picture is compared away from its edges: of 64 columns, 24 to 39.
          const int first = ntsc ? 24 : blend ? xs : 0;
          const int last = ntsc ? 32 * xs - 24 : 32 * xs;
          for (int x = first; x < last; ++x) {
            ASSERT_EQ(dst.Pixel(x, y), expected) << what << " at " << x << "," << y;
          }
        }
      }
    }
  }
}

TEST_F(BlitTest, BlendMixesWithTheLeftNeighbour) {
  ASSERT_TRUE(Configure(k32, kBlitBlend, kFilterNone));
  Frame frame(4, 1);
  frame.At(0, 0) = 10;
  frame.At(1, 0) = 200;
  frame.At(2, 0) = 200;
  frame.At(3, 0) = 0;
  Destination dst(4, 1, 4);
  Blit8ToHigh(frame.bytes.data(), dst.data(), 4, 1, dst.pitch, 1, 1);
  // Red and green weigh 80 to 20, blue 90 to 10. For 200 after 10, (200, 55, 88) and (10, 245, 30)
  // give (162, 93, 82).
  auto mix = [](int c, int p) {
    const Rgb a = Colour(c), b = Colour(p);
    return Packed(k32, {(80 * a.r + 20 * b.r) / 100, (80 * a.g + 20 * b.g) / 100,
                        (90 * a.b + 10 * b.b) / 100});
  };
  EXPECT_EQ(dst.Pixel(0, 0), mix(10, 0));  // the first pixel of a row meets colour 0
  EXPECT_EQ(dst.Pixel(1, 0), mix(200, 10));
  EXPECT_EQ(dst.Pixel(2, 0), Packed(k32, Colour(200)));
  EXPECT_EQ(dst.Pixel(3, 0), mix(0, 200));
}

TEST_F(BlitTest, ScanlinesLeaveTheLowerRowsAlone) {
  for (int ys : {1, 2, 3, 4}) {
    ASSERT_TRUE(Configure(k24, kBlitScanlines, kFilterNone));
    Frame frame(8, 3, 5);
    Destination dst(8, 3 * ys, 3);
    Blit8ToHigh(frame.bytes.data(), dst.data(), 8, 3, dst.pitch, 1, ys);
    for (int y = 0; y < 3 * ys; ++y) {
      // The division rounds down, so the spare row of an odd scale is drawn: scale 3 writes two
      // rows and leaves one, scale 4 writes two, scale 1 all.
      const bool written = y % ys < ys - ys / 2;
      EXPECT_EQ(!dst.Untouched(y), written) << "scale " << ys << " row " << y;
    }
  }
}

TEST_F(BlitTest, SixteenBitPairsPutTheLeftPixelFirst) {
  ASSERT_TRUE(Configure(k565, 0, kFilterNone));
  Frame frame(3, 1);
  frame.At(0, 0) = 1;
  frame.At(1, 0) = 2;
  frame.At(2, 0) = 3;
  Destination dst(3, 1, 2);
  Blit8ToHigh(frame.bytes.data(), dst.data(), 3, 1, dst.pitch, 1, 1);
  for (int x = 0; x < 3; ++x) EXPECT_EQ(dst.Pixel(x, 0), Packed(k565, Colour(x + 1))) << x;
  EXPECT_TRUE(dst.GuardsIntact());
}

TEST_F(BlitTest, MasksShapeTheColourTable) {
  // Blue in the top byte, red at the bottom; an empty green mask drops green, a ten-bit red
  // mask widens red.
  ASSERT_TRUE(InitBlitToHigh(4, 0x000003FF, 0, 0xFF000000, 0, kFilterNone, 0));
  std::array<uint8, 1024> palette = Palette();
  SetPaletteBlitToHigh(palette.data());
  Frame frame(1, 1, 100);
  Destination dst(1, 1, 4);
  Blit8ToHigh(frame.bytes.data(), dst.data(), 1, 1, dst.pitch, 1, 1);
  // The 8-bit red enters at the mask's lowest bit unscaled here: 44 and 100 give 0x2C000064.
  EXPECT_EQ(dst.Pixel(0, 0), (Colour(100).b << 24) | Colour(100).r);
  ASSERT_TRUE(InitBlitToHigh(2, 0xFFC00, 0, 0x1F, 0, kFilterNone, 0));
  SetPaletteBlitToHigh(palette.data());
  Destination narrow(2, 1, 2);
  frame.At(1, 0) = 100;
  Blit8ToHigh(frame.bytes.data(), narrow.data(), 2, 1, narrow.pitch, 1, 1);
  // In 16-bit output red is first widened to ten bits: 100 << 2 is 400, shifted by 10 it is
  // 0x64000, and with blue 5 the low half is 0x4005.
  EXPECT_EQ(narrow.Pixel(0, 0), (((Colour(100).r << 2) << 10) | (Colour(100).b >> 3)) & 0xFFFF);
}

TEST_F(BlitTest, RefusesWhatItCannotDraw) {
  EXPECT_EQ(InitBlitToHigh(1, 0xE0, 0x1C, 0x03, 0, kFilterHq2x, 0), 0);
  EXPECT_EQ(InitBlitToHigh(1, 0xE0, 0x1C, 0x03, 0, kFilterNone, 0), 0);
  EXPECT_EQ(InitBlitToHigh(5, 0xFF0000, 0xFF00, 0xFF, 0, kFilterNone, 0), 0);
  // Unconfigured: palette and blit calls do nothing.
  std::array<uint8, 1024> palette = Palette();
  // This part depends on no earlier Configure in the test; the refused calls above leave nothing
  // set up.
  SetPaletteBlitToHigh(palette.data());
  Frame frame(8, 8, 3);
  Destination dst(8, 8, 4);
  Blit8ToHigh(frame.bytes.data(), dst.data(), 8, 8, dst.pitch, 1, 1);
  for (int y = 0; y < 8; ++y) EXPECT_TRUE(dst.Untouched(y));
  // Frames beyond the filters' buffers draw nothing.
  for (int filter : {kFilterHq2x, kFilterScale2x}) {
    ASSERT_TRUE(Configure(k32, 0, filter));
    std::vector<uint8> big(257 * 241, 1);
    Destination out(2 * 257, 2, 4);
    Blit8ToHigh(big.data(), out.data(), 257, 1, out.pitch, 2, 2);
    EXPECT_TRUE(out.Untouched(0) && out.Untouched(1)) << filter;
  }
}

TEST_F(BlitTest, HqIgnoresScalesAndEffects) {
  for (const Format& f : {k565, k24, k32}) {
    Frame frame(6, 4);
    for (int y = 0; y < 4; ++y) {
      // A diagonal edge gives the filter something to interpolate; a flat frame could hide a
      // difference between the two blits.
      for (int x = 0; x < 6; ++x) frame.At(x, y) = x > y ? 40 : 200;
    }
    ASSERT_TRUE(Configure(f, kBlitBlend | kBlitScanlines, kFilterHq2x));
    Destination a(12, 8, f.bpp);
    Blit8ToHigh(frame.bytes.data(), a.data(), 6, 4, a.pitch, 3, 1);
    ASSERT_TRUE(Configure(f, 0, kFilterHq2x));
    Destination b(12, 8, f.bpp);
    Blit8ToHigh(frame.bytes.data(), b.data(), 6, 4, b.pitch, 1, 1);
    EXPECT_EQ(a.bytes, b.bytes) << f.bpp;
  }
}

TEST_F(BlitTest, ScaleFilterNeedsItsOwnFactor) {
  ASSERT_TRUE(Configure(k32, 0, kFilterScale2x));
  Frame frame(4, 4, 9);
  Destination dst(8, 8, 4);
  Blit8ToHigh(frame.bytes.data(), dst.data(), 4, 4, dst.pitch, 2, 2);
  EXPECT_EQ(dst.Pixel(7, 7), Packed(k32, Colour(9)));
  // At other scales the intermediate image stays as the last matching blit left it.
  Frame other(4, 4, 50);
  Destination again(8, 8, 4);
  // No Configure comes between, so the picture of colour 9 from the 2x2 blit is still held and is
  // drawn again in place of colour 50.
  Blit8ToHigh(other.bytes.data(), again.data(), 4, 4, again.pitch, 3, 3);
  EXPECT_EQ(again.bytes, dst.bytes);
}

// The Scale path reads the colour table as a plain one even when it holds blends: a 24- or
// 32-bit pixel comes out mixed with colour 0, a 16-bit pair as its left pixel mixed with its
// right one, then black.
TEST_F(BlitTest, ScaleWithBlendReadsTheBlendTable) {
  auto mix = [](int c, int p, const Format& f) {
    const Rgb a = Colour(c), b = Colour(p);
    return Packed(
        f, {(80 * a.r + 20 * b.r) / 100, (80 * a.g + 20 * b.g) / 100, (90 * a.b + 10 * b.b) / 100});
  };
  for (const Format& f : {k565, k24, k32}) {
    ASSERT_TRUE(Configure(f, kBlitBlend, kFilterScale2x));
    Frame frame(4, 2, 0x21);
    Destination dst(8, 4, f.bpp);
    Blit8ToHigh(frame.bytes.data(), dst.data(), 4, 2, dst.pitch, 2, 2);
    for (int x = 0; x < 8; ++x) {
      // For 0x21 against colour 0, (33, 222, 99) and (0, 255, 0) give (26, 228, 89). In 16-bit
      // output the pair is two equal pixels, so their mix is the plain colour.
      const uint32 expected = f.bpp != 2 ? mix(0x21, 0, f) : x % 2 ? 0 : mix(0x21, 0x21, f);
      EXPECT_EQ(dst.Pixel(x, 3), expected) << f.bpp << " " << x;
    }
  }
}

TEST_F(BlitTest, NtscCopiesRowByRowAndCrawls) {
  ASSERT_TRUE(Configure(k32, 0, kFilterNtsc));
  Frame frame(12, 3);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 12; ++x) frame.At(x, y) = static_cast<uint8>(x < 6 ? 0x30 : 0x0F);
  }
  // A pitch wider than the row: the padding stays untouched.
  Destination first(24, 6, 4, 12), second(24, 6, 4, 12);
  Blit8ToHigh(frame.bytes.data(), first.data(), 12, 3, first.pitch, 2, 2);
  Blit8ToHigh(frame.bytes.data(), second.data(), 12, 3, second.pitch, 2, 2);
  EXPECT_TRUE(first.Untouched(0));
  EXPECT_TRUE(first.GuardsIntact());
  for (int y = 1; y < 6; ++y) {
    for (int i = 24 * 4; i < first.pitch; ++i) {
      EXPECT_EQ(first.bytes[kGuardBytes + static_cast<size_t>(y * first.pitch + i)], kGuard);
    }
  }
  // Successive frames take the two burst phases in turn.
  auto kernels = std::make_unique<ntsc_t>();
  ntsc_init(kernels.get(), &ntsc_composite, 4, 2);
  bool matches_phase[2][2] = {};
  for (int phase = 0; phase < 2; ++phase) {
    std::vector<uint32> rows(24 * 6 + 64, 0);
    ntsc_blit(kernels.get(), frame.bytes.data(), 256, phase, 12, 3, rows.data(), 24 * 4);
    for (int which = 0; which < 2; ++which) {
      const Destination& d = which == 0 ? first : second;
      bool same = true;
      for (int y = 1; y < 6; ++y) {
        // The blitter's picture sits one row lower and two pixels further left than the direct
        // one: pixel (0, 1) equals rows[2]. In the last two columns the index runs on into the
        // next row, so x = 23 in row 1 reads rows[25].
        for (int x = 0; x < 24; ++x) same &= d.Pixel(x, y) == rows[(y - 1) * 24 + x + 2];
      }
      matches_phase[which][phase] = same;
    }
  }
  // The starting phase is left open: the first frame must match one phase and not the other, and
  // the second the reverse.
  EXPECT_NE(matches_phase[0][0], matches_phase[0][1]);
  EXPECT_EQ(matches_phase[0][0], matches_phase[1][1]);
  EXPECT_EQ(matches_phase[0][1], matches_phase[1][0]);
}

TEST_F(BlitTest, EightBitOutput) {
  Frame frame(5, 2);
  for (int x = 0; x < 5; ++x) frame.At(x, 0) = frame.At(x, 1) = static_cast<uint8>(x + 1);
  Destination plain(5, 2, 1);
  // Effects and filter come as arguments and the indices are copied unchanged, so no Configure is
  // needed.
  Blit8To8(frame.bytes.data(), plain.data(), 5, 2, plain.pitch, 1, 1, 0, kFilterNone);
  EXPECT_TRUE(plain.GuardsIntact());
  EXPECT_EQ(plain.Pixel(4, 1), 5u);
  Destination scaled(10, 4, 1);
  Blit8To8(frame.bytes.data(), scaled.data(), 5, 2, scaled.pitch, 2, 2, kBlitScanlines,
           kFilterNone);
  EXPECT_EQ(scaled.Pixel(9, 0), 5u);
  EXPECT_TRUE(scaled.Untouched(1));
  Destination none(10, 4, 1);
  Blit8To8(frame.bytes.data(), none.data(), 5, 2, none.pitch, 2, 2, 0, kFilterNtsc);
  // NTSC draws nothing in 8-bit output, and Scale2x needs scale 2, so both calls leave the buffer
  // alone; the same filter at scale 2 then draws into it.
  Blit8To8(frame.bytes.data(), none.data(), 5, 2, none.pitch, 3, 3, 0, kFilterScale2x);
  for (int y = 0; y < 4; ++y) EXPECT_TRUE(none.Untouched(y));
  Blit8To8(frame.bytes.data(), none.data(), 5, 2, none.pitch, 2, 2, 0, kFilterScale2x);
  EXPECT_EQ(none.Pixel(0, 0), 1u);
  EXPECT_TRUE(none.GuardsIntact());
}

}  // namespace
