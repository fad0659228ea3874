/*
 * Tests the pixel scaler on pictures written as rows of letters, where a letter's character code
 * is the pixel value. FromRows turns such rows into an Image, Scale runs the scaler on them at a
 * chosen pixel size between guard pixels, and ToRows turns the result back into text that reads
 * well in a failure. The global allocation functions are replaced for the whole program, so a test
 * can compare the counter before and after a call. Limits on factor, pixel size and dimensions are
 * checked through the precondition function and by calls that must leave their destination alone.
 */
#include "veku/drivers/common/scale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace {

// Counts the allocations of the whole test program, so that a test can show that a call made
// none.
long allocations = 0;

}  // namespace

// Every unaligned form is replaced, so that what one form allocates another may free: a
// sanitizer's own forms would otherwise meet ours (its nothrow new, say, freed by our delete).
void* operator new(std::size_t size) {
  ++allocations;
  // malloc(0) may return null, which would look like a failed allocation, and new must return a
  // non-null pointer even for size 0.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// Forwards to the single-object form, which does the counting, so an array allocation is counted
// once and not twice.
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t& /*tag*/) noexcept {
  ++allocations;
  // The nothrow form reports failure by returning null, so malloc's result passes through
  // unchanged.
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
// Kept out of line: inlined, free() would face a pointer that came from a new expression.
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
// The compiler may pick the sized forms when it knows the size; free() does not need it.
[[gnu::noinline]] void operator delete(void* p, std::size_t /*size*/) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t /*size*/) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, const std::nothrow_t& /*tag*/) noexcept {
  std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, const std::nothrow_t& /*tag*/) noexcept {
  std::free(p);
}

namespace {

// A small image of one-byte pixels, rows dense.
struct Image {
  unsigned width = 0, height = 0;
  // One word per pixel whatever size the scaler runs at; Scale narrows the values on the way in
  // and widens them on the way out.
  std::vector<uint32> pixels;

  uint32 At(unsigned x, unsigned y) const { return pixels[y * width + x]; }
};

Image FromRows(const std::vector<std::string>& rows) {
  // The first row sets the width, so the list must not be empty and all rows must be equally long;
  // otherwise At would read from the wrong row.
  Image image{static_cast<unsigned>(rows[0].size()), static_cast<unsigned>(rows.size()), {}};
  for (const std::string& row : rows) {
    for (char c : row) image.pixels.push_back(static_cast<uint32>(c));
  }
  return image;
}

std::vector<std::string> ToRows(const Image& image) {
  std::vector<std::string> rows;
  for (unsigned y = 0; y < image.height; ++y) {
    std::string row;
    for (unsigned x = 0; x < image.width; ++x) row += static_cast<char>(image.At(x, y));
    rows.push_back(row);
  }
  return rows;
}

// Runs scale() with pixels of the given size; the destination is surrounded by guard pixels.
template <typename Pixel>
Image Scale(unsigned factor, const Image& in) {
  std::vector<Pixel> src(in.pixels.begin(), in.pixels.end());
  const unsigned out_width = in.width * factor, out_height = in.height * factor;
  constexpr unsigned kGuard = 16;
  // This is the letter Z, which no picture here contains, so a stray picture pixel cannot pass for
  // an untouched guard.
  constexpr Pixel kGuardValue = 0x5A;
  std::vector<Pixel> dst(out_width * out_height + 2 * kGuard, kGuardValue);
  // Both pitches are in bytes, while width and height are in pixels. Rows are dense on both sides,
  // so a row that runs too far would spoil the next row, and only the outermost ones reach the
  // guards.
  scale(factor, dst.data() + kGuard, out_width * sizeof(Pixel), src.data(),
        in.width * sizeof(Pixel), sizeof(Pixel), in.width, in.height);
  for (unsigned i = 0; i < kGuard; ++i) {
    EXPECT_EQ(dst[i], kGuardValue);
    EXPECT_EQ(dst[dst.size() - 1 - i], kGuardValue);
  }
  return {out_width, out_height, {dst.begin() + kGuard, dst.end() - kGuard}};
}

// Swaps the axes first and then mirrors within the new width. With both set this is a quarter turn
// clockwise: in a picture 3 wide and 2 high, pixel (0, 0) goes to (1, 0) of a picture 2 wide and 3
// high.
Image Transform(const Image& in, bool transpose, bool mirror) {
  Image out{transpose ? in.height : in.width, transpose ? in.width : in.height, {}};
  out.pixels.resize(in.pixels.size());
  for (unsigned y = 0; y < in.height; ++y) {
    for (unsigned x = 0; x < in.width; ++x) {
      unsigned tx = transpose ? y : x, ty = transpose ? x : y;
      if (mirror) tx = out.width - 1 - tx;
      out.pixels[ty * out.width + tx] = in.At(x, y);
    }
  }
  return out;
}

struct PictureCase {
  const char* name;
  unsigned factor;
  std::vector<std::string> in, out;
};

TEST(ScaleTest, EnlargesByTheNeighbourRule) {
  // Take the top-left A of the first case. Nothing lies above it or to its left, so its own colour
  // counts there, while B lies to the right and below. Only those last two agree on a new colour,
  // so just the bottom-right corner turns into B and the block reads AA over AB.
  const PictureCase kCases[] = {
      {"checker corner rule with the edge rule", 2, {"AB", "BA"}, {"AABB", "ABAB", "BABA", "BBAA"}},
      {"lone pixel stays a square",
       2,
       {"AAA", "ABA", "AAA"},
       {"AAAAAA", "AAAAAA", "AABBAA", "AABBAA", "AAAAAA", "AAAAAA"}},
      {"equal above and below keeps the block",
       2,
       {"ABA", "ACA", "ADA"},
       {"AABBAA", "AABBAA", "AACCAA", "AACCAA", "AADDAA", "AADDAA"}},
      {"one colour stays one colour",
       3,
       {"QQ", "QQ"},
       {"QQQQQQ", "QQQQQQ", "QQQQQQ", "QQQQQQ", "QQQQQQ", "QQQQQQ"}},
      {"factor 3 fills the diagonal step and a side",
       3,
       {"AB", "BA"},
       {"AAABBB", "AABABB", "ABBAAB", "BAABBA", "BBABAA", "BBBAAA"}},
  };
  for (const PictureCase& c : kCases) {
    const Image in = FromRows(c.in);
    EXPECT_EQ(ToRows(Scale<uint8>(c.factor, in)), c.out) << c.name;
    EXPECT_EQ(ToRows(Scale<uint16>(c.factor, in)), c.out) << c.name << " (16 bits)";
    EXPECT_EQ(ToRows(Scale<uint32>(c.factor, in)), c.out) << c.name << " (32 bits)";
  }
}

// A picture with diagonals, thin lines and a lone pixel.
const std::vector<std::string> kPicture = {
    "AAAAAAAB", "AAAAAABB", "AAAAABBC", "AACAABBC", "AAABBBCC", "ABBBBCCC", "BBBDBCCC",
};

TEST(ScaleTest, CommutesWithRotationAndMirroring) {
  const Image in = FromRows(kPicture);
  for (unsigned factor : {2u, 3u, 4u}) {
    const Image out = Scale<uint8>(factor, in);
    for (bool transpose : {false, true}) {
      for (bool mirror : {false, true}) {
        EXPECT_EQ(ToRows(Scale<uint8>(factor, Transform(in, transpose, mirror))),
                  ToRows(Transform(out, transpose, mirror)))
            << "factor " << factor << " transpose " << transpose << " mirror " << mirror;
      }
    }
  }
}

TEST(ScaleTest, FactorFourIsFactorTwoTwice) {
  const Image in = FromRows(kPicture);
  EXPECT_EQ(ToRows(Scale<uint32>(4, in)), ToRows(Scale<uint32>(2, Scale<uint32>(2, in))));
  // Four rows is the least that factor 4 accepts; the precondition cases further down refuse
  // three.
  const Image small = FromRows({"AB", "BA", "AB", "BB"});
  EXPECT_EQ(ToRows(Scale<uint16>(4, small)), ToRows(Scale<uint16>(2, Scale<uint16>(2, small))));
}

TEST(ScaleTest, FactorFourAllocatesNothingUpToItsWidestRow) {
  // 1,024 pixels of 4 bytes fill the intermediate rows exactly; a stripe pattern gives every
  // row's last pixels work to do.
  constexpr unsigned kWidth = 1024, kHeight = 4;
  std::vector<uint32> src(kWidth * kHeight);
  for (unsigned i = 0; i < src.size(); ++i) src[i] = (i / kWidth + i % kWidth) % 3 == 0 ? 1 : 2;
  // Factor 4 gives 16 output pixels per source pixel and factor 2 gives 4. All buffers are made
  // before the counter is read, so that only the call itself could change it.
  std::vector<uint32> dst(16 * src.size()), twice(4 * src.size()), expected(16 * src.size());
  ASSERT_EQ(scale_precondition(4, 4, kWidth, kHeight), 0);
  const long before = allocations;
  scale(4, dst.data(), 4 * kWidth * 4, src.data(), kWidth * 4, 4, kWidth, kHeight);
  EXPECT_EQ(allocations, before);
  // The expected picture comes from two passes of factor 2; the second takes the doubled width and
  // height and the first pass's output pitch as its source pitch.
  scale(2, twice.data(), 2 * kWidth * 4, src.data(), kWidth * 4, 4, kWidth, kHeight);
  scale(2, expected.data(), 4 * kWidth * 4, twice.data(), 2 * kWidth * 4, 4, 2 * kWidth,
        2 * kHeight);
  EXPECT_EQ(dst, expected);
}

TEST(ScaleTest, FactorFourRefusesRowsWiderThanItsStackRows) {
  std::vector<uint32> src(1025 * 4), dst(16 * src.size());
  // An intermediate row is twice the source width: 1025 * 2 * 4 is 8200 bytes, just over the 8192
  // available. The death test looks for "stack" in what the child prints to stderr.
  EXPECT_DEATH(scale(4, dst.data(), 4 * 1025 * 4, src.data(), 1025 * 4, 4, 1025, 4), "stack");
}

TEST(ScaleTest, RowKernelsMatchTheImageDriver) {
  const Image in = FromRows({"ABC", "BBA", "CAB"});
  const Image whole = Scale<uint16>(3, in);
  std::vector<uint16> rows[3];
  for (unsigned y = 0; y < 3; ++y) {
    rows[y].assign(in.pixels.begin() + y * 3, in.pixels.begin() + y * 3 + 3);
  }
  std::vector<uint16> out[3];
  for (auto& o : out) o.resize(9);
  // The kernel takes the rows above, at and below the one being enlarged and writes three output
  // rows; its count is in pixels. The middle row has real neighbours on both sides, and its output
  // is rows 3 to 5 of the whole picture.
  scale3x_16_def(out[0].data(), out[1].data(), out[2].data(), rows[0].data(), rows[1].data(),
                 rows[2].data(), 3);
  for (unsigned r = 0; r < 3; ++r) {
    for (unsigned x = 0; x < 9; ++x) EXPECT_EQ(out[r][x], whole.At(x, 3 + r));
  }
}

TEST(ScaleTest, RefusesWhatItCannotTake) {
  struct Case {
    unsigned factor, pixel, width, height;
    int result;
  };
  // For factor 4, width * 2 * pixel size may be at most 8192: 1024 * 2 * 4 and 4096 * 2 * 1 both
  // fit exactly, and one more pixel is refused. Factor 2 has no such limit, as the last case
  // shows.
  const Case kCases[] = {
      {2, 1, 2, 2, 0},
      {3, 2, 2, 2, 0},
      {4, 4, 2, 4, 0},
      {4, 4, 2, 3, -1},
      {5, 1, 8, 8, -1},
      {1, 1, 8, 8, -1},
      {2, 3, 8, 8, -1},
      {2, 1, 1, 8, -1},
      {3, 1, 8, 1, -1},
      // Factor 4's intermediate rows hold 8 KiB.
      {4, 4, 1024, 4, 0},
      {4, 4, 1025, 4, -1},
      {4, 1, 4096, 4, 0},
      {4, 1, 4097, 4, -1},
      {2, 4, 1025, 4, 0},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(scale_precondition(c.factor, c.pixel, c.width, c.height), c.result)
        << c.factor << " " << c.pixel << " " << c.width << "x" << c.height;
  }
  std::vector<uint8> src(64, 1), dst(1024, 7);
  // An unsupported factor and an unsupported pixel size must both return without drawing, so the
  // sevens have to survive.
  scale(5, dst.data(), 40, src.data(), 8, 1, 8, 8);
  scale(2, dst.data(), 48, src.data(), 24, 3, 8, 8);
  EXPECT_EQ(dst, std::vector<uint8>(1024, 7));
}

}  // namespace
