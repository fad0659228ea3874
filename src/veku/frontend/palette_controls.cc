#include "veku/frontend/palette_controls.h"

#include <algorithm>

#include "veku/console/veku.h"
#include "veku/frontend/drawing.h"
#include "veku/frontend/pixel_writer.h"
#include "veku/ppu/palette.h"

namespace {

enum Bar { kNoBar = 0, kHueBar = 1, kTintBar = 2 };

int controlselect = kNoBar;
int controllength = 0;  // frames the bar stays on screen

constexpr int kShowFrames = 360;
constexpr int kMaxValue = 128;
constexpr uint8 kBarColour = 0x85;

bool Adjustable() {
  return GameInfo && ntsccol && !PAL && GameInfo->type != GIT_VSUNI && GameInfo->type != GIT_NSF;
}

void Select(Bar bar) {
  if (!Adjustable()) return;
  controlselect = bar;
  controllength = kShowFrames;
}

void Step(int delta) {
  if (!Adjustable() || controlselect == kNoBar) return;
  if (controllength) {
    int32& value = controlselect == kHueBar ? ntschue : ntsctint;
    value = std::clamp(value + delta, 0, kMaxValue);
    CalculatePalette();
  }
  controllength = kShowFrames;
}

}  // namespace

void VEKUI_SetPaletteArray(uint8* pal) {
  VEKU_SetBasePalette(pal);
  VEKU_ResetPalette();
}

void VEKUI_GetNTSCTH(int* tint, int* hue) {
  if (tint) *tint = ntsctint;
  if (hue) *hue = ntschue;
}

void VEKUI_NTSCSELHUE() { Select(kHueBar); }
void VEKUI_NTSCSELTINT() { Select(kTintBar); }
void VEKUI_NTSCINC() { Step(+1); }
void VEKUI_NTSCDEC() { Step(-1); }

void VEKU_DrawNTSCControlBars(uint8* buf) {
  // A bar shown before the machine went over to PAL, or the game to one without the computed
  // palette, waits until the bars apply again.
  if (!Adjustable() || !controllength) return;
  --controllength;
  if (!buf || controlselect == kNoBar) return;
  if (controlselect == kHueBar) {
    DrawTextTrans(buf + 180 * 256 + 116, 256, reinterpret_cast<uint8*>(const_cast<char*>("Hue")),
                  kBarColour);
  } else {
    DrawTextTrans(buf + 180 * 256 + 112, 256, reinterpret_cast<uint8*>(const_cast<char*>("Tint")),
                  kBarColour);
  }
  PixelWriter out(buf);
  const int filled = 2 * (controlselect == kHueBar ? ntschue : ntsctint);
  // Even columns only, so every line stays inside the 256-pixel row.
  for (int x = 0; x < 256; x += 2) {
    const bool tall = x < filled;
    const int top = tall ? 194 : 198;
    const int rows = tall ? 13 : 5;
    for (int y = top; y < top + rows; ++y) out.Put(x, y, kBarColour);
  }
}
