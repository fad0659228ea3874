#include "veku/drivers/common/hqx.h"

#include <array>
#include <cstdlib>
#include <memory>
#include <new>

#include "veku/types.h"

namespace {

constexpr size_t kColours = 65536;

// Visible difference: more than 48 in Y, 7 in U or 6 in V.
constexpr uint32 kMaskY = 0x00FF0000, kMaskU = 0x0000FF00, kMaskV = 0x000000FF;
constexpr uint32 kLimitY = 0x00300000, kLimitU = 0x00000700, kLimitV = 0x00000006;

uint32 Expand(uint32 c) { return ((c & 0xF800) << 8) + ((c & 0x07E0) << 5) + ((c & 0x001F) << 3); }

uint32 ToYuv(uint32 c) {
  const int r = static_cast<int>((c >> 11) << 3);
  const int g = static_cast<int>(((c >> 5) & 63) << 2);
  const int b = static_cast<int>((c & 31) << 3);
  // Shifts of negative values round toward minus infinity (arithmetic shift since C++20).
  const int y = (r + g + b) >> 2;
  const int u = 128 + ((r - b) >> 2);
  const int v = 128 + ((2 * g - r - b) >> 3);
  return static_cast<uint32>((y << 16) + (u << 8) + v);
}

uint32 AbsDiff(uint32 a, uint32 b) { return a > b ? a - b : b - a; }

// The tables of one factor. Each factor owns a set, as the two units are independent.
struct Tables {
  std::unique_ptr<uint32[]> lut16to32;
  std::unique_ptr<uint32[]> rgb_to_yuv;
};

// 1 when two RGB565 colours differ visibly.
int Diff(const Tables& t, uint32 a, uint32 b) {
  const uint32 ya = t.rgb_to_yuv[a], yb = t.rgb_to_yuv[b];
  return AbsDiff(ya & kMaskY, yb & kMaskY) > kLimitY ||
         AbsDiff(ya & kMaskU, yb & kMaskU) > kLimitU || AbsDiff(ya & kMaskV, yb & kMaskV) > kLimitV;
}

template <int kFactor>
Tables& TablesOf() {
  static Tables tables;
  return tables;
}

template <int kFactor>
int InitTables() {
  Tables& t = TablesOf<kFactor>();
  t = {};
  std::unique_ptr<uint32[]> lut(new (std::nothrow) uint32[kColours]);
  std::unique_ptr<uint32[]> yuv(new (std::nothrow) uint32[kColours]);
  if (!lut || !yuv) return 0;
  for (uint32 c = 0; c < kColours; ++c) {
    lut[c] = Expand(c);
    yuv[c] = ToYuv(c);
  }
  t.lut16to32 = std::move(lut);
  t.rgb_to_yuv = std::move(yuv);
  return 1;
}

// The blends. Quarters and halves work on the whole 0x00RRGGBB word: the expanded colours have
// their low bits clear, so no carry reaches the next channel in practice. Eighths and sixteenths
// go channel by channel through masks.
uint32 Mix31(uint32 a, uint32 b) { return (a * 3 + b) >> 2; }
uint32 Mix211(uint32 a, uint32 b, uint32 c) { return (a * 2 + b + c) >> 2; }

uint32 MixEighths(uint32 a, int wa, uint32 b, int wb, uint32 c, int wc) {
  const uint32 g = ((a & 0x00FF00) * wa + (b & 0x00FF00) * wb + (c & 0x00FF00) * wc) & 0x0007F800;
  const uint32 rb = ((a & 0xFF00FF) * wa + (b & 0xFF00FF) * wb + (c & 0xFF00FF) * wc) & 0x07F807F8;
  return (g | rb) >> 3;
}

uint32 MixSixteenths(uint32 a, int wa, uint32 b, int wb, uint32 c, int wc) {
  const uint32 g = ((a & 0x00FF00) * wa + (b & 0x00FF00) * wb + (c & 0x00FF00) * wc) & 0x000FF000;
  const uint32 rb = ((a & 0xFF00FF) * wa + (b & 0xFF00FF) * wb + (c & 0xFF00FF) * wc) & 0x0FF00FF0;
  return (g | rb) >> 4;
}

// One source pixel's neighbourhood: index 1-9 row by row, 5 the centre (index 0 unused).
struct Neighbourhood {
  std::array<uint32, 10> rgb565{};  // the source colours
  std::array<uint32, 10> rgb{};     // the same as 0x00RRGGBB
  std::array<bool, 10> differs{};   // the pattern, one flag per neighbour
  const Tables* tables = nullptr;

  // Visible difference of two neighbours (the pattern compares each with the centre).
  bool Differ(int a, int b) const { return Diff(*tables, rgb565[a], rgb565[b]); }
};

// The neighbours that matter for one corner of the block: its diagonal, its two edge neighbours
// and the edge neighbours on the far sides.
struct Corner {
  int diagonal, vertical, horizontal, far_vertical, far_horizontal;
};
constexpr Corner kTopLeft{1, 2, 4, 8, 6}, kTopRight{3, 2, 6, 8, 4};
constexpr Corner kBottomLeft{7, 8, 4, 2, 6}, kBottomRight{9, 8, 6, 2, 4};

// A side's middle (factor 3): its neighbour, and for each end of the side the edge neighbour
// that makes the corner there and the diagonal at the opposite end.
struct Side {
  int neighbour, end1, far_diagonal1, end2, far_diagonal2;
};
constexpr Side kTop{2, 4, 3, 6, 1}, kBottom{8, 4, 9, 6, 7};
constexpr Side kLeft{4, 2, 7, 8, 1}, kRight{6, 2, 9, 8, 3};

// An edge crosses the corner between neighbours a and b: both differ from the centre and look
// alike.
bool Cut(const Neighbourhood& n, int a, int b) {
  return n.differs[a] && n.differs[b] && !n.Differ(a, b);
}

// The corner rule, symmetric in its two edge neighbours so that the output commutes with
// rotation and mirroring:
// - an edge across the corner pulls the corner toward the edge's colour, strongly where the
//   centre's colour goes on past both far sides (a step of a diagonal), mildly where it does not
//   (a thin line or a lone pixel keeps its body);
// - with one edge neighbour different the corner lies on a straight edge and stays sharp;
// - with neither different the diagonal alone touches the corner (a concave step) and is mixed
//   in a little; otherwise the corner smooths over its near-equal neighbours.
template <int kFactor>
uint32 CornerColour(const Neighbourhood& n, const Corner& k) {
  const uint32 centre = n.rgb[5];
  const uint32 a = n.rgb[k.vertical], b = n.rgb[k.horizontal], d = n.rgb[k.diagonal];
  if (Cut(n, k.vertical, k.horizontal)) {
    const bool step = !n.differs[k.far_vertical] && !n.differs[k.far_horizontal];
    if (!step) return Mix211(centre, a, b);
    return kFactor == 2 ? MixEighths(centre, 2, a, 3, b, 3) : MixSixteenths(centre, 2, a, 7, b, 7);
  }
  if (n.differs[k.vertical] || n.differs[k.horizontal]) return centre;
  if (n.differs[k.diagonal]) {
    return kFactor == 2 ? Mix31(centre, d) : MixEighths(centre, 7, d, 1, d, 0);
  }
  return kFactor == 2 ? MixEighths(centre, 6, a, 1, b, 1) : MixEighths(centre, 7, d, 1, d, 0);
}

// The side rule of factor 3: the middle of a side follows its neighbour where one of the side's
// corners is cut and the centre differs from the diagonal at the side's other end.
uint32 SideColour(const Neighbourhood& n, const Side& s) {
  const bool toward = (Cut(n, s.neighbour, s.end1) && n.differs[s.far_diagonal1]) ||
                      (Cut(n, s.neighbour, s.end2) && n.differs[s.far_diagonal2]);
  return toward ? Mix31(n.rgb[5], n.rgb[s.neighbour]) : n.rgb[5];
}

void Put(unsigned char* p, uint32 v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
  p[2] = static_cast<unsigned char>(v >> 16);
  p[3] = static_cast<unsigned char>(v >> 24);
}

uint32 Load565(const unsigned char* row, int x) { return row[2 * x] | (row[2 * x + 1] << 8); }

template <int kFactor>
void Magnify(unsigned char* source, unsigned char* destination, int width, int height, int pitch) {
  const Tables& tables = TablesOf<kFactor>();
  if (!tables.lut16to32 || width < 1 || height < 1) return;
  const size_t row_bytes = size_t{2} * static_cast<size_t>(width);
  Neighbourhood n;
  n.tables = &tables;
  for (int y = 0; y < height; ++y) {
    const unsigned char* rows[3] = {
        source + row_bytes * static_cast<size_t>(y > 0 ? y - 1 : y),
        source + row_bytes * static_cast<size_t>(y),
        source + row_bytes * static_cast<size_t>(y + 1 < height ? y + 1 : y)};
    unsigned char* block_row =
        destination + static_cast<ptrdiff_t>(y) * kFactor * static_cast<ptrdiff_t>(pitch);
    for (int x = 0; x < width; ++x) {
      const int columns[3] = {x > 0 ? x - 1 : x, x, x + 1 < width ? x + 1 : x};
      for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) n.rgb565[1 + 3 * r + c] = Load565(rows[r], columns[c]);
      }
      // Bits 1, 2, 4 ... 128 for neighbours 1, 2, 3, 4, 6, 7, 8, 9.
      unsigned pattern = 0;
      constexpr int kOrder[8] = {1, 2, 3, 4, 6, 7, 8, 9};
      for (int bit = 0; bit < 8; ++bit) {
        const uint32 w = n.rgb565[kOrder[bit]];
        if (w != n.rgb565[5] && Diff(tables, w, n.rgb565[5])) pattern |= 1u << bit;
      }
      for (int bit = 0; bit < 8; ++bit) n.differs[kOrder[bit]] = (pattern >> bit) & 1;
      for (int k = 1; k <= 9; ++k) n.rgb[k] = tables.lut16to32[n.rgb565[k]];

      std::array<uint32, kFactor * kFactor> block;
      constexpr int kLast = kFactor - 1;
      block[0] = CornerColour<kFactor>(n, kTopLeft);
      block[kLast] = CornerColour<kFactor>(n, kTopRight);
      block[kLast * kFactor] = CornerColour<kFactor>(n, kBottomLeft);
      block[kLast * kFactor + kLast] = CornerColour<kFactor>(n, kBottomRight);
      if constexpr (kFactor == 3) {
        block[1] = SideColour(n, kTop);
        block[3] = SideColour(n, kLeft);
        block[4] = n.rgb[5];
        block[5] = SideColour(n, kRight);
        block[7] = SideColour(n, kBottom);
      }
      for (int r = 0; r < kFactor; ++r) {
        unsigned char* out =
            block_row + static_cast<ptrdiff_t>(r) * pitch + static_cast<ptrdiff_t>(x) * kFactor * 4;
        for (int c = 0; c < kFactor; ++c) Put(out + 4 * c, block[r * kFactor + c]);
      }
    }
  }
}

}  // namespace

void hq2x_32(unsigned char* source, unsigned char* destination, int width, int height, int pitch) {
  Magnify<2>(source, destination, width, height, pitch);
}

void hq3x_32(unsigned char* source, unsigned char* destination, int width, int height, int pitch) {
  Magnify<3>(source, destination, width, height, pitch);
}

int hq2x_InitLUTs() { return InitTables<2>(); }
int hq3x_InitLUTs() { return InitTables<3>(); }
void hq2x_Kill() { TablesOf<2>() = {}; }
void hq3x_Kill() { TablesOf<3>() = {}; }
