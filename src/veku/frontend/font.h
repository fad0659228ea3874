// The on-screen font: 100 glyphs for the characters 32 to 131, each 8 bytes: the width in pixels,
// then seven rows whose bit 7 is the leftmost column.
#ifndef VEKU_FRONTEND_FONT_H_
#define VEKU_FRONTEND_FONT_H_

#include <array>

#include "veku/types.h"

inline constexpr int kFontFirstChar = 32;
inline constexpr int kFontGlyphs = 100;
inline constexpr int kFontRows = 7;

extern const std::array<std::array<uint8, 8>, kFontGlyphs>& Font6x7;

// The glyph of a character; those outside 32-130 show as the space.
const std::array<uint8, 8>& FontGlyph(unsigned char c);

#endif  // VEKU_FRONTEND_FONT_H_
