#include "veku/drivers/common/scale.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Bytes of one intermediate row of factor 4: twice the source row, rounded up to 8 bytes. The
// ring's six rows of this size, 48 KiB, sit on the stack.
constexpr size_t kMidRowCapacity = 8192;

size_t MidRowBytes(size_t pixel, unsigned width) { return (2 * pixel * width + 7) & ~size_t{7}; }

// Ends the process when a caller breaks the kernels' size limits.
void Require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "scale: %s\n", what);
    std::abort();
  }
}

// The eight neighbours of one pixel, named by compass direction, with the edge rule applied.
template <typename Pixel>
struct Around {
  Pixel nw, n, ne, w, c, e, sw, s, se;
};

template <typename Pixel>
Around<Pixel> Gather(const Pixel* above, const Pixel* row, const Pixel* below, unsigned x,
                     unsigned count) {
  const unsigned left = x == 0 ? 0 : x - 1;
  const unsigned right = x + 1 == count ? x : x + 1;
  return {above[left], above[x],    above[right], row[left],   row[x],
          row[right],  below[left], below[x],     below[right]};
}

// Scale2x: a pixel on an edge (above differs from below, left from right) gives each corner the
// colour of its two edge neighbours when those agree; everything else stays the centre's.
template <typename Pixel>
void Scale2xRow(Pixel* dst0, Pixel* dst1, const Pixel* src0, const Pixel* src1, const Pixel* src2,
                unsigned count) {
  Require(count >= 2, "a row needs at least two pixels");
  for (unsigned x = 0; x < count; ++x) {
    const Around<Pixel> p = Gather(src0, src1, src2, x, count);
    Pixel* top = dst0 + 2 * x;
    Pixel* bottom = dst1 + 2 * x;
    top[0] = top[1] = bottom[0] = bottom[1] = p.c;
    if (p.n == p.s || p.w == p.e) continue;
    if (p.w == p.n) top[0] = p.w;
    if (p.n == p.e) top[1] = p.e;
    if (p.w == p.s) bottom[0] = p.w;
    if (p.s == p.e) bottom[1] = p.e;
  }
}

// Scale3x: the corners as in Scale2x; a side's middle takes that side's neighbour when one of
// the side's corners is replaced and the centre differs from the diagonal pixel at the side's
// other end.
template <typename Pixel>
void Scale3xRow(Pixel* dst0, Pixel* dst1, Pixel* dst2, const Pixel* src0, const Pixel* src1,
                const Pixel* src2, unsigned count) {
  Require(count >= 2, "a row needs at least two pixels");
  for (unsigned x = 0; x < count; ++x) {
    const Around<Pixel> p = Gather(src0, src1, src2, x, count);
    Pixel* top = dst0 + 3 * x;
    Pixel* middle = dst1 + 3 * x;
    Pixel* bottom = dst2 + 3 * x;
    for (Pixel* row : {top, middle, bottom}) row[0] = row[1] = row[2] = p.c;
    if (p.n == p.s || p.w == p.e) continue;
    const bool nw = p.w == p.n, ne = p.n == p.e, sw = p.w == p.s, se = p.s == p.e;
    if (nw) top[0] = p.w;
    if (ne) top[2] = p.e;
    if (sw) bottom[0] = p.w;
    if (se) bottom[2] = p.e;
    if ((nw && p.c != p.ne) || (ne && p.c != p.nw)) top[1] = p.n;
    if ((sw && p.c != p.se) || (se && p.c != p.sw)) bottom[1] = p.s;
    if ((nw && p.c != p.sw) || (sw && p.c != p.nw)) middle[0] = p.w;
    if ((ne && p.c != p.se) || (se && p.c != p.ne)) middle[2] = p.e;
  }
}

template <typename Pixel>
const Pixel* Row(const void* base, unsigned slice, unsigned i) {
  return reinterpret_cast<const Pixel*>(static_cast<const uint8*>(base) + size_t{slice} * i);
}

template <typename Pixel>
Pixel* Row(void* base, unsigned slice, unsigned i) {
  return reinterpret_cast<Pixel*>(static_cast<uint8*>(base) + size_t{slice} * i);
}

// One pass of factor 2 or 3 over a whole image.
template <typename Pixel>
void ScaleImage(unsigned factor, void* dst, unsigned dst_slice, const void* src, unsigned src_slice,
                unsigned width, unsigned height) {
  Require(height >= 2, "an image needs at least two rows");
  for (unsigned i = 0; i < height; ++i) {
    const Pixel* above = Row<Pixel>(src, src_slice, i == 0 ? 0 : i - 1);
    const Pixel* row = Row<Pixel>(src, src_slice, i);
    const Pixel* below = Row<Pixel>(src, src_slice, i + 1 == height ? i : i + 1);
    if (factor == 2) {
      Scale2xRow(Row<Pixel>(dst, dst_slice, 2 * i), Row<Pixel>(dst, dst_slice, 2 * i + 1), above,
                 row, below, width);
    } else {
      Scale3xRow(Row<Pixel>(dst, dst_slice, 3 * i), Row<Pixel>(dst, dst_slice, 3 * i + 1),
                 Row<Pixel>(dst, dst_slice, 3 * i + 2), above, row, below, width);
    }
  }
}

// Factor 4 is Scale2x of the Scale2x result. The first pass goes row by row into a ring of six
// rows on the stack; an intermediate row is enlarged once the rows above and below it exist.
template <typename Pixel>
void Scale4xImage(void* dst, unsigned dst_slice, const void* src, unsigned src_slice,
                  unsigned width, unsigned height) {
  Require(height >= 4, "factor 4 needs at least four rows");
  Require(MidRowBytes(sizeof(Pixel), width) <= kMidRowCapacity,
          "factor 4 needs its intermediate rows to fit on the stack");
  constexpr unsigned kRing = 6;
  const unsigned mid_width = 2 * width;
  const size_t mid_stride = MidRowBytes(sizeof(Pixel), width) / sizeof(Pixel);
  const unsigned mid_height = 2 * height;
  std::array<Pixel, kRing * kMidRowCapacity / sizeof(Pixel)> ring;
  auto mid = [&](unsigned j) { return ring.data() + (j % kRing) * mid_stride; };
  auto enlarge_mid = [&](unsigned j) {
    const unsigned up = j == 0 ? 0 : j - 1;
    const unsigned down = j + 1 == mid_height ? j : j + 1;
    Scale2xRow(Row<Pixel>(dst, dst_slice, 2 * j), Row<Pixel>(dst, dst_slice, 2 * j + 1), mid(up),
               mid(j), mid(down), mid_width);
  };
  for (unsigned i = 0; i < height; ++i) {
    const Pixel* above = Row<Pixel>(src, src_slice, i == 0 ? 0 : i - 1);
    const Pixel* row = Row<Pixel>(src, src_slice, i);
    const Pixel* below = Row<Pixel>(src, src_slice, i + 1 == height ? i : i + 1);
    Scale2xRow(mid(2 * i), mid(2 * i + 1), above, row, below, width);
    // Rows 2i and 2i + 1 now exist, so rows 2i - 1 and 2i have both neighbours.
    if (i > 0) enlarge_mid(2 * i - 1);
    enlarge_mid(2 * i);
  }
  enlarge_mid(mid_height - 1);
}

template <typename Pixel>
void ScaleAny(unsigned factor, void* dst, unsigned dst_slice, const void* src, unsigned src_slice,
              unsigned width, unsigned height) {
  if (factor == 4) {
    Scale4xImage<Pixel>(dst, dst_slice, src, src_slice, width, height);
  } else {
    ScaleImage<Pixel>(factor, dst, dst_slice, src, src_slice, width, height);
  }
}

}  // namespace

void scale2x_8_def(uint8* dst0, uint8* dst1, const uint8* src0, const uint8* src1,
                   const uint8* src2, unsigned count) {
  Scale2xRow(dst0, dst1, src0, src1, src2, count);
}
void scale2x_16_def(uint16* dst0, uint16* dst1, const uint16* src0, const uint16* src1,
                    const uint16* src2, unsigned count) {
  Scale2xRow(dst0, dst1, src0, src1, src2, count);
}
void scale2x_32_def(uint32* dst0, uint32* dst1, const uint32* src0, const uint32* src1,
                    const uint32* src2, unsigned count) {
  Scale2xRow(dst0, dst1, src0, src1, src2, count);
}
void scale3x_8_def(uint8* dst0, uint8* dst1, uint8* dst2, const uint8* src0, const uint8* src1,
                   const uint8* src2, unsigned count) {
  Scale3xRow(dst0, dst1, dst2, src0, src1, src2, count);
}
void scale3x_16_def(uint16* dst0, uint16* dst1, uint16* dst2, const uint16* src0,
                    const uint16* src1, const uint16* src2, unsigned count) {
  Scale3xRow(dst0, dst1, dst2, src0, src1, src2, count);
}
void scale3x_32_def(uint32* dst0, uint32* dst1, uint32* dst2, const uint32* src0,
                    const uint32* src1, const uint32* src2, unsigned count) {
  Scale3xRow(dst0, dst1, dst2, src0, src1, src2, count);
}

int scale_precondition(unsigned factor, unsigned pixel, unsigned width, unsigned height) {
  if (pixel != 1 && pixel != 2 && pixel != 4) return -1;
  if (factor < 2 || factor > 4) return -1;
  if (height < (factor == 4 ? 4u : 2u) || width < 2) return -1;
  if (factor == 4 && MidRowBytes(pixel, width) > kMidRowCapacity) return -1;
  return 0;
}

void scale(unsigned factor, void* dst, unsigned dst_slice, const void* src, unsigned src_slice,
           unsigned pixel, unsigned width, unsigned height) {
  if (factor < 2 || factor > 4) return;
  switch (pixel) {
    case 1:
      ScaleAny<uint8>(factor, dst, dst_slice, src, src_slice, width, height);
      break;
    case 2:
      ScaleAny<uint16>(factor, dst, dst_slice, src, src_slice, width, height);
      break;
    case 4:
      ScaleAny<uint32>(factor, dst, dst_slice, src, src_slice, width, height);
      break;
    default:
      break;
  }
}
