#include "veku/drivers/common/hqx.h"

#include <gtest/gtest.h>

#include <vector>

#include "veku/types.h"

namespace {

uint32 Expand(uint16 c) {
  return ((c & 0xF800u) << 8) + ((c & 0x07E0u) << 5) + ((c & 0x001Fu) << 3);
}

struct Image {
  int width = 0, height = 0;
  std::vector<uint32> pixels;
  uint32 At(int x, int y) const { return pixels[y * width + x]; }
};

class HqTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(hq2x_InitLUTs(), 1);
    ASSERT_EQ(hq3x_InitLUTs(), 1);
  }
  void TearDown() override {
    hq2x_Kill();
    hq3x_Kill();
  }

  // Magnifies an RGB565 image into a destination with a wider pitch and guard words around.
  static Image Magnify(int factor, const Image& in) {
    std::vector<uint8> src;
    for (uint32 p : in.pixels) {
      src.push_back(static_cast<uint8>(p));
      src.push_back(static_cast<uint8>(p >> 8));
    }
    const int out_width = in.width * factor, out_height = in.height * factor;
    const int pitch_words = out_width + 3;
    constexpr int kGuard = 8;
    constexpr uint32 kGuardValue = 0xDEADBEEF;
    std::vector<uint32> dst(static_cast<size_t>(pitch_words * out_height + 2 * kGuard),
                            kGuardValue);
    auto* out = reinterpret_cast<unsigned char*>(dst.data() + kGuard);
    (factor == 2 ? hq2x_32 : hq3x_32)(src.data(), out, in.width, in.height, pitch_words * 4);
    Image result{out_width, out_height, {}};
    for (int y = 0; y < out_height; ++y) {
      for (int x = 0; x < pitch_words; ++x) {
        const uint32 v = dst[kGuard + y * pitch_words + x];
        if (x < out_width) {
          result.pixels.push_back(v);
        } else {
          EXPECT_EQ(v, kGuardValue) << "padding written at row " << y;
        }
      }
    }
    for (int i = 0; i < kGuard; ++i) {
      EXPECT_EQ(dst[static_cast<size_t>(i)], kGuardValue);
      EXPECT_EQ(dst[dst.size() - 1 - static_cast<size_t>(i)], kGuardValue);
    }
    return result;
  }
};

Image Transform(const Image& in, bool transpose, bool mirror) {
  Image out{transpose ? in.height : in.width, transpose ? in.width : in.height, {}};
  out.pixels.resize(in.pixels.size());
  for (int y = 0; y < in.height; ++y) {
    for (int x = 0; x < in.width; ++x) {
      int tx = transpose ? y : x;
      const int ty = transpose ? x : y;
      if (mirror) tx = out.width - 1 - tx;
      out.pixels[ty * out.width + tx] = in.At(x, y);
    }
  }
  return out;
}

constexpr uint16 kWhite = 0xFFFF, kBlack = 0x0000, kRed = 0xF800, kNavy = 0x0010;

TEST_F(HqTest, OneColourGivesItsExpansion) {
  for (uint16 colour : {kWhite, kBlack, kRed, uint16{0x1234}}) {
    for (const auto& [w, h] : {std::pair{1, 1}, std::pair{5, 1}, std::pair{4, 3}}) {
      const Image in{w, h, std::vector<uint32>(static_cast<size_t>(w * h), colour)};
      for (int factor : {2, 3}) {
        const Image out = Magnify(factor, in);
        for (uint32 p : out.pixels) ASSERT_EQ(p, Expand(colour)) << factor << " " << w << "x" << h;
      }
    }
  }
}

constexpr uint16 Rgb565(int r, int g, int b) { return static_cast<uint16>(r << 11 | g << 5 | b); }

TEST_F(HqTest, NearEqualNeighboursAreNoEdge) {
  // A column of the neighbour's colour left of two columns of the centre's. Where the two count
  // as different, the middle pixel lies on a straight edge and its block's left corners stay
  // sharp; where they count as equal, those corners smooth the neighbour in. Either way the block
  // only mixes the two colours. Pairs lie just inside and just outside each limit; from the
  // 5-, 6- and 5-bit channels Y is 2r + g + 2b, U 128 + 2 (r - b) and V 128 + g - r - b, so U
  // only ever moves in steps of 2.
  constexpr uint16 kCentre = Rgb565(16, 32, 16);
  struct Case {
    const char* name;
    uint16 neighbour;
    bool edge;
  };
  const Case kCases[] = {
      {"Y 48 apart (U 0, V 0)", Rgb565(8, 16, 8), false},
      {"Y 49 apart (U 0, V 1)", Rgb565(8, 15, 8), true},
      {"U 6 apart (Y 9, V 0)", Rgb565(13, 29, 16), false},
      {"U 8 apart (Y 12, V 0)", Rgb565(12, 28, 16), true},
      {"V 6 apart (Y 6, U 0)", Rgb565(16, 26, 16), false},
      {"V 7 apart (Y 7, U 0)", Rgb565(16, 25, 16), true},
  };
  for (const Case& c : kCases) {
    const uint16 n = c.neighbour, m = kCentre;
    const Image in{3, 3, {n, m, m, n, m, m, n, m, m}};
    for (int factor : {2, 3}) {
      SCOPED_TRACE(testing::Message() << c.name << ", factor " << factor);
      const Image out = Magnify(factor, in);
      for (int y = factor; y < 2 * factor; ++y) {
        for (int x = factor; x < 2 * factor; ++x) {
          const uint32 p = out.At(x, y);
          for (uint32 mask : {0xFF0000u, 0x00FF00u, 0x0000FFu}) {
            EXPECT_GE(p & mask, Expand(n) & mask) << x << "," << y;
            EXPECT_LE(p & mask, Expand(kCentre) & mask) << x << "," << y;
          }
        }
      }
      for (int y : {factor, 2 * factor - 1}) {
        EXPECT_EQ(out.At(factor, y) == Expand(kCentre), c.edge) << "left corner, row " << y;
      }
    }
  }
}

TEST_F(HqTest, CommutesWithRotationAndMirroring) {
  // A diagonal edge, a thin line and a lone pixel.
  const uint16 W = kWhite, B = kBlack, R = kRed, N = kNavy;
  const Image in{6, 5, {W, W, W, W, B, B,  //
                        W, W, W, B, B, B,  //
                        W, R, B, B, N, B,  //
                        W, B, B, N, N, N,  //
                        B, B, W, B, B, B}};
  for (int factor : {2, 3}) {
    const Image out = Magnify(factor, in);
    for (bool transpose : {false, true}) {
      for (bool mirror : {false, true}) {
        EXPECT_EQ(Magnify(factor, Transform(in, transpose, mirror)).pixels,
                  Transform(out, transpose, mirror).pixels)
            << "factor " << factor << " transpose " << transpose << " mirror " << mirror;
      }
    }
  }
}

TEST_F(HqTest, DiagonalStepsAreBlended) {
  // A white triangle above a black one: the corner on the step mixes both colours, the pixels
  // away from the edge stay pure.
  const uint16 W = kWhite, B = kBlack;
  const Image in{4, 4, {W, W, W, W, W, W, W, B, W, W, B, B, W, B, B, B}};
  for (int factor : {2, 3}) {
    const Image out = Magnify(factor, in);
    const int last = factor - 1;
    // The bottom-right corner of white pixel (1, 2) lies on the step.
    const uint32 corner = out.At(1 * factor + last, 2 * factor + last);
    EXPECT_NE(corner, Expand(W)) << factor;
    EXPECT_NE(corner, Expand(B)) << factor;
    EXPECT_EQ(out.At(0, 0), Expand(W));
    EXPECT_EQ(out.At(out.width - 1, out.height - 1), Expand(B));
  }
}

TEST_F(HqTest, WithoutTablesDrawsNothing) {
  hq2x_Kill();
  std::vector<uint8> src(8, 0xFF);
  std::vector<uint32> dst(16, 7);
  hq2x_32(src.data(), reinterpret_cast<unsigned char*>(dst.data()), 2, 2, 16);
  EXPECT_EQ(dst, std::vector<uint32>(16, 7));
}

}  // namespace
