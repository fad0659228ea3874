// The pointers that light guns and the tablet draw over the picture.
#include <array>

#include "veku/input/devices.h"

namespace {

constexpr int kWidth = 256;
constexpr int kHeight = 240;

// 0 leaves the pixel, 1 and 2 draw, 3 inverts.
constexpr std::array<const char*, 13> kGunSight = {
    "0000001000000", "0000002000000", "0000001000000", "0000002000000", "0000000000000",
    "0000003000000", "1212033302121", "0000003000000", "0000000000000", "0000002000000",
    "0000001000000", "0000002000000", "0000001000000",
};

// Here 0 leaves the pixel, 1 is the outline and 2 the fill. VEKU_DrawCursor's loop limits must
// match these 19 rows of 11.
constexpr std::array<const char*, 19> kCursor = {
    "10000000000", "11000000000", "12100000000", "12210000000", "12221000000",
    "12222100000", "12222210000", "12222221000", "12222222100", "12222222210",
    "12222211111", "12212210000", "12101221000", "11001221000", "10000122100",
    "00000122100", "00000012210", "00000012210", "00000001100",
};

}  // namespace

void VEKU_DrawGunSight(uint8* frame, int x, int y) {
  for (int row = 0; row < 13; ++row) {
    // The sight's middle entry is row 6, column 6, hence the offset. Clipping works per pixel, so
    // a sight partly outside the frame still shows the rest.
    const int py = y - 6 + row;
    if (py < 0 || py >= kHeight) continue;
    for (int col = 0; col < 13; ++col) {
      const int px = x - 6 + col;
      if (px < 0 || px >= kWidth) continue;
      uint8& pixel = frame[py * kWidth + px];
      switch (kGunSight[row][col]) {
        case '1':
          pixel = 0;
          break;
        case '2':
          pixel = 1;
          break;
        case '3':
          // Only the low six bits are inverted, and bit 7 is set: 0x8F becomes 0xB0.
          pixel = static_cast<uint8>(0x80 | (0x3F - (pixel & 0x3F)));
          break;
        default:
          break;
      }
    }
  }
}

void VEKU_DrawCursor(uint8* frame, int x, int y) {
  // A tip outside the frame draws nothing, so the loops need to clip only at the right and bottom
  // edges.
  if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return;
  for (int row = 0; row < 19 && y + row < kHeight; ++row) {
    for (int col = 0; col < 11 && x + col < kWidth; ++col) {
      const char entry = kCursor[row][col];
      if (entry != '0') frame[(y + row) * kWidth + x + col] = entry == '1' ? 0x80 : 0x81;
    }
  }
}
