/*
 * Compares generated SVG text with exact strings or fragments, so number formatting and attribute
 * order are part of what is fixed here. The pieces are tested apart: the document header and
 * footer, the tick marks of an axis, the dots of a chart, and the conversion from hue, saturation
 * and value to bytes. For dots, a small reader pulls opacity and radius back out of the text, so
 * that ranking can be checked without spelling out whole circles.
 */
#include "base/svg.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

int Count(const std::string& text, const std::string& piece) {
  int n = 0;
  // The search resumes one byte after each hit, so overlapping occurrences would count too.
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) n++;
  return n;
}

TEST(TextSVGTest, HeaderIsSevenLinesEndingInTheSizedSvgTag) {
  const std::string header = TextSVG::Header(640, 480.5);
  EXPECT_EQ(Count(header, "\n"), 7);
  EXPECT_THAT(header, StartsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                 "<!-- Generator: weighted-objectives -->\n"));
  EXPECT_THAT(header, HasSubstr("\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\" [\n"));
  EXPECT_THAT(header, HasSubstr(" xmlns=\"http://www.w3.org/2000/svg\""));
  EXPECT_THAT(header, HasSubstr(" xmlns:xlink=\"http://www.w3.org/1999/xlink\""));
  // Sizes are printed with six decimals here, while the coordinates from DrawDots are trimmed.
  EXPECT_THAT(header, EndsWith(" x=\"0px\" y=\"0px\" width=\"640.000000px\" "
                               "height=\"480.500000px\" xml:space=\"preserve\">\n"));
  EXPECT_EQ(TextSVG::Footer(), "</svg>\n");
}

// The tick at 10 would fall on the maximum and is left out, so 0 is the sole one. It is a long
// tick, twice the given height of 5, with its label 3 to the right.
TEST(SVGTickmarksTest, OneSmallChartInFull) {
  EXPECT_EQ(SVGTickmarks(200, 10, 10, 5, 12),
            "  <polyline fill=\"none\" opacity=\"0.5\" stroke=\"#000000\" stroke-width=\"1\" "
            "points=\"0.000000,0 0.000000,10.000000\" />\n"
            "<text x=\"3.000000\" y=\"12.000000\" font-size=\"12.000000\">"
            "<tspan fill=\"#000000\">0</tspan></text>\n");
}

// 400 wide for a range of 100 makes 4 per unit. Ticks fall at 0, 25, 50 and 75, and those at 0 and
// 50 are long and labelled, hence four lines and two texts.
TEST(SVGTickmarksTest, LongLabelledTicksAlternateWithShortOnes) {
  const std::string ticks = SVGTickmarks(400, 100, 25, 5, 10);
  EXPECT_EQ(Count(ticks, "<polyline"), 4);
  EXPECT_EQ(Count(ticks, "<text"), 2);
  EXPECT_THAT(ticks, HasSubstr("points=\"100.000000,0 100.000000,5.000000\""));   // 25: short
  EXPECT_THAT(ticks, HasSubstr("points=\"200.000000,0 200.000000,10.000000\""));  // 50: long
  EXPECT_THAT(ticks, HasSubstr("<tspan fill=\"#000000\">50</tspan>"));            // data value
  EXPECT_THAT(ticks, Not(HasSubstr(">25<")));
}

// A span of 0 or less would never step towards the maximum, and a range of 0 gives no scale.
TEST(SVGTickmarksTest, NoTicksWithoutPositiveRangeAndSpan) {
  const struct { double maxx, span; } kCases[] = {{0, 10}, {-5, 10}, {100, 0}, {100, -1}};
  for (const auto& c : kCases) {
    EXPECT_EQ(SVGTickmarks(400, c.maxx, c.span, 5, 10), "") << c.maxx << " " << c.span;
  }
}

// The opacity and radius of each circle, in order.
struct Dot {
  // Kept as text, so the comparison also notices a change of format such as "1" for "1.0".
  std::string opacity;
  std::string radius;
  bool operator==(const Dot&) const = default;
};

std::vector<Dot> Dots(const std::string& svg) {
  std::vector<Dot> dots;
  const auto attribute = [&](size_t from, const std::string& name) {
    // Skips the name and the two characters =" to reach the value. Looking for r this way works
    // because cx and cy, which come before it in a circle, do not end in "r".
    const size_t start = svg.find(name + "=\"", from) + name.size() + 2;
    return svg.substr(start, svg.find('"', start) - start);
  };
  for (size_t at = svg.find("<circle"); at != std::string::npos; at = svg.find("<circle", at + 1)) {
    dots.push_back({attribute(at, "opacity"), attribute(at, "r")});
  }
  return dots;
}

TEST(DrawDotsTest, OpacityFollowsTheRankBand) {
  // The values are in rising order, so position equals rank: the lowest three get 0.2, 0.4 and
  // 0.8, the middle five 1.0, and the top two fade to 0.8 and 0.4. Index 2 is the highlighted dot,
  // drawn with radius 10 instead of 4.
  const std::string svg = DrawDots(100, 100, "#f00", 0.5, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 10, 2);
  const std::vector<Dot> expected = {{"0.2", "4"}, {"0.4", "4"}, {"0.8", "10"}, {"1.0", "4"},
                                     {"1.0", "4"}, {"1.0", "4"}, {"1.0", "4"},  {"1.0", "4"},
                                     {"0.8", "4"}, {"0.4", "4"}};
  EXPECT_EQ(Dots(svg), expected);
  EXPECT_THAT(svg, EndsWith("/>\n"));
}

// Three equal values all take rank 0 and so the faintest opacity. The indexes -1 and 3 lie just
// outside the list on either side, so no dot is highlighted.
TEST(DrawDotsTest, EqualValuesShareTheLowestRank) {
  const std::vector<Dot> expected(3, {"0.2", "4"});
  EXPECT_EQ(Dots(DrawDots(100, 100, "#f00", 0.5, {3, 3, 3}, 10, -1)), expected);
  EXPECT_EQ(Dots(DrawDots(100, 100, "#f00", 0.5, {3, 3, 3}, 10, 3)), expected);
}

TEST(DrawDotsTest, OneCircleInFull) {
  // cx is 1024 * 0.5 = 512. The y axis points down, so 2.5 of 10 lands at 1024 * (1 - 0.25) = 768.
  EXPECT_EQ(DrawDots(1024, 1024, "#0a0", 0.5, {2.5}, 10, 0),
            "<circle cx=\"512\" cy=\"768\" r=\"10\" opacity=\"0.2\" fill=\"#0a0\" />\n");
  EXPECT_EQ(DrawDots(1024, 1024, "#0a0", 0.5, {}, 10, 0), "\n");
}

TEST(DrawDotsTest, CoordinatesLoseTrailingZeros) {
  const struct {
    double xf;
    const char* cx;
  } kCases[] = {{2.5, "2.5"}, {3, "3"}, {0, "0"}, {120, "120"}, {0.0004, "0"}, {1.25, "1.25"}};
  // With a width of 1, cx is the fraction itself. Zeros are trimmed only after the decimal point,
  // so 120 stays whole, and 0.0004 rounds away to "0".
  for (const auto& c : kCases) {
    EXPECT_THAT(DrawDots(1, 1, "#000", c.xf, {0}, 1, 0),
                StartsWith(std::string("<circle cx=\"") + c.cx + "\" cy=\"1\" "))
        << c.xf;
  }
}

// Dividing by the maximum of 0 would give nan or inf. With 1 in its place, 0.25 sits a quarter of
// the way up, at 75.
TEST(DrawDotsTest, MaximumOfZeroCountsAsOne) {
  const std::string svg = DrawDots(100, 100, "#f00", 0.5, {0, 0.25}, 0, -1);
  EXPECT_THAT(svg, Not(HasSubstr("nan")));
  EXPECT_THAT(svg, Not(HasSubstr("inf")));
  EXPECT_THAT(svg, HasSubstr("cy=\"100\""));
  EXPECT_THAT(svg, HasSubstr("cy=\"75\""));
}

TEST(HSVTest, Conversions) {
  const struct {
    double h, s, v;
    uint8_t r, g, b;
  } kCases[] = {
      {0, 1, 1, 255, 0, 0},
      {120, 1, 1, 0, 255, 0},
      {240, 1, 1, 0, 0, 255},
      {60, 1, 1, 255, 255, 0},
      {77, 0, 0.5, 127, 127, 127},
      {-60, 1, 1, 255, 0, 255},  // outside [0, 360): the last sector's formula
      {360, 1, 1, 255, 0, 255},
      {0, 2, 1, 255, 1, 1},  // components below 0 keep their low 8 bits: -255 -> 1
  };
  // Fractions are cut, not rounded: a value of 0.5 gives 127 from 127.5. That row has no
  // saturation, so its hue of 77 has no effect.
  for (const auto& c : kCases) {
    uint8_t r = 0, g = 0, b = 0;
    HSV(c.h, c.s, c.v, r, g, b);
    EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{c.r, c.g, c.b}))
        << c.h << " " << c.s << " " << c.v;
  }
}

}  // namespace
