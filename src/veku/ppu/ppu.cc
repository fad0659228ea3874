// The picture unit's life cycle, settings, hooks and the helpers offered to viewers.
#include "veku/ppu/ppu.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "veku/cart/cart.h"
#include "veku/console/message.h"
#include "veku/console/veku.h"
#include "veku/cpu/memory.h"
#include "veku/ppu/ppu_internal.h"

// Holds the picture unit's shared settings and board hooks, brings its state to a known start, and
// decodes addresses for viewers. VEKUPPU_Power clears the memories, runs VEKUPPU_Reset for the
// registers, then clears what carries over between frames and installs the register handlers. A
// reset alone leaves memories and handlers as they were. The viewer helpers read the same page
// tables and state as the renderer, so their answers hold only for the current mapping.
void (*GameHBIRQHook)() = nullptr;
void (*GameHBIRQHook2)() = nullptr;
void (*PPU_hook)(uint32 A) = nullptr;
uint8 (*FVEKUX_PPURead)(uint32 A) = nullptr;
void (*FVEKUX_PPUWrite)(uint32 A, uint8 V) = nullptr;

uint8* vnapage[4] = {};
uint8 PPUNTARAM = 0;
uint8 PPUCHRRAM = 0;

int newppu = 0;
int ppuphase = 0;
uint8 gNoBGFillColor = 0xFF;

int32 MMC5Hack = 0;
uint32 MMC5HackVROMMask = 0;
uint8* MMC5HackExNTARAMPtr = nullptr;
uint8* MMC5HackVROMPTR = nullptr;
uint8 MMC5HackCHRMode = 0;
uint8 MMC5HackSPMode = 0;
uint8 MMC50x5130 = 0;
uint8 MMC5HackSPScroll = 0;
uint8 MMC5HackSPPage = 0;

PpuScratch ppu_scratch;
bool ppu_plain_path = false;
int32 scanlines_per_frame = 262;
bool renderbg = true;
bool rendersprites = true;
int32 maxsprites = 8;
// The entries for $3F04, $3F08 and $3F0C, in that order.
uint8 UPALRAM[3] = {};

namespace {

constexpr int32 kNtscLines = 262;
constexpr int32 kPalLines = 312;

// Indexed by the low three address bits. Only registers 2, 4 and 7 have read handlers of their
// own; the others share A200x.
constexpr readfunc kRegisterReads[8] = {A200x, A200x, A2002, A200x, A2004, A200x, A200x, A2007};
constexpr writefunc kRegisterWrites[8] = {B2000, B2001, B2002, B2003, B2004, B2005, B2006, B2007};

}  // namespace

void VEKUPPU_Init() {
  // The lookup tables are built at compile time.
}

void VEKUPPU_Power() {
  PpuState& s = ppu_state;
  std::fill(std::begin(s.NTARAM), std::end(s.NTARAM), 0);
  std::fill(std::begin(s.PALRAM), std::end(s.PALRAM), 0);
  std::fill(std::begin(UPALRAM), std::end(UPALRAM), 0);
  std::fill(std::begin(s.SPRAM), std::end(s.SPRAM), 0);
  VEKUPPU_Reset();
  // A game starts clean: what the renderer carries from frame to frame starts as in a process
  // that has run nothing, whatever the previous game left.
  s.scanline = 0;
  s.XOffset = 0;
  s.sphitx = kNoSpriteHit;
  s.sphitdata = 0;
  s.pshift[0] = s.pshift[1] = 0;
  s.atlatch = 0;
  // Every address of $2000-$3FFF is one of the eight registers, by its low three bits.
  for (uint32 a = 0x2000; a < 0x4000; ++a) {
    ARead[a] = kRegisterReads[a & 7];
    BWrite[a] = kRegisterWrites[a & 7];
  }
  MarkReadHandlersChanged(0x2000, 0x3FFF);
  BWrite[0x4014] = B4014;
}

void VEKUPPU_Reset() {
  PpuState& s = ppu_state;
  std::fill(std::begin(s.PPU), std::end(s.PPU), 0);
  s.VRAMBuffer = 0;
  s.PPUSPL = 0;
  s.PPUGenLatch = 0;
  s.TempAddr = 0;
  s.RefreshAddr = 0;
  s.vtoggle = 0;
  s.ppudead = 2;
  s.kook = 0;
  s.idleSynch = 1;
  s.ppur = {};
  // These two follow the clearing of ppur, which would wipe them.
  s.ppur.lineDots = kDotsPerLine;
  s.ppur.line = 241;
  s.spr_read = {};
}

void VEKUPPU_SetVideoSystem(int w) {
  // Any nonzero w selects PAL, and folding it to 0 or 1 keeps the index within the two user
  // settings.
  const int system = w ? 1 : 0;
  scanlines_per_frame = w ? kPalLines : kNtscLines;
  FSettings.firstLine = FSettings.userFirstLine[system];
  FSettings.lastLine = FSettings.userLastLine[system];
}

// Only the read pointer gets a default, and it is null until this runs. The other hooks keep their
// values.
void PPU_ResetHooks() { FVEKUX_PPURead = FVEKUX_PPURead_Default; }

void ZUVEZ_PPU_Loop(int /*skip*/) {
  VEKU_PrintError("Not expecting to use new PPU.");
  std::abort();
}

void VEKUI_SetRenderPlanes(bool sprites, bool bg) {
  rendersprites = sprites;
  renderbg = bg;
}

void VEKUI_GetRenderPlanes(bool& sprites, bool& bg) {
  sprites = rendersprites;
  bg = renderbg;
}

// 64 is the whole of sprite memory, so no sprite is dropped.
void VEKUI_DisableSpriteLimitation(int a) { maxsprites = a ? 64 : 8; }

uint8 FVEKUX_PPURead_Default(uint32 A) {
  // Runs before the read, so a page the hook switches already serves this access.
  if (PPU_hook) PPU_hook(A);
  if (A < 0x2000) return *PatternByte(VPage, A);
  // Bits 10-11 pick the table, so $3000-$3EFF repeats $2000-$2EFF: $2C05 is byte 5 of table 3.
  if (A < 0x3F00) return vnapage[(A >> 10) & 3][A & 0x3FF];
  uint8 value;
  if (A & 3) {
    value = ppu_state.PALRAM[A & 0x1F];
  } else if (A & 0xC) {
    // Colour 0 of palettes 1-3 lives apart from PALRAM. Bit 4 is ignored, so $3F14 reads the same
    // entry as $3F04, and $3F10 falls through to PALRAM[0].
    value = UPALRAM[((A >> 2) & 3) - 1];
  } else {
    value = ppu_state.PALRAM[0];
  }
  // Keeps the brightness row and drops the hue column: 0x27 becomes 0x20.
  if (ppu_state.PPU[1] & kPpuMaskGreyscale) value &= 0x30;
  return value;
}

uint8* MMC5BGVRAMADR(uint32 v) {
  // With 8x16 sprites the background pages always serve; with 8x8 ones mmc5ABMode decides.
  const bool sprite_pages = !(ppu_state.PPU[0] & kPpuCtrlSprites8x16) && mmc5ABMode == 0;
  return PatternByte(sprite_pages ? MMC5SPRVPage : MMC5BGVPage, v);
}

uint8* VEKUPPU_GetCHR(uint32 vadr, uint32 refreshaddr) {
  if (!MMC5Hack) return PatternByte(VPage, vadr);
  if (MMC5HackCHRMode == 1) {
    // The low six bits of the tile's extended RAM byte pick a 4 KiB bank, filling offset bits
    // 12-17, so the two bits of MMC50x5130 go in at bit 18.
    const uint32 bank = Mmc5ExRam(refreshaddr) & 0x3F & MMC5HackVROMMask;
    return Mmc5ChrByte((bank << 12) + (vadr & 0xFFF) + ((MMC50x5130 & 3u) << 18));
  }
  return MMC5BGVRAMADR(vadr);
}

int VEKUPPU_GetAttr(int ntnum, int xt, int yt) {
  if (MMC5Hack && MMC5HackCHRMode == 1) return Mmc5ExRam(xt + yt * 32) >> 6;
  // Each attribute byte covers 4x4 tiles, two bits per 2x2 block. Tile (6, 5) uses byte 0x3C9 and
  // shift 2.
  const int shift = (xt & 2) + ((yt & 2) << 1);
  return (vnapage[ntnum & 3][(0x3C0 + (yt >> 2) * 8 + (xt >> 2)) & 0x3FF] >> shift) & 3;
}

void ppu_getScroll(int& xpos, int& ypos) {
  const PpuState& s = ppu_state;
  if (newppu) {
    xpos = s.ppur.latchCoarseX * 8 + s.ppur.latchNtH * 256 + s.ppur.fineX;
    ypos = s.ppur.latchCoarseY * 8 + s.ppur.latchNtV * 256 + s.ppur.latchFineY;
    return;
  }
  const uint32 r = s.RefreshAddr;
  xpos = static_cast<int>(((r & 0x400) >> 2) | ((r & 0x1F) << 3) | s.XOffset);
  ypos = static_cast<int>((((r >> 5) & 0x1F) << 3) | ((r >> 12) & 7));
  // A name table is 240 pixels high, not 256. For r = 0xC21 and XOffset 0 the result is x = 264, y
  // = 248.
  if (r & 0x800) ypos += 240;
}

int GetCHRAddress(int A) {
  if (A < 0 || A > 0x1FFF || !CHRptr[0] || CHRram[0]) return -1;
  // Compared as addresses: the page may point into another block than the CHR ROM.
  const auto byte = reinterpret_cast<std::uintptr_t>(PatternByte(VPage, A));
  const auto start = reinterpret_cast<std::uintptr_t>(CHRptr[0]);
  // The first test must come first, since the unsigned subtraction would wrap for a byte below the
  // ROM.
  if (byte < start || byte - start >= CHRsize[0]) return -1;
  return static_cast<int>(byte - start);
}
