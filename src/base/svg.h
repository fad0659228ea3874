// Text builders for the SVG charts. Each returns a fragment that the caller appends to the
// document it builds in memory; none of them writes a file.
#ifndef BASE_SVG_H_
#define BASE_SVG_H_

#include <cstdint>
#include <string>
#include <vector>

namespace TextSVG {

// The prolog of an SVG 1.1 document up to and including the opening svg tag, sized in pixels.
std::string Header(double width, double height);
// "</svg>\n".
std::string Footer();

}  // namespace TextSVG

// Tick marks along the top edge of a chart `width` pixels wide that spans 0 to `maxx` in data
// units: one every `span` units below `maxx`, alternately long (2 × `ticklen`, labelled with the
// data value) and short. Empty unless both `maxx` and `span` are positive.
std::string SVGTickmarks(double width, double maxx, double span, double ticklen, double fontsize);

// One column of circles at x = `width` × `xf`, one per value, `maxval` at the top edge and 0 at
// the bottom. Dots in the middle of the distribution are opaque, the outer tenths faint; the
// dot at index `chosen` is drawn large. `color` is used as given (e.g. "#f00"). A `maxval` of 0
// counts as 1. Ends with "\n".
std::string DrawDots(int width, int height, const std::string& color, double xf,
                     const std::vector<double>& values, double maxval, int chosen);

// Hue in degrees, saturation and value in 0..1 to 8-bit red, green and blue. A hue outside
// [0, 360) falls into the last sector; components outside 0..1 keep their low 8 bits.
void HSV(double h, double s, double v, uint8_t& r, uint8_t& g, uint8_t& b);

#endif  // BASE_SVG_H_
