// Sprites: found once per line in horizontal blank for the next line, drawn into a line buffer,
// and laid over the next line's background when it is finished. Sprite 0 found this way arms the
// hit test, which compares its opaque pixels with the background as the background is drawn.
#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "veku/cart/cart.h"
#include "veku/ppu/ppu.h"
#include "veku/ppu/ppu_internal.h"

namespace {

constexpr uint8 kAttrPalette = 0x03;
constexpr uint8 kAttrBehind = 0x20;
constexpr uint8 kAttrFlipX = 0x40;
constexpr uint8 kAttrFlipY = 0x80;

constexpr uint8 kNoSprite = 0x80;  // a sprite line byte without a sprite pixel
constexpr uint8 kBehind = 0x40;    // a sprite pixel behind the background

constexpr int kSpriteCount = 64;
constexpr int kSpritesPerLine = 8;  // what a console finds; more set the overflow flag

// The page table sprite patterns come from.
uint8* const* SpritePages() {
  if (MMC5Hack && (PPU_hook || geniestage != 1)) return MMC5SPRVPage;
  return VPage;
}

// Shortcut: how many sprites cover each line, kept for the sprite memory and
// height it was counted from and counted again whenever either differs. Games rewrite sprite
// memory every frame, mostly with the same bytes, so most frames count once or never, where a
// scan of all 64 sprites on every line is what evaluation costs. The copy is compared with sprite
// memory once a frame and again after each $2004 write, the only way it changes while lines are
// drawn.
struct SpriteLineCounts {
  std::array<uint8, 0x100> spram{};
  bool tall = false;
  bool valid = false;
  bool compared = false;  // spram was found equal to sprite memory and it has not been written
  std::array<uint8, kVisibleLines> count{};
};
SpriteLineCounts line_counts;

[[gnu::noinline]] const SpriteLineCounts& CountLinesAgain();

// Inline for the common case of counts that were compared this frame.
inline const SpriteLineCounts& CountedLines() {
  const SpriteLineCounts& c = line_counts;
  if (c.compared && c.tall == ((ppu_state.PPU[0] & kPpuCtrlSprites8x16) != 0)) return c;
  return CountLinesAgain();
}

const SpriteLineCounts& CountLinesAgain() {
  const PpuState& s = ppu_state;
  SpriteLineCounts& c = line_counts;
  const bool tall = s.PPU[0] & kPpuCtrlSprites8x16;
  if (c.valid && c.tall == tall &&
      (c.compared || std::memcmp(c.spram.data(), s.SPRAM, sizeof s.SPRAM) == 0)) {
    c.compared = true;
    return c;
  }
  std::memcpy(c.spram.data(), s.SPRAM, sizeof s.SPRAM);
  c.tall = tall;
  c.valid = true;
  c.compared = true;
  c.count.fill(0);
  const int height = tall ? 16 : 8;
  for (int n = 0; n < kSpriteCount; ++n) {
    const int y = s.SPRAM[n * 4];
    for (int line = y; line < y + height && line < kVisibleLines; ++line) ++c.count[line];
  }
  return c;
}

// The pattern address of row `row` of a sprite.
uint32 SpriteRowAddress(uint8 tile, uint8 attributes, uint32 row, bool tall, uint32 vofs) {
  uint32 address = tall ? ((tile & 1u) << 12) + ((tile & 0xFEu) << 4) : (tile << 4) + vofs;
  if (attributes & kAttrFlipY) {
    address += (tall ? 16 : 0) + 7 - row - (row & 8);
  } else {
    address += row + (row & 8);
  }
  return address;
}

}  // namespace

void SpriteMemoryMayHaveChanged() { line_counts.compared = false; }

void EvaluateSprites(int32 line) {
  PpuState& s = ppu_state;
  PpuScratch& w = ppu_scratch;
  // Shortcut: most lines have no sprite, which the counts tell without a scan. A per-fetch hook
  // sees the empty slots' fetches, so it gets the scan.
  if (!PPU_hook && !ppu_plain_path && line >= 0 && line < kVisibleLines &&
      CountedLines().count[line] == 0) {
    w.numsprites = 0;
    w.SpriteBlurp = 0;
    return;
  }
  const bool tall = s.PPU[0] & kPpuCtrlSprites8x16;
  const uint32 height = tall ? 16 : 8;
  const uint32 vofs = tall ? 0 : static_cast<uint32>(s.PPU[0] & kPpuCtrlSpriteTable) << 9;
  uint8* const* pages = SpritePages();
  int ns = 0;
  uint8 blurp = 0;

  for (int n = 0; n < kSpriteCount; ++n) {
    const uint8* entry = &s.SPRAM[n * 4];
    const uint8 tile = entry[1];
    const uint8 attributes = entry[2];
    // Rows below the sprite wrap to large numbers and are skipped with those above it.
    const uint32 row = static_cast<uint32>(line) - entry[0];
    if (row >= height) continue;
    if (ns >= maxsprites) {
      s.PPU[2] |= kPpuStatusOverflow;
      break;
    }
    if (n == 0) blurp = 1;
    const uint32 address = SpriteRowAddress(tile, attributes, row, tall, vofs);
    const uint8* pattern = PatternByte(pages, address);
    if (PPU_hook && ns < kSpritesPerLine) {
      PPU_hook(0x2000);
      PPU_hook(address);
    }
    w.SPRBUF[ns] = {pattern[0], pattern[8], attributes, entry[3]};
    ++ns;
  }
  if (ns > kSpritesPerLine) {
    s.PPU[2] |= kPpuStatusOverflow;
  } else if (PPU_hook) {
    for (int slot = ns; slot < kSpritesPerLine; ++slot) {
      PPU_hook(0x2000);
      PPU_hook(vofs);
    }
  }
  w.numsprites = static_cast<uint8>(ns);
  w.SpriteBlurp = blurp;
}

// Shortcut for undrawn frames: what EvaluateSprites leaves that a later step reads, without the
// patterns of the sprites after sprite 0. Only sprite 0's hit test reads a pattern there (from
// slot 0, filled whenever SpriteBlurp is set), and the slots are refilled before a drawn frame
// reads them, since each frame starts with none. Boards with a per-fetch hook never come here.
void CountSprites(int32 line) {
  if (line < 0 || line >= kVisibleLines || ppu_plain_path) {
    EvaluateSprites(line);
    return;
  }
  PpuState& s = ppu_state;
  PpuScratch& w = ppu_scratch;
  const int count = CountedLines().count[line];
  // Evaluation stops at the first sprite past the limit; sprite 0, the first, is always taken.
  int ns = count;
  if (count > maxsprites) {
    s.PPU[2] |= kPpuStatusOverflow;
    ns = maxsprites;
  }
  uint8 blurp = 0;
  const bool tall = s.PPU[0] & kPpuCtrlSprites8x16;
  const uint32 row = static_cast<uint32>(line) - s.SPRAM[0];
  if (count > 0 && row < (tall ? 16u : 8u)) {
    blurp = 1;
    const uint32 vofs = tall ? 0 : static_cast<uint32>(s.PPU[0] & kPpuCtrlSpriteTable) << 9;
    const uint8* pattern =
        PatternByte(SpritePages(), SpriteRowAddress(s.SPRAM[1], s.SPRAM[2], row, tall, vofs));
    w.SPRBUF[0] = {pattern[0], pattern[8], s.SPRAM[2], s.SPRAM[3]};
  }
  if (ns > kSpritesPerLine) s.PPU[2] |= kPpuStatusOverflow;
  w.numsprites = static_cast<uint8>(ns);
  w.SpriteBlurp = blurp;
}

void DrawSpriteLine() {
  PpuState& s = ppu_state;
  PpuScratch& w = ppu_scratch;
  w.sprlinebuf.fill(kNoSprite);
  // From the last to the first, so that lower entries are drawn last and win. The count is
  // left one lower, as a line without a new evaluation then sees it.
  --w.numsprites;
  for (int n = w.numsprites; n >= 0; --n) {
    const auto& [p0, p1, attributes, x] = w.SPRBUF[n];
    const uint8 opaque = p0 | p1;
    if (!opaque) continue;
    if (n == 0 && w.SpriteBlurp && !(s.PPU[2] & kPpuStatusSprite0Hit)) {
      s.sphitx = x;
      s.sphitdata = (attributes & kAttrFlipX) ? bitrevlut[opaque] : opaque;
    }
    const uint32 d = ppulut1[p0] | ppulut2[p1];
    const uint8* colours = &s.PALRAM[16 + ((attributes & kAttrPalette) << 2)];
    const uint8 behind = (attributes & kAttrBehind) ? kBehind : 0;
    uint8* out = &w.sprlinebuf[x];
    for (int k = 0; k < 8; ++k) {
      if (!(opaque & (0x80 >> k))) continue;
      const uint8 value = colours[(d >> (4 * k)) & 3] | behind;
      out[(attributes & kAttrFlipX) ? 7 - k : k] = value;
    }
  }
  w.SpriteBlurp = 0;
  w.spork = 1;
}

// Shortcut for undrawn frames: DrawSpriteLine without the line buffer, which only the picture
// reads. What remains is the arming of sprite 0's hit test and the counters.
void ArmSpriteZero() {
  PpuState& s = ppu_state;
  PpuScratch& w = ppu_scratch;
  const auto& [p0, p1, attributes, x] = w.SPRBUF[0];
  const uint8 opaque = p0 | p1;
  if (opaque && w.SpriteBlurp && !(s.PPU[2] & kPpuStatusSprite0Hit)) {
    s.sphitx = x;
    s.sphitdata = (attributes & kAttrFlipX) ? bitrevlut[opaque] : opaque;
  }
  --w.numsprites;
  w.SpriteBlurp = 0;
  w.spork = 1;
}

namespace {

// Shortcut: the sprite line laid over the background sixteen pixels at a time, with the same
// choice per pixel as the loop below.
#if defined(__SSE2__)
bool CopySpriteLineWide(uint8* row, int first) {
  const uint8* line = ppu_scratch.sprlinebuf.data();
  const __m128i no_sprite = _mm_set1_epi8(static_cast<char>(kNoSprite));
  const __m128i behind = _mm_set1_epi8(static_cast<char>(kBehind));
  const __m128i transparent = _mm_set1_epi8(0x40);  // the background pixel shows colour 0
  // The first sixteen pixels, without the hidden left column.
  __m128i allowed = first ? _mm_set_epi64x(-1, 0) : _mm_set1_epi8(-1);
  for (int x = 0; x < kLinePixels; x += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + x));
    const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
    const __m128i empty = _mm_cmpeq_epi8(_mm_and_si128(v, no_sprite), no_sprite);
    const __m128i in_front = _mm_cmpeq_epi8(_mm_and_si128(v, behind), _mm_setzero_si128());
    const __m128i clear = _mm_cmpeq_epi8(_mm_and_si128(r, transparent), transparent);
    const __m128i take =
        _mm_and_si128(_mm_andnot_si128(empty, _mm_or_si128(in_front, clear)), allowed);
    const __m128i out = _mm_or_si128(_mm_and_si128(take, v), _mm_andnot_si128(take, r));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), out);
    allowed = _mm_set1_epi8(-1);
  }
  return true;
}
#else
bool CopySpriteLineWide(uint8* /*row*/, int /*first*/) { return false; }
#endif

}  // namespace

void CopySpriteLine(uint8* row) {
  const auto& line = ppu_scratch.sprlinebuf;
  const int first = (ppu_state.PPU[1] & kPpuMaskSpritesLeft) ? 0 : 8;
  if (!ppu_plain_path && CopySpriteLineWide(row, first)) return;
  for (int x = first; x < kLinePixels; ++x) {
    const uint8 v = line[x];
    if (v & kNoSprite) continue;
    // A sprite in front always shows; one behind shows only over a transparent background.
    if (!(v & kBehind) || (row[x] & 0x40)) row[x] = v;
  }
}

void CheckSpriteHit(int32 p) {
  PpuState& s = ppu_state;
  if (s.sphitx == kNoSpriteHit) return;
  const int32 end = s.sphitx + 8;
  const uint8* row = ppu_scratch.Plinef;
  // Pixel x is drawn once the line reaches position x + 16. A hit needs an opaque background
  // pixel; the left column hidden, or the background off, reads as transparent. X 255 never
  // hits.
  for (int32 x = s.sphitx; x < end && x < p - 16; ++x) {
    if ((s.sphitdata & (0x80 >> (x - s.sphitx))) && x < 255 && !(row[x] & 0x40)) {
      s.PPU[2] |= kPpuStatusSprite0Hit;
      s.sphitx = kNoSpriteHit;
      break;
    }
  }
}
