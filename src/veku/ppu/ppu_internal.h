// What the picture unit's own files share: the work area of the frame being drawn, the lookup
// tables, settings, and the steps the frame loop calls. Nothing outside src/veku/ppu includes it.
//
// The split matters for speed later: the state the CPU or a board can observe (scroll, shift
// registers, sprite-0 hit, overflow, the hooks) lives in PpuState and is advanced by the fetch
// steps; the pixels only ever go to XBuf and the sprite line buffer here.
#ifndef VEKU_PPU_PPU_INTERNAL_H_
#define VEKU_PPU_PPU_INTERNAL_H_

#include <array>

#include "veku/boards/mmc5.h"
#include "veku/cart/genie.h"
#include "veku/ppu/ppu.h"
#include "veku/ppu/ppu_state.h"
#include "veku/types.h"

inline constexpr int kDotsPerLine = 341;
inline constexpr int kVisibleLines = 240;
inline constexpr int kTileSteps = 34;  // steps 0-1 fill the shift registers, 2-33 draw
inline constexpr int kLinePixels = 256;

// Everything that restarts with each frame or line: it is not saved, since a frame always runs
// to its end and whatever it leaves is rebuilt before it is read again.
struct PpuScratch {
  // The line being composed: Plinef its start in XBuf, Pline the next byte, null between lines.
  uint8* Plinef = nullptr;
  uint8* Pline = nullptr;
  int32 firsttile = 0;    // next tile step, 0-34
  int32 linestartts = 0;  // line start in 1/48 CPU cycle
  int32 tofix = 0;        // the end-of-line fine-Y step is still due
  int32 norecurse = 0;    // set while the hook-calling fetch loop runs
  // The position of a catch-up that was left for later, or -1 (see CatchUpUnlessUnseen).
  int32 deferred_position = -1;

  // Sprites found for the next line, as pattern low, pattern high, attributes, X.
  std::array<std::array<uint8, 4>, 64> SPRBUF{};
  uint8 numsprites = 0;
  uint8 SpriteBlurp = 0;  // sprite 0 is among them
  int32 spork = 0;        // sprlinebuf holds the sprites of the current line
  // The sprite pixels of one line, with room for a sprite at X above 248.
  std::array<uint8, kLinePixels + 8> sprlinebuf{};

  uint8 deemp = 0;                  // emphasis now, mask >> 5
  std::array<int32, 8> deempcnt{};  // lines drawn this frame per emphasis value

  // An undrawn frame (VEKUPPU_SkipPicture) composes nothing but the lines on which sprite 0 can
  // hit, since only its hit test reads the row back; those go to spare_row, not to XBuf. A row
  // is written up to 34 tile steps of 8 bytes from its start.
  bool drawing = true;     // this frame draws its picture
  bool emit = true;        // this line writes pixels
  bool input_hook = true;  // a device reads the picture line by line
  std::array<uint8, kTileSteps * 8> spare_row{};
};
extern PpuScratch ppu_scratch;

// Lookup tables, built at compile time. ppulut1[b] holds bit 7 - k of b in nibble k and ppulut2
// the same shifted left once, so that their OR gives the 2-bit colour of pixel k (leftmost
// first) in nibble k. ppulut3[x | (a << 3)] holds in bits 2-3 of nibble k the palette of output
// pixel k for fine scroll x and the attribute pairs a of the older (bits 0-1) and newer tile.
inline constexpr std::array<uint32, 256> ppulut1 = [] {
  std::array<uint32, 256> t{};
  for (uint32 b = 0; b < 256; ++b) {
    for (int k = 0; k < 8; ++k) t[b] |= ((b >> (7 - k)) & 1) << (4 * k);
  }
  return t;
}();
inline constexpr std::array<uint32, 256> ppulut2 = [] {
  std::array<uint32, 256> t{};
  for (int b = 0; b < 256; ++b) t[b] = ppulut1[b] << 1;
  return t;
}();
inline constexpr std::array<uint32, 128> ppulut3 = [] {
  std::array<uint32, 128> t{};
  for (uint32 a = 0; a < 16; ++a) {
    for (uint32 x = 0; x < 8; ++x) {
      for (uint32 k = 0; k < 8; ++k) {
        t[x | (a << 3)] |= ((a >> (2 * ((x + k) >> 3))) & 3) << (2 + 4 * k);
      }
    }
  }
  return t;
}();
// Each byte with its eight bits in reverse order.
inline constexpr std::array<uint8, 256> bitrevlut = [] {
  std::array<uint8, 256> t{};
  for (int i = 0; i < 256; ++i) {
    for (int k = 0; k < 8; ++k) t[i] |= ((i >> k) & 1) << (7 - k);
  }
  return t;
}();

// Set by VEKUPPU_UsePlainPath: every shortcut off, every frame drawn.
extern bool ppu_plain_path;

extern int32 scanlines_per_frame;
extern bool renderbg;
extern bool rendersprites;
extern int32 maxsprites;
extern uint8 UPALRAM[3];

inline bool RenderingOn() {
  return (ppu_state.PPU[1] & (kPpuMaskBackground | kPpuMaskSprites)) != 0;
}
inline bool SpritesOn() { return (ppu_state.PPU[1] & kPpuMaskSprites) != 0; }

// The byte at pattern address a through a table of eight 1 KiB pages.
inline uint8* PatternByte(uint8* const* pages, uint32 a) {
  return pages[(a >> 10) & 7] + (a & 0x3FF);
}

// A byte of the MMC5's CHR ROM. The offset wraps within the chip's 4 KiB banks, so the upper
// bank bits of $5130 cannot reach past its end.
inline uint8* Mmc5ChrByte(uint32 offset) {
  return MMC5HackVROMPTR + (offset & ((MMC5HackVROMMask << 12) | 0xFFF));
}
// A byte of the MMC5's 1 KiB extended RAM.
inline uint8 Mmc5ExRam(uint32 index) { return MMC5HackExNTARAMPtr[index & 0x3FF]; }

// Runs the CPU for so many dots.
void RunDots(int32 dots);

// Background (background.cc).
void ResetRL(uint8* row);
void RefreshLine(int32 p);
// The catch-up of a register read that returns only the status bits and the data latch, and the
// one at the start of a line: it may be left for later while the line so far cannot change what
// anything sees.
void CatchUpUnlessUnseen();
// Makes a catch-up that CatchUpUnlessUnseen left for later, at the position it was due; before
// anything that changes what the line reads without a catch-up of its own.
void CatchUpDeferred();
// Makes the fetches that FinishLineIfUnseen left for later, if any are due; before anything that
// reads the shift registers or changes what the fetches read, and at the end of the frame.
void MakeDueFetches();
// Ends a line that nothing sees, in place of the catch-up to its end; false for any other line.
bool FinishLineIfUnseen();
void Fixit1();
void HorizontalReload();

// Sprites (sprites.cc).
// Before a frame's lines and after each write of sprite memory: the line counts of the sprite
// evaluation compare their copy with it again.
void SpriteMemoryMayHaveChanged();
void EvaluateSprites(int32 line);
void CountSprites(int32 line);
void DrawSpriteLine();
void ArmSpriteZero();
void CopySpriteLine(uint8* row);
void CheckSpriteHit(int32 p);

// Register handlers (registers.cc), installed by VEKUPPU_Power.
uint8 A2002(uint32 A);
uint8 A2004(uint32 A);
uint8 A2007(uint32 A);
uint8 A200x(uint32 A);
void B2000(uint32 A, uint8 V);
void B2001(uint32 A, uint8 V);
void B2002(uint32 A, uint8 V);
void B2003(uint32 A, uint8 V);
void B2004(uint32 A, uint8 V);
void B2005(uint32 A, uint8 V);
void B2006(uint32 A, uint8 V);
void B2007(uint32 A, uint8 V);
void B4014(uint32 A, uint8 V);

#endif  // VEKU_PPU_PPU_INTERNAL_H_
