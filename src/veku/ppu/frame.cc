// The frame loop: the picture unit's events in dot order, with the CPU run in the gaps.
//
// A normal frame is scanlines_per_frame * 341 - kook dots: the line after the picture, vertical
// blank, the pre-render line and the 240 visible lines. The vertical-blank flag rises 341 dots
// into the frame and the NMI is requested 12 dots later.
#include <algorithm>
#include <cstring>

#include "veku/console/veku.h"
#include "veku/cpu/memory.h"
#include "veku/cpu/x6502.h"
#include "veku/input/input.h"
#include "veku/loaders/nsf.h"
#include "veku/ppu/palette.h"
#include "veku/ppu/ppu.h"
#include "veku/ppu/ppu_internal.h"
#include "veku/ppu/video.h"

namespace {

constexpr int32 kDotsAfterPicture = kDotsPerLine;  // the line after the last visible one
constexpr int32 kDotsToNmi = 12;
// Vertical blank lasts scanlines_per_frame * 341 - kFrameDotsOutsideVBlank + 12 dots: 20 lines
// on NTSC, 70 on PAL.
constexpr int32 kFrameDotsOutsideVBlank = 82534;
constexpr int32 kPreRenderFetchDots = 256;
constexpr int32 kPreRenderEndDots = 69;
constexpr int32 kLineStartDots = 16;  // before the first pixel of a line
constexpr int32 kLineDrawDots = 256;
constexpr int32 kNsfPictureDots = kVisibleLines * kDotsPerLine;
constexpr int32 kPatternFetchPairs = 42;  // hook calls of the pre-render line's fetches

bool IsNsf() { return GameInfo && GameInfo->type == GIT_NSF; }

bool picture_skipped = false;

// Calls the scanline hook unless 8x8 sprites and the background both fetch from $1000, the one
// case in which the board would see no rising address line.
bool ScanlineHookDue() {
  return GameHBIRQHook && RenderingOn() &&
         (ppu_state.PPU[0] &
          (kPpuCtrlSprites8x16 | kPpuCtrlBackgroundTable | kPpuCtrlSpriteTable)) !=
             (kPpuCtrlBackgroundTable | kPpuCtrlSpriteTable);
}

void DeadFrame() {
  if (ppu_scratch.drawing) std::memset(XBuf, 0x80, kVisibleLines * kLinePixels);
  RunDots(scanlines_per_frame * kDotsPerLine);
  --ppu_state.ppudead;
  VEKU_PutImage();
}

void PreRenderLine() {
  PpuState& s = ppu_state;
  RunDots(kPreRenderFetchDots);
  if (RenderingOn()) {
    if (ScanlineHookDue()) GameHBIRQHook();
    if (PPU_hook) {
      for (int i = 0; i < kPatternFetchPairs; ++i) {
        PPU_hook(0x2000);
        PPU_hook(0);
      }
    }
    if (GameHBIRQHook2) GameHBIRQHook2();
  }
  RunDots(kPreRenderEndDots);
  if (RenderingOn()) {
    s.RefreshAddr = s.TempAddr;
    if (PPU_hook) PPU_hook(s.RefreshAddr & 0x3FFF);
  }
}

// What is left of a line after its picture: the fill, sprites, greyscale and emphasis passes.
void FinishLinePixels(uint8* row) {
  if (!renderbg) {
    const uint8 c = gNoBGFillColor == 0xFF ? ppu_state.PALRAM[0] : gNoBGFillColor;
    std::memset(row, c | 0x40, kLinePixels);
  }
  if (SpritesOn() && ppu_scratch.spork) {
    ppu_scratch.spork = 0;
    if (rendersprites) CopySpriteLine(row);
  }
  const uint8 mask = ppu_state.PPU[1];
  if (RenderingOn() && (mask & kPpuMaskGreyscale)) {
    for (int x = 0; x < kLinePixels; ++x) row[x] &= 0x30;
  }
  const uint8 emphasis = mask >> 5;
  if (emphasis == 7) {
    for (int x = 0; x < kLinePixels; ++x) row[x] |= 0xC0;
  } else if (emphasis != 0) {
    for (int x = 0; x < kLinePixels; ++x) row[x] |= 0x40;
  } else {
    for (int x = 0; x < kLinePixels; ++x) row[x] = (row[x] & 0x3F) | 0x80;
  }
}

void HorizontalBlank() {
  if (ScanlineHookDue()) {
    RunDots(6);
    HorizontalReload();
    RunDots(4);
    GameHBIRQHook();
    RunDots(59);
  } else {
    RunDots(6);
    HorizontalReload();
    RunDots(63);
    // A board may have set its hook during the line.
    if (ScanlineHookDue()) GameHBIRQHook();
  }
}

void VisibleLine() {
  PpuState& s = ppu_state;
  PpuScratch& w = ppu_scratch;
  ++w.deempcnt[w.deemp & 7];
  if (MMC5Hack && RenderingOn()) MMC5_hb(s.scanline);
  RunDots(kLineDrawDots);

  uint8* const row = w.Plinef;
  if (!FinishLineIfUnseen()) {
    RefreshLine(kTileSteps * 8);
    if (w.tofix) Fixit1();
    CheckSpriteHit(kTileSteps * 8);
  }
  w.Pline = nullptr;  // no catch-up until the next line starts

  if (w.drawing) {
    FinishLinePixels(row);
  } else if (SpritesOn()) {
    w.spork = 0;  // all that the pixel passes leave besides pixels
  }
  s.sphitx = kNoSpriteHit;
  if (RenderingOn()) {
    // A per-fetch hook sees every sprite's pattern address, so it gets the whole evaluation.
    if (w.drawing || PPU_hook) {
      EvaluateSprites(s.scanline);
    } else {
      CountSprites(s.scanline);
    }
  }
  HorizontalBlank();
  if (SpritesOn()) {
    w.spork = 0;
    if (w.numsprites) {
      if (w.drawing) {
        DrawSpriteLine();
      } else {
        ArmSpriteZero();
      }
    }
  }
  if (GameHBIRQHook2 && RenderingOn()) GameHBIRQHook2();
  ++s.scanline;
  if (s.scanline < kVisibleLines) ResetRL(XBuf + s.scanline * kLinePixels);
  RunDots(kLineStartDots);
}

// The emphasis value drawn on most lines selects the palette variant of slots 0x40-0x7F.
void SelectDominantEmphasis() {
  std::array<int32, 8>& counts = ppu_scratch.deempcnt;
  int32 best = 0;
  int32 most = 0;
  for (int32 d = 1; d <= 6; ++d) {
    if (counts[d] > most) {
      most = counts[d];
      best = d;
    }
  }
  counts.fill(0);  // all eight, so that none of them runs over in a long run
  SetNESDeemph(static_cast<uint8>(best), 0);
}

}  // namespace

void RunDots(int32 dots) {
  // A board's hooks run here between slices, and may write anything the CPU reads.
  if (GameHBIRQHook || GameHBIRQHook2 || PPU_hook || MMC5Hack) NoteCpuMemoryChanged();
  X6502_RunDebug(dots);
}

void VEKUPPU_SkipPicture(bool skip) { picture_skipped = skip; }

void VEKUPPU_UsePlainPath(bool plain) { ppu_plain_path = plain; }

int32 VEKUPPU_Loop(int skip) {
  PpuState& s = ppu_state;
  PpuScratch& w = ppu_scratch;
  if (newppu && !IsNsf()) ZUVEZ_PPU_Loop(skip);
  // Decided once a frame, so that a frame is drawn whole or not at all.
  w.input_hook = InputScanlineHookWanted();
  w.drawing = !picture_skipped || ppu_plain_path || w.input_hook;
  if (s.ppudead) {
    DeadFrame();
    return 1;
  }

  RunDots(kDotsAfterPicture);
  s.PPU[2] |= kPpuStatusVBlank;
  s.PPUSPL = 0;
  s.PPU[3] = 0;
  RunDots(kDotsToNmi);
  if (IsNsf()) {
    DoNSFFrame();
  } else if (s.PPU[0] & kPpuCtrlNmi) {
    TriggerNMI();
  }
  RunDots(scanlines_per_frame * kDotsPerLine - kFrameDotsOutsideVBlank);
  s.PPU[2] &= 0x1F;  // vertical blank, sprite-0 hit and overflow end together

  PreRenderLine();
  w.numsprites = 0;
  w.spork = 0;
  ResetRL(XBuf);
  RunDots(kLineStartDots - s.kook);
  s.kook ^= 1;

  if (IsNsf()) {
    RunDots(kNsfPictureDots);
  } else {
    w.deemp = s.PPU[1] >> 5;
    SpriteMemoryMayHaveChanged();  // a load or the CPU's writes between frames
    for (s.scanline = 0; s.scanline < kVisibleLines;) VisibleLine();
    MakeDueFetches();  // nothing of a frame stays due after it
    if (MMC5Hack && RenderingOn()) MMC5_hb(kVisibleLines);
    SelectDominantEmphasis();
  }
  VEKU_PutImage();
  return 1;
}
