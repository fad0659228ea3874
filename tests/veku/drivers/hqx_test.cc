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

TEST_F(HqTest, NearEqualNeighboursAreNoEdge) {
  // Greys one step apart differ by far less than the visible limits: the blocks only blend the
  // near-equal colours, so every output lies between them.
  const uint16 a = 0x8410, b = 0x8430;
  const Image in{3, 3, {a, b, a, b, a, b, a, b, a}};
  for (int factor : {2, 3}) {
    for (uint32 p : Magnify(factor, in).pixels) {
      EXPECT_GE(p & 0xFF00, Expand(a) & 0xFF00);
      EXPECT_LE(p & 0xFF00, Expand(b) & 0xFF00);
      EXPECT_EQ(p & 0xFF00FF, Expand(a) & 0xFF00FF);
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
