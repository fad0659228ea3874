/*
 * Draws text, status icons, save-slot boxes and a shaded band over a picture of 256 one-byte
 * pixels per row. Text takes two passes: LayOut first marks the glyph cells in a work area, then
 * Weight rates each cell by its surroundings, and the rating picks text colour, outline, halo or
 * nothing. The layout must be complete before rating starts, because a cell's rating depends on
 * cells to its right and below. DrawMessage feeds this path from the two message records and
 * counts down their remaining frames; icons and boxes are drawn from shapes built on first use.
 */
#include "veku/frontend/drawing.h"

#include <array>
#include <cassert>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "veku/console/veku.h"
#include "veku/drivers/driver.h"
#include "veku/frontend/font.h"
#include "veku/frontend/pixel_writer.h"
#include "veku/movie/movie.h"

int ClipSidesOffset = 0;

namespace {

// ---- Text

constexpr int kAreaWidth = 256;
constexpr int kAreaRows = 64;
constexpr int kLastTextRow = 61;  // no set pixel is laid out below this row
constexpr int kLineStep = 8;
constexpr int kTextStart = 2;

// Lays the text out in a work area: 2 where a glyph bit is lit, 1 where it is clear.
using Area = std::array<std::array<uint8, kAreaWidth>, kAreaRows>;

// The first byte of a glyph is its width, the following ones its rows with the leftmost pixel in
// the top bit. Cells that no glyph covers stay 0, which Weight tells apart from a clear glyph
// cell.
void LayOut(const uint8* text, Area& area) {
  int x = kTextStart;
  int y = kTextStart;
  for (; *text; ++text) {
    if (*text == '\n') {
      x = kTextStart;
      y += kLineStep;
      continue;
    }
    const auto& glyph = FontGlyph(*text);
    const int width = glyph[0];
    // A glyph that would reach column 255 moves to the next line: at x 250 a width of 6 wraps, a
    // width of 5 stays.
    if (x + width >= kAreaWidth) {
      x = kTextStart;
      y += kLineStep;
    }
    for (int r = 0; r < kFontRows; ++r) {
      for (int c = 0; c < width; ++c) {
        const bool lit = glyph[1 + r] & (0x80 >> c);
        // Lines start at rows 2, 10, 18 and so on, so the eighth starts at 58 and has only four
        // rows for lit pixels. The first lit pixel below row 61 ends the whole layout. Clear cells
        // may lie lower, hence the separate bounds test before the write.
        if (lit && y + r > kLastTextRow) return;
        if (y + r < kAreaRows) area[y + r][x + c] = lit ? 2 : 1;
      }
    }
    x += width;
  }
}

// How strongly a cell belongs to the text: the cell itself, then its close and far neighbours
// for the outline. The lower limits on rows below are kept as they have always been.
int Weight(const Area& a, int y, int x, int border) {
  // A lit cell starts at 200 and a clear glyph cell at 100, so the first always gets the text
  // colour and the second at least the outline. With border 2, an uncovered cell beside one clear
  // cell gets 1 + 10 = 11, an outline; one that touches it only diagonally gets 1, a halo. With
  // border 1 close neighbours add at most 8, so uncovered cells get no more than a halo.
  int w = 100 * a[y][x];
  if (border < 1) return w;
  int near = 0;
  if (x > 0) near += a[y][x - 1];
  if (x < 255) near += a[y][x + 1];
  if (y > 0) near += a[y - 1][x];
  if (y <= 14) near += a[y + 1][x];
  w += near;
  if (border < 2) return w;
  w += 10 * near;
  if (x > 0 && y > 0) w += a[y - 1][x - 1];
  if (x < 255 && y > 0) w += a[y - 1][x + 1];
  if (x > 0 && y <= 14) w += a[y + 1][x - 1];
  if (x < 255 && y <= 14) w += a[y + 1][x + 1];
  if (x >= 2) w += a[y][x - 2];
  if (x < 254) w += a[y][x + 2];
  if (y >= 2) w += a[y - 2][x];
  if (y <= 13) w += a[y + 2][x];
  return w;
}

constexpr uint8 kOutlineDark = 0xC1;
constexpr uint8 kOutlineOverLight = 0xD1;
constexpr uint8 kHalo = 0xCF;

// ---- Status icons

// Spans of one row: [first, end).
struct Span {
  int row, first, end;
};

// Record is a dot, pause two bars; play is a triangle, rows 0-14.
// clang-format off
constexpr std::string_view kRecordArt[] = {
    "....#####....",
    "..#########..",
    ".###########.",
    ".###########.",
    "#############",
    "#############",
    "#############",
    "#############",
    "#############",
    ".###########.",
    ".###########.",
    "..#########..",
    "....#####....",
};
constexpr std::string_view kPauseArt[] = {
    "####...####",
    "####...####",
    "####...####",
    "####...####",
    "####...####",
    "####...####",
    "####...####",
    "####...####",
    "####...####",
    "####...####",
    "####...####",
    "####...####",
    "####...####",
    "####...####",
    "####...####",
};
// clang-format on

template <size_t N>
std::vector<Span> SpansOf(const std::string_view (&art)[N]) {
  // Each unbroken run of # becomes one span: the first row of the record icon gives columns 4 to
  // 9, a row of the pause icon gives 0 to 4 and 7 to 11, ends excluded.
  std::vector<Span> spans;
  for (int row = 0; row < static_cast<int>(N); ++row) {
    const std::string_view line = art[row];
    for (size_t c = 0; c < line.size();) {
      if (line[c] != '#') {
        ++c;
        continue;
      }
      const size_t first = c;
      while (c < line.size() && line[c] == '#') ++c;
      spans.push_back({row, static_cast<int>(first), static_cast<int>(c)});
    }
  }
  return spans;
}

// The width grows from 1 in row 0 to 8 in row 7 and shrinks back to 1 in row 14.
std::vector<Span> PlaySpans() {
  std::vector<Span> spans;
  for (int row = 0; row <= 14; ++row) spans.push_back({row, 0, row <= 7 ? row + 1 : 15 - row});
  return spans;
}

enum Icon { kIconNone = 0, kIconPlay = 1, kIconRecord = 2, kIconPause = 3 };

// The position in this array is the Icon value, so both orders must match.
const std::array<std::vector<Span>, 4>& Icons() {
  static const std::array<std::vector<Span>, 4> icons = {std::vector<Span>{}, PlaySpans(),
                                                         SpansOf(kRecordArt), SpansOf(kPauseArt)};
  return icons;
}

// Spans have to come from the top row down. The bright copy of one row lands on the dark copy of
// the row above and must cover it, which leaves the dark pixels showing only at the left and lower
// edges.
void DrawIcon(uint8* buf, Icon icon, int x) {
  PixelWriter out(buf);
  const int top = FSettings.lastLine - 28;
  for (const Span& s : Icons()[icon]) {
    // A dark copy at its place, the bright one a row up and a column right of it.
    for (int c = s.first; c < s.end; ++c) out.Put(x + c, top + s.row, 0);
    for (int c = s.first; c < s.end; ++c) out.Put(x + c + 1, top + s.row - 1, 4);
  }
}

// ---- Save-slot boxes

constexpr int kSlots = 10;
constexpr int kBoxWidth = 21;
constexpr int kBoxRows = 13;
constexpr int kBoxStep = 12;     // rows from one slot's image to the next: they share an edge
constexpr uint8 kOverlay = 128;  // image values are overlay colours plus this
constexpr uint8 kSeeThrough = 131;

// The ten slot images: a black frame, a grey inside that an empty slot leaves dimmed, and the
// slot's digit from the font in cream.
std::vector<uint8> BuildSlotImages() {
  // Slot n starts at row 12 x n, and its last row is the first row of slot n + 1. Nine steps of 12
  // rows and one full box of 13 make 121 rows of 21 bytes.
  std::vector<uint8> images(kBoxStep * kBoxWidth * 9 + kBoxRows * kBoxWidth, kSeeThrough);
  for (int slot = 0; slot < kSlots; ++slot) {
    uint8* img = images.data() + slot * kBoxStep * kBoxWidth;
    for (int y = 0; y < kBoxRows; ++y) {
      for (int x = 0; x < kBoxWidth; ++x) {
        const bool edge = y == 0 || y == kBoxRows - 1 || x == 0 || x == kBoxWidth - 1;
        img[y * kBoxWidth + x] = edge ? kOverlay + 0 : kSeeThrough;
      }
    }
    const auto& glyph = FontGlyph(static_cast<unsigned char>('0' + slot));
    for (int r = 0; r < kFontRows; ++r) {
      for (int c = 0; c < glyph[0]; ++c) {
        if (glyph[1 + r] & (0x80 >> c)) img[(3 + r) * kBoxWidth + 8 + c] = kOverlay + 1;
      }
    }
  }
  return images;
}

const std::vector<uint8>& SlotImages() {
  static const std::vector<uint8> images = BuildSlotImages();
  return images;
}

// ---- Text band

constexpr std::array<int, 7> kBandInsets = {81, 49, 30, 17, 8, 3, 0};

// ---- Message colours by frames left

uint8 MessageColour(int frames) {
  // DrawMessage passes the count after lowering it, so the last drawing of a message arrives here
  // as 0.
  if (frames <= 8) return 0xC1;
  if (frames <= 16) return 0xD1;
  if (frames <= 24) return 0xA1;
  if (frames <= 32) return 0xB1;
  if (frames <= 40) return 0xBC;
  return 0xA0;
}

uint8 SubtitleColour(int frames) {
  if (frames <= 5) return 0x81;
  if (frames <= 10) return 0x91;
  if (frames == 39) return 0xB8;
  if (frames <= 20) return 0x9C;
  if (frames <= 30) return 0xAC;
  return 0xA0;
}

constexpr int kDefaultLinesFromBottom = 20;
constexpr int kSubtitleRowsAboveBottom = 216;

// Draws at a row and column of the frame buffer, or nothing when the row is outside it.
void DrawAt(int row, int column, const char* text, uint8 colour) {
  if (!XBuf || row < 0 || row >= 256) return;
  DrawTextTrans(XBuf + row * 256 + column, 256, reinterpret_cast<uint8*>(const_cast<char*>(text)),
                colour);
}

}  // namespace

void DrawTextTransWH(uint8* dest, uint32 width, uint8* text, uint8 color, int /*max_w*/,
                     int /*max_h*/, int border) {
  assert(width == 256 && "width==256");
  if (width != 256) std::abort();
  if (!dest || !text) return;
  static Area area;
  area = {};
  LayOut(text, area);
  PixelWriter out(dest);
  for (int y = 0; y <= kLastTextRow; ++y) {
    for (int x = 0; x < kAreaWidth; ++x) {
      const int w = Weight(area, y, x, border);
      if (w >= 200) {
        out.Put(x, y, color);
      } else if (w >= 10) {
        out.Put(x, y, out.Get(x, y) < 0xA0 ? kOutlineDark : kOutlineOverLight);
      } else if (w >= 1) {
        out.Put(x, y, kHalo);
      }
    }
  }
}

void DrawTextTrans(uint8* dest, uint32 width, uint8* text, uint8 color) {
  DrawTextTransWH(dest, width, text, color, 256, 16, 2);
}

void DrawMessage(bool before_movie) {
  if (guiMessage.framesLeft) {
    if (before_movie && !guiMessage.forMovie) return;
    --guiMessage.framesLeft;
    const int from_bottom = guiMessage.lineFromBottom ? static_cast<int>(guiMessage.lineFromBottom)
                                                      : kDefaultLinesFromBottom;
    DrawAt(FSettings.lastLine - from_bottom, 1 + ClipSidesOffset, guiMessage.text,
           MessageColour(guiMessage.framesLeft));
  }
  if (subtitleMessage.framesLeft && (!before_movie || subtitleMessage.forMovie)) {
    --subtitleMessage.framesLeft;
    DrawAt(FSettings.lastLine - kSubtitleRowsAboveBottom, 0, subtitleMessage.text,
           SubtitleColour(subtitleMessage.framesLeft));
  }
}

void VEKU_DrawRecordingStatus(uint8* XBuf) {
  if (!VEKUD_ShowStatusIcon()) return;
  constexpr int kColumn = 239;
  bool drawn = false;
  if (VEKUMOV_Mode(MOVIE_RECORDING)) {
    DrawIcon(XBuf, kIconRecord, kColumn);
    drawn = true;
  } else if (VEKUMOV_Mode(MOVIE_PLAYING | MOVIE_FINISHED)) {
    DrawIcon(XBuf, kIconPlay, kColumn);
    drawn = true;
  }
  if (EmulationPaused & 1) DrawIcon(XBuf, kIconPause, drawn ? kColumn - 16 : kColumn);
}

void VEKU_DrawNumberRow(uint8* XBuf, int* marks, int current) {
  const int top = FSettings.lastLine - 34;
  if (!XBuf || !marks || top - 1 < 0) return;
  PixelWriter out(XBuf);
  constexpr int kLeft = 22 - 4;
  constexpr int kSpacing = 22;
  const std::vector<uint8>& images = SlotImages();
  for (int i = 0; i < kSlots; ++i) {
    const int slot = (i + 1) % kSlots;  // 1 to 9, then 0
    const int left = kLeft + i * kSpacing;
    const uint8* img = images.data() + slot * kBoxStep * kBoxWidth;
    for (int y = 0; y < kBoxRows; ++y) {
      for (int x = 0; x < kBoxWidth; ++x) {
        const uint8 v = img[y * kBoxWidth + x];
        if (!marks[slot] && v == kSeeThrough) {
          out.Put(left + x, top + y, out.Get(left + x, top + y) | 0xC0);
        } else {
          out.Put(left + x, top + y, static_cast<uint8>(v - kOverlay));
        }
      }
    }
    if (slot == current) {
      for (int x = -1; x <= kBoxWidth; ++x) {
        out.Put(left + x, top - 1, 4);
        out.Put(left + x, top + kBoxRows, 4);
      }
      for (int y = 0; y < kBoxRows; ++y) {
        out.Put(left - 1, top + y, 4);
        out.Put(left + kBoxWidth, top + y, 4);
      }
    }
  }
}

void DrawTextLineBG(uint8* dest) {
  PixelWriter out(dest);
  for (int row = 0; row < 14; ++row) {
    const int inset = row < 7 ? kBandInsets[row] : kBandInsets[13 - row];
    for (int x = inset; x <= 255 - inset; ++x) {
      out.Put(x, row, static_cast<uint8>((out.Get(x, row) & 0x0F) | 0xC0));
    }
  }
}
