/*
 * Checks the NTSC filter by building its table, drawing small rows of colour indices and comparing
 * the output words with the palette, with other runs or with guard words. Each test first calls
 * Init, which fills the table and the palette in the fixture, and then Blit, which draws with that
 * table into a fresh buffer. A later Init replaces both, so anything a test wants to compare
 * across two setups must be copied before it.
 */
#include "veku/drivers/common/ntsc.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace {

constexpr uint32 kGuard = 0xA5A5A5A5;

struct Output {
  std::vector<uint32> words;  // rows of `pitch` words
  int pitch = 0;
  uint32 At(int x, int y) const { return words[y * pitch + x]; }
};

// Holds the table and the palette that belong to the latest Init. Blit reads the table, so calling
// it before Init would hand the filter a null pointer.
class NtscTest : public testing::Test {
 protected:
  // Builds the table for a preset at 32 bits and one output row per input row.
  void Init(const ntsc_setup_t* setup, int bytes_per_pixel = 4, int multiplier = 1) {
    // The preset is copied because palette_out has to point into this fixture while the shared
    // preset stays as it is. A null setup carries no such pointer, so the table is then built from
    // null alone and a second call without a table fills the palette from the composite preset.
    table_ = std::make_unique<ntsc_t>();
    ntsc_setup_t s = setup ? *setup : ntsc_composite;
    s.palette_out = palette_.data();
    ntsc_init(table_.get(), setup ? &s : nullptr, bytes_per_pixel, multiplier);
    if (!setup) ntsc_init(nullptr, &s, bytes_per_pixel, multiplier);  // only the palette
  }

  Output Blit(const std::vector<uint8>& rows, int width, int phase, int out_rows) {
    // The rows lie end to end, so the height follows from the size: 32 bytes at width 16 are 2
    // rows. out_rows must cover that height times the multiplier given to Init. Four spare words
    // per row and one spare row keep the guard value, so that writes beyond the picture show up.
    const int height = static_cast<int>(rows.size()) / width;
    Output out;
    out.pitch = NtscOutWidth(width) + 4;
    out.words.assign(static_cast<size_t>(out.pitch) * (out_rows + 1), kGuard);
    ntsc_blit(table_.get(), rows.data(), width, phase, width, height, out.words.data(),
              out.pitch * 4);
    return out;
  }

  uint32 PaletteColour(int c) const {
    // Packs three palette bytes into one word with red on top, the layout of the 32-bit output, so
    // both can be compared directly.
    return (uint32{palette_[3 * c]} << 16) | (uint32{palette_[3 * c + 1]} << 8) |
           palette_[3 * c + 2];
  }

  std::unique_ptr<ntsc_t> table_;
  std::array<unsigned char, 64 * 3> palette_{};
};

TEST_F(NtscTest, RowWidthsAndWhatLiesBeyond) {
  Init(&ntsc_composite);
  // The three widths fit 7 * ((width - 1) / 3 + 1) in whole numbers: 256 gives 7 * 86 = 602, 1
  // gives 7 and 4 gives 14.
  for (const auto& [width, expected] : {std::pair{256, 602}, std::pair{1, 7}, std::pair{4, 14}}) {
    const Output out = Blit(std::vector<uint8>(static_cast<size_t>(width), 0x21), width, 0, 1);
    int written = 0;
    for (int x = 0; x < out.pitch; ++x) written += out.At(x, 0) != kGuard;
    EXPECT_EQ(written, expected) << width;
    for (int x = 0; x < out.pitch; ++x) EXPECT_EQ(out.At(x, 1), kGuard);
  }
}

TEST_F(NtscTest, EmptyRowsDrawNothing) {
  Init(&ntsc_composite);
  std::vector<uint32> out(64, kGuard);
  const uint8 in[4] = {0x30, 0x30, 0x30, 0x30};
  // First a width of 0 with one row, then a height of 0 with four pixels; neither may touch the
  // buffer.
  ntsc_blit(table_.get(), in, 4, 0, 0, 1, out.data(), 64);
  ntsc_blit(table_.get(), in, 4, 0, 4, 0, out.data(), 64);
  EXPECT_EQ(out, std::vector<uint32>(64, kGuard));
}

TEST_F(NtscTest, SolidAreasKeepTheirColourInEveryPreset) {
  const ntsc_setup_t* kPresets[] = {&ntsc_composite, &ntsc_svideo, &ntsc_rgb, &ntsc_monochrome,
                                    nullptr};
  for (const ntsc_setup_t* preset : kPresets) {
    Init(preset);
    for (int c = 0; c < 64; ++c) {
      for (int phase = 0; phase < 3; ++phase) {
        const Output out = Blit(std::vector<uint8>(64, static_cast<uint8>(c)), 64, phase, 1);
        // Away from the black margins every output is the colour itself.
        for (int x = 14; x < NtscOutWidth(64) - 14; ++x) {
          ASSERT_EQ(out.At(x, 0), PaletteColour(c)) << "colour " << c << " phase " << phase;
        }
      }
    }
  }
}

TEST_F(NtscTest, PresetsShapeTheColours) {
  Init(&ntsc_monochrome);
  for (int c = 0; c < 64; ++c) {
    EXPECT_EQ(palette_[3 * c], palette_[3 * c + 1]) << c;
    EXPECT_EQ(palette_[3 * c + 1], palette_[3 * c + 2]) << c;
  }
  Init(&ntsc_composite);
  EXPECT_EQ(PaletteColour(0x0F), 0u);
  EXPECT_GT(palette_[3 * 0x30], 240);
  EXPECT_GT(palette_[3 * 0x16], palette_[3 * 0x16 + 2]);  // a red
  // This has to be a copy, since the next Init frees the table it was read from.
  const std::vector<uint32> composite(&table_->table[0][0], &table_->table[0][0] + 64 * 128);
  Init(nullptr);
  EXPECT_EQ(std::vector<uint32>(&table_->table[0][0], &table_->table[0][0] + 64 * 128),
            composite);  // no settings: the composite preset
}

// A white bar on black: the composite preset tints its edges, the RGB preset keeps them grey.
TEST_F(NtscTest, FringesOnlyFromTheCompositeLook) {
  std::vector<uint8> row(48, 0x0F);
  for (int x = 16; x < 32; ++x) row[static_cast<size_t>(x)] = 0x30;
  // A pixel counts as tinted once two of its channels differ by more than 8, so small rounding
  // differences still pass as grey.
  auto tinted = [](uint32 p) {
    const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    return std::abs(r - g) > 8 || std::abs(g - b) > 8 || std::abs(r - b) > 8;
  };
  for (const auto& [preset, fringes] :
       {std::pair{&ntsc_composite, true}, std::pair{&ntsc_rgb, false},
        std::pair{&ntsc_svideo, false}}) {
    Init(preset);
    for (int phase = 0; phase < 3; ++phase) {
      const Output out = Blit(row, 48, phase, 1);
      bool any = false;
      for (int x = 0; x < NtscOutWidth(48); ++x) any |= tinted(out.At(x, 0));
      EXPECT_EQ(any, fringes) << phase;
    }
  }
}

TEST_F(NtscTest, RowsPhasesAndIndexBits) {
  Init(&ntsc_composite, 4, 2);
  std::vector<uint8> two_rows(32);
  // As 7 and 64 share no factor, all 32 indices differ, and swapped or repeated input rows cannot
  // go unnoticed.
  for (size_t i = 0; i < two_rows.size(); ++i) two_rows[i] = static_cast<uint8>((i * 7) % 64);
  const Output out = Blit(two_rows, 16, 0, 4);
  const int width = NtscOutWidth(16);
  // Each input row twice; the second input row on the next phase.
  Init(&ntsc_composite, 4, 1);
  const std::vector<uint8> first(two_rows.begin(), two_rows.begin() + 16);
  const std::vector<uint8> second(two_rows.begin() + 16, two_rows.end());
  const Output a = Blit(first, 16, 0, 1), b = Blit(second, 16, 1, 1);
  for (int x = 0; x < width; ++x) {
    EXPECT_EQ(out.At(x, 0), a.At(x, 0));
    EXPECT_EQ(out.At(x, 1), a.At(x, 0));
    EXPECT_EQ(out.At(x, 2), b.At(x, 0));
    EXPECT_EQ(out.At(x, 3), b.At(x, 0));
  }
  // Phase 4 is phase 1, phase -2 too; bytes from 0x40 on use their low 6 bits.
  std::vector<uint8> high = second;
  for (uint8& p : high) p |= 0xC0;
  // Phases repeat every three: 4 - 3 and -2 + 3 are both 1. The last check, on phase 2, shows that
  // the phase does matter, without which the two equalities would prove little.
  EXPECT_EQ(Blit(high, 16, 4, 1).words, b.words);
  EXPECT_EQ(Blit(second, 16, -2, 1).words, b.words);
  EXPECT_NE(Blit(second, 16, 2, 1).words, b.words);
}

TEST_F(NtscTest, SixteenBitOutputHoldsRgb565) {
  Init(&ntsc_rgb, 4, 1);
  const Output wide = Blit(std::vector<uint8>(32, 0x16), 32, 0, 1);
  Init(&ntsc_rgb, 2, 1);
  const Output narrow = Blit(std::vector<uint8>(32, 0x16), 32, 0, 1);
  // Even at 2 bytes per pixel the test reads one 32-bit word per output pixel, with the RGB565
  // value in its low half. The shifts keep the top 5, 6 and 5 bits of each channel: pure red
  // 0xFF0000 becomes 0xF800.
  for (int x = 0; x < NtscOutWidth(32); ++x) {
    const uint32 p = wide.At(x, 0);
    const uint32 expected = ((p >> 8) & 0xF800) | ((p >> 5) & 0x07E0) | ((p >> 3) & 0x001F);
    EXPECT_EQ(narrow.At(x, 0), expected) << x;
  }
}

}  // namespace
