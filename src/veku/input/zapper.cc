// Light guns: the zapper on a controller port (with its serial VS variant) and the light gun on
// the expansion port. Each watches the lines that the picture unit draws for a bright pixel
// near its aim and remembers the CPU cycle at which it saw one.
#include <cstring>

#include "veku/console/veku.h"
#include "veku/cpu/x6502.h"
#include "veku/drivers/driver.h"
#include "veku/input/devices.h"
#include "veku/movie/movie_record.h"
#include "veku/ppu/ppu.h"

namespace {

// Loaded at a press and counted down once per update, so the trigger reads as pulled until the
// fifth update after it, however briefly the button was held.
constexpr uint8 kTriggerFrames = 5;
constexpr int kAimReach = 4;      // pixels around the aim that the sensor sees
constexpr int kBrightness = 299;  // red + green + blue above this is light
constexpr uint64 kZapperLightCycles = 100;
constexpr uint64 kShadowLightCycles = 10;
constexpr int kLineWidth = 256;

ZAPPER ShadowZD{};

// Cycles in full: the running base plus the count within the current stretch, on the same scale as
// the light times that Scan stores.
uint64 Now() { return timestampbase + static_cast<uint64>(timestamp); }

// The sum is taken as int, so three bytes can reach 765 without wrapping.
bool Bright(uint8 pixel) {
  uint8 r, g, b;
  VEKUD_GetPalette(static_cast<uint8>(0x80 | (pixel & 0x3F)), &r, &g, &b);
  return r + g + b > kBrightness;
}

// Scans the newly drawn part of the line for light near the aim.
void Scan(ZAPPER& z, uint8* bg, uint8* spr, uint32 linets, int final) {
  // No background means no pixels yet: the scan only returns to the left edge for the next line.
  if (bg == nullptr) {
    z.scannedX = 0;
    return;
  }
  const int line = scanline;
  // The casts to int matter near the top edge: with y = 2 the range runs from -2 to 6, where
  // unsigned arithmetic would wrap.
  if (line >= static_cast<int>(z.y) - kAimReach && line <= static_cast<int>(z.y) + kAimReach) {
    const int end = (final < kLineWidth ? final : kLineWidth) - 1;
    for (int x = z.scannedX; x <= end; ++x) {
      if (x < static_cast<int>(z.x) - kAimReach || x > static_cast<int>(z.x) + kAimReach) continue;
      uint8 pixel = bg[x];
      // A sprite pixel with bit 7 set is passed over. With bit 6 set it counts only where the
      // background has bit 6 set too; otherwise it covers the background.
      if (spr && !(spr[x] & 0x80) && (!(spr[x] & 0x40) || (bg[x] & 0x40))) pixel = spr[x];
      if (Bright(pixel)) {
        // Turns the pixel into CPU cycles, 48 units each. With x = 100 and linets = 0, 116 * 16 /
        // 48 gives 38 cycles after the base, or 36 with the PAL factor of 15.
        const uint64 dot = static_cast<uint64>(x + 16) * (PAL ? 15 : 16) + linets;
        z.lightTime = dot / 48 + timestampbase;
        break;
      }
    }
  }
  // Stored even when the line is out of reach, so that the next call goes on from here and no
  // pixel is tested twice.
  z.scannedX = final;
}

// The line update comes first so that light found while catching up is in z before the comparison.
// Light at cycle 1000 with a window of 100 is seen through cycle 1100.
bool SawLight(const ZAPPER& z, uint64 within) {
  VEKUPPU_LineUpdate();
  return !(z.lightTime + within < Now());
}

// ---- The zapper

void UpdateZapper(int w, void* data, int /*arg*/) {
  ZAPPER& z = ZD[w & 1];
  uint32 words[3];
  std::memcpy(words, data, sizeof words);
  // Counted down before the press is examined, so that a new press starts with the full count.
  if (z.triggerCountdown) --z.triggerCountdown;
  const int pressed = static_cast<int>(words[2] & 3);
  // Aim and buttons are taken at the moment of the press and kept until the next one; moving the
  // pointer in between changes nothing.
  if (pressed && !z.previousButtons) {
    z.triggerCountdown = kTriggerFrames;
    z.x = words[0];
    z.y = words[1];
    z.buttons = words[2];
  }
  z.previousButtons = pressed;
}

// Scan runs even for a shot off the screen, which keeps scannedX moving; the light it may find is
// then wiped. The buttons stay from the last press, so this lasts until another.
void ZapperFrapper(int w, uint8* bg, uint8* spr, uint32 linets, int final) {
  ZAPPER& z = ZD[w & 1];
  Scan(z, bg, spr, linets, final);
  if (bg != nullptr && (z.buttons & 2)) z.lightTime = 0;  // aimed off the screen
}

// The two bits have opposite senses: bit 4 is set while the trigger is pulled, bit 3 while no
// light is seen.
uint8 ReadZapper(int w) {
  const ZAPPER& z = ZD[w & 1];
  uint8 ret = 0;
  if (z.triggerCountdown) ret |= 0x10;
  if (!SawLight(z, kZapperLightCycles)) ret |= 0x08;
  return ret;
}

// One bit per read, counted from the strobe: the fifth is 1, the seventh is light, the eighth is
// the trigger, and the others are 0. Light is 1 here, the reverse of ReadZapper. Debugger reads
// leave the count alone.
uint8 ReadZapperVS(int w) {
  ZAPPER& z = ZD[w & 1];
  uint8 ret = 0;
  switch (z.vsReadBit) {
    case 4:
      ret = 1;
      break;
    case 6:
      ret = SawLight(z, kZapperLightCycles) ? 1 : 0;
      break;
    case 7:
      ret = z.triggerCountdown ? 1 : 0;
      break;
    default:
      break;
  }
  if (!vekuindbg) ++z.vsReadBit;
  return ret;
}

void StrobeZapperVS(int w) { ZD[w & 1].vsReadBit = 0; }

void DrawZapper(int w, uint8* frame, int /*arg*/) {
  VEKU_DrawGunSight(frame, static_cast<int>(ZD[w & 1].x), static_cast<int>(ZD[w & 1].y));
}

// The countdown and light time are recorded along with the aim because the reads answer from them;
// LoadZapper must mirror this field for field.
void LogZapper(int w, MovieRecord* mr) {
  const ZAPPER& z = ZD[w & 1];
  MovieRecord::Zapper& out = mr->zapperData[w & 1];
  out.x = static_cast<uint8>(z.x);
  out.y = static_cast<uint8>(z.y);
  out.buttons = static_cast<uint8>(z.buttons);
  out.aux = z.triggerCountdown;
  out.hitStamp = z.lightTime;
}

void LoadZapper(int w, MovieRecord* mr) {
  ZAPPER& z = ZD[w & 1];
  const MovieRecord::Zapper& in = mr->zapperData[w & 1];
  z.x = in.x;
  z.y = in.y;
  z.buttons = in.buttons;
  z.triggerCountdown = in.aux;
  z.lightTime = in.hitStamp;
}

INPUTC ZAPC = {ReadZapper,    nullptr,    nullptr,   UpdateZapper,
               ZapperFrapper, DrawZapper, LogZapper, LoadZapper};
INPUTC ZAPVSC = {ReadZapperVS,  nullptr,    StrobeZapperVS, UpdateZapper,
                 ZapperFrapper, DrawZapper, LogZapper,      LoadZapper};

// ---- The expansion port's light gun

void UpdateShadow(void* data, int /*arg*/) {
  ZAPPER& z = ShadowZD;
  uint32 words[3];
  std::memcpy(words, data, sizeof words);
  if (z.triggerCountdown) --z.triggerCountdown;
  // Unlike the zapper, only the trigger waits for a new press; the aim below follows every update.
  if ((words[2] & 1) && !(z.previousButtons & 1)) z.triggerCountdown = kTriggerFrames;
  z.previousButtons = static_cast<int>(words[2]);
  z.x = words[0];
  z.y = words[1];
  z.buttons = words[2];
}

void ShadowFrapper(uint8* bg, uint8* spr, uint32 linets, int final) {
  Scan(ShadowZD, bg, spr, linets, final);
}

uint8 ReadShadow(int w, uint8 ret) {
  if (w) {
    ret &= ~0x18;
    if (ShadowZD.triggerCountdown) ret |= 0x10;
    if (!SawLight(ShadowZD, kShadowLightCycles)) ret |= 0x08;
  } else {
    // On the other port bit 0 is copied over bit 1: 0x01 becomes 0x03, and 0x02 becomes 0x00.
    ret = static_cast<uint8>((ret & ~2) | ((ret & 1) << 1));
  }
  return ret;
}

void StrobeShadow() { ShadowZD.vsReadBit = 0; }

void DrawShadow(uint8* frame, int /*arg*/) {
  VEKU_DrawCursor(frame, static_cast<int>(ShadowZD.x), static_cast<int>(ShadowZD.y));
}

INPUTCFC SHADOWC = {ReadShadow,    nullptr,    StrobeShadow, UpdateShadow,
                    ShadowFrapper, DrawShadow, nullptr,      nullptr};

}  // namespace

ZAPPER ZD[2] = {};

INPUTC* VEKU_InitZapper(int w) {
  ZD[w & 1] = {};
  // Without a loaded game's record the plain zapper is chosen.
  return GameInfo && GameInfo->type == GIT_VSUNI ? &ZAPVSC : &ZAPC;
}

INPUTCFC* VEKU_InitSpaceShadow() {
  ShadowZD = {};
  return &SHADOWC;
}
