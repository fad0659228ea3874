#include "base/svg.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/stringprintf.h"

namespace {

// The SVG and XLink names are the standard ones. The two extension namespaces get names of our
// own: no chart uses their prefixes, they only keep the prolog in its usual shape.
constexpr char kHeaderFormat[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<!-- Generator: weighted-objectives -->\n"
    "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
    "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\" [\n"
    "<!ENTITY ns_flows \"urn:zestrel:svg:text-flows:1.0\">\n"
    "]>\n"
    "<svg version=\"1.1\"\n"
    " xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\""
    " xmlns:a=\"urn:zestrel:svg:viewer:3.0\""
    " x=\"0px\" y=\"0px\" width=\"%fpx\" height=\"%fpx\" xml:space=\"preserve\">\n";

// "%.3f" without trailing zeros or a trailing point: 2.5 -> "2.5", 120 -> "120", 0.0004 -> "0".
std::string Coordinate(double value) {
  std::string text = StringPrintf("%.3f", value);
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (text.size() <= 1) return "0";
  if (text.back() == '.') text.pop_back();
  return text;
}

double DotOpacity(double rank, double n) {
  if (rank < 0.1 * n || rank > 0.9 * n) return 0.2;
  if (rank < 0.2 * n || rank > 0.8 * n) return 0.4;
  if (rank < 0.3 * n || rank > 0.7 * n) return 0.8;
  return 1.0;
}

// Keeps the low 8 bits of the truncated value; a direct float-to-uint8_t conversion of a value
// outside 0..255 would be undefined.
uint8_t LowByte(float component) { return static_cast<uint8_t>(static_cast<int>(component)); }

}  // namespace

namespace TextSVG {

std::string Header(double width, double height) {
  return StringPrintf(kHeaderFormat, width, height);
}

std::string Footer() { return "</svg>\n"; }

}  // namespace TextSVG

std::string SVGTickmarks(double width, double maxx, double span, double ticklen, double fontsize) {
  std::string out;
  // Written as negations so that NaN gives no ticks either; a span of 0 would never end.
  if (!(maxx > 0) || !(span > 0)) return out;
  bool major = true;
  for (double x = 0; x < maxx; x += span, major = !major) {
    const double px = x / maxx * width;
    const double length = major ? 2 * ticklen : ticklen;
    StringAppendF(&out,
                  "  <polyline fill=\"none\" opacity=\"0.5\" stroke=\"#000000\" "
                  "stroke-width=\"1\" points=\"%f,0 %f,%f\" />\n",
                  px, px, length);
    if (major) {
      StringAppendF(&out,
                    "<text x=\"%f\" y=\"%f\" font-size=\"%f\"><tspan fill=\"#000000\">%d</tspan>"
                    "</text>\n",
                    px + 3, 2 * ticklen + 2, fontsize, static_cast<int>(x));
    }
  }
  return out;
}

std::string DrawDots(int width, int height, const std::string& color, double xf,
                     const std::vector<double>& values, double maxval, int chosen) {
  // A maximum of 0 would put "nan" or "inf" into the chart.
  if (maxval == 0) maxval = 1;
  std::vector<double> sorted = values;
  std::sort(sorted.begin(), sorted.end());
  const double n = static_cast<double>(values.size());
  const std::string cx = Coordinate(width * xf);
  std::string out;
  for (size_t i = 0; i < values.size(); i++) {
    const double v = values[i];
    // Equal values share the rank of the first of them.
    const auto rank = std::lower_bound(sorted.begin(), sorted.end(), v) - sorted.begin();
    const int radius = static_cast<int>(i) == chosen ? 10 : 4;
    const std::string cy = Coordinate(height * (1.0 - v / maxval));
    StringAppendF(&out, "<circle cx=\"%s\" cy=\"%s\" r=\"%d\" opacity=\"%.1f\" fill=\"%s\" />",
                  cx.c_str(), cy.c_str(), radius, DotOpacity(static_cast<double>(rank), n),
                  color.c_str());
  }
  out += "\n";
  return out;
}

void HSV(double h, double s, double v, uint8_t& r, uint8_t& g, uint8_t& b) {
  if (s == 0) {
    r = g = b = static_cast<uint8_t>(static_cast<int>(v * 255));
    return;
  }
  // The six-sector conversion, in single precision.
  const float hh = static_cast<float>(h) / 60.0f;
  const int sector = static_cast<int>(hh);
  const float f = hh - static_cast<float>(sector);
  const float fs = static_cast<float>(s);
  const float fv = static_cast<float>(v);
  const float p = fv * (1.0f - fs);
  const float q = fv * (1.0f - fs * f);
  const float t = fv * (1.0f - fs * (1.0f - f));
  struct Rgb {
    float r, g, b;
  } c;
  switch (sector) {
    case 0:
      c = {fv, t, p};
      break;
    case 1:
      c = {q, fv, p};
      break;
    case 2:
      c = {p, fv, t};
      break;
    case 3:
      c = {p, q, fv};
      break;
    case 4:
      c = {t, p, fv};
      break;
    default:  // 5, and also a hue below 0 or from 360 on
      c = {fv, p, q};
      break;
  }
  r = LowByte(c.r * 255.0f);
  g = LowByte(c.g * 255.0f);
  b = LowByte(c.b * 255.0f);
}
