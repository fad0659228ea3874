// The background of a line, drawn in tile steps and caught up to the CPU's present whenever the
// CPU is about to change something the picture depends on.
//
// Position p counts dots from the line start. Tile step k covers positions 8k to 8k + 7; steps 0
// and 1 only fill the shift registers, step k >= 2 outputs screen pixels 8 (k - 2) onwards, so
// screen pixel x is output at position x + 16.
#include <algorithm>
#include <climits>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "veku/cart/cart.h"
#include "veku/console/veku.h"
#include "veku/cpu/x6502.h"
#include "veku/input/input.h"
#include "veku/ppu/ppu.h"
#include "veku/ppu/ppu_internal.h"

namespace {

constexpr int32 kFixPosition = 268;  // the end-of-line fine-Y step is due from here
constexpr int32 kFirstPixelPosition = 16;
constexpr uint8 kTransparent = 0x40;  // marks a background pixel of colour 0 while composing

// The palette entries that hold the backdrop colour.
constexpr int kBackdropEntries[4] = {0, 4, 8, 12};

// One tile's worth of fetched data.
struct TileFetch {
  const uint8* pattern;  // the low plane byte; the high plane is 8 bytes on
  uint32 palette;        // 2 bits
};

// The fetch of a tile as the console does it, from the name table and attribute table that the
// address a selects.
struct NameTableFetch {
  const uint8* table;
  uint32 vadr;  // pattern address of the tile's row
  uint32 palette;
};

NameTableFetch FetchNameTable(uint32 a, uint32 vofs) {
  const uint8* table = vnapage[(a >> 10) & 3];
  const uint32 tile = table[a & 0x3FF];
  const uint8 attribute = table[0x3C0 + ((a & 0x1F) >> 2) + ((a & 0x380) >> 4)];
  return {table, (tile << 4) + vofs, (attribute >> ((a & 2) + ((a & 0x40) >> 4))) & 3u};
}

TileFetch FetchPlainTile(uint32 a, uint32 vofs) {
  const NameTableFetch nt = FetchNameTable(a, vofs);
  return {PatternByte(VPage, nt.vadr), nt.palette};
}

TileFetch FetchMmc5Tile(uint32 a, uint32 vofs) {
  const NameTableFetch nt = FetchNameTable(a, vofs);
  return {MMC5BGVRAMADR(nt.vadr), nt.palette};
}

// Extended attributes: each tile chooses its own 4 KiB bank and palette in extended RAM.
TileFetch FetchExtendedAttributeTile(uint32 a, uint32 vofs) {
  const NameTableFetch nt = FetchNameTable(a, vofs);
  const uint8 e = Mmc5ExRam(a);
  const uint32 bank = e & 0x3F & MMC5HackVROMMask;
  return {Mmc5ChrByte((bank << 12) + (nt.vadr & 0xFFF) + ((MMC50x5130 & 3u) << 18)),
          static_cast<uint32>(e >> 6)};
}

// The split screen: name and attribute bytes come from extended RAM, scrolled on their own.
TileFetch FetchSplitTile(int32 step, uint32 vofs) {
  const uint32 xs = static_cast<uint32>(step);
  uint32 ys = ((static_cast<uint32>(ppu_state.scanline) >> 3) + MMC5HackSPScroll) & 0x1F;
  if (ys >= 30) ys -= 30;
  const uint32 vadr = (Mmc5ExRam(xs | (ys << 5)) << 4) + (vofs & 7);
  const uint8 attribute = Mmc5ExRam(0x3C0 + (xs >> 2) + ((ys & 0x1C) << 1));
  const uint32 palette = (attribute >> ((xs & 2) + ((ys & 2) << 1))) & 3;
  const uint32 page = MMC5HackSPPage & 0x3F & MMC5HackVROMMask;
  return {Mmc5ChrByte(vadr + (page << 12)), palette};
}

// Which kind of fetch each step of this call makes.
enum class TileKind { kPlain, kHooked, kMmc5, kExtendedAttribute, kSplit, kMmc5OrSplit };

TileKind ChooseTileKind() {
  if (MMC5Hack && geniestage != 1) {
    const bool split = MMC5HackSPMode & 0x80;
    if (MMC5HackCHRMode == 0 && split) return TileKind::kMmc5OrSplit;
    if (MMC5HackCHRMode == 1) return split ? TileKind::kSplit : TileKind::kExtendedAttribute;
    return TileKind::kMmc5;
  }
  if (PPU_hook && !MMC5Hack) return TileKind::kHooked;
  return TileKind::kPlain;
}

// The shift registers, held in locals for a run of tile steps and written back after it, so that
// the pixel stores in between cannot make the compiler reload them.
struct ShiftRegisters {
  uint32 low, high;  // pattern planes
  uint32 attributes;
};

// Moves the two fetched pattern bytes and the palette into the shift registers.
void ShiftIn(ShiftRegisters& r, const TileFetch& t) {
  r.attributes = (r.attributes >> 2) | (t.palette << 2);
  r.low = (r.low << 8) | t.pattern[0];
  r.high = (r.high << 8) | t.pattern[8];
}

// Coarse X step: wraps at 32 tiles into the other horizontal name table.
uint32 StepCoarseX(uint32 a) { return (a & 0x1F) == 0x1F ? a ^ 0x41F : a + 1; }

// The same step taken n times: each wrap switches the table once.
uint32 StepCoarseX(uint32 a, int32 n) {
  const uint32 x = (a & 0x1F) + static_cast<uint32>(n);
  return ((a & ~0x1Fu) | (x & 0x1F)) ^ (((x >> 5) & 1) << 10);
}

// The background palette entries of the 8 pixels that the shift registers hold for the next
// output tile, pixel k in nibble k.
uint32 TileEntries(const ShiftRegisters& r, uint32 fine_x) {
  const uint32 shift = 8 - fine_x;
  return ppulut1[(r.low >> shift) & 0xFF] | ppulut2[(r.high >> shift) & 0xFF] |
         ppulut3[fine_x | (r.attributes << 3)];
}

// Writes a tile's pixels through the palette. Background colour 0 reads the backdrop entries,
// which carry the transparency mark during the tile loop.
struct LookUpPixels {
  static void Write(uint32 entries, const uint8* palette, uint8* out) {
    for (int k = 0; k < 8; ++k) out[k] = palette[(entries >> (4 * k)) & 0xF];
  }
};

// A tile's eight background palette entries for the run loop below, pixel k (leftmost first)
// in byte k: bit 0 of each byte from the low plane, bit 1 from the high plane, bits 2-3 the
// palette.
constexpr std::array<uint64, 256> kLowPlaneBytes = [] {
  std::array<uint64, 256> t{};
  for (uint32 b = 0; b < 256; ++b) {
    for (int k = 0; k < 8; ++k) t[b] |= static_cast<uint64>((b >> (7 - k)) & 1) << (8 * k);
  }
  return t;
}();
// The same for the high plane, in bit 1: a table of its own saves a shift a tile.
constexpr std::array<uint64, 256> kHighPlaneBytes = [] {
  std::array<uint64, 256> t{};
  for (uint32 b = 0; b < 256; ++b) t[b] = kLowPlaneBytes[b] << 1;
  return t;
}();
constexpr uint64 kEveryByte = 0x0101010101010101;
constexpr std::array<uint64, 4> kPaletteBytes = {0, 4 * kEveryByte, 8 * kEveryByte,
                                                 12 * kEveryByte};

constexpr uint64 TileBytes(uint8 low, uint8 high, uint32 palette) {
  return kLowPlaneBytes[low] | kHighPlaneBytes[high] | kPaletteBytes[palette];
}

// The pattern byte of one plane (0 low, 1 high) back from a tile's entries: byte k's bit goes to
// bit 7 - k of the top byte by one multiply, whose other products all fall outside that byte.
constexpr uint8 PlaneByte(uint64 entries, int plane) {
  return static_cast<uint8>((((entries >> plane) & kEveryByte) * 0x8040201008040201) >> 56);
}
constexpr uint32 PaletteOf(uint64 entries) { return (entries >> 2) & 3; }

static_assert([] {
  for (uint32 b = 0; b < 256; ++b) {
    const auto low = static_cast<uint8>(b);
    const auto high = static_cast<uint8>(~b);
    const uint64 e = TileBytes(low, high, b & 3);
    if (PlaneByte(e, 0) != low || PlaneByte(e, 1) != high || PaletteOf(e) != (b & 3)) return false;
  }
  return true;
}());

// The eight entries an output tile shows: with fine scroll x (1-7, `shift` is 8 times it), the
// older tile's pixels from x on, then the newer tile's first ones. With fine scroll 0 they are
// the older tile's.
uint64 ShownBytes(uint64 older, uint64 newer, uint32 shift) {
  return (older >> shift) | (newer << (64 - shift));
}

// Writes a tile's pixels from its entry bytes through the palette.
class LookUpPixelBytes {
 public:
  explicit LookUpPixelBytes(const uint8* palette) : palette_(palette) {}
  void Write(uint64 entries, uint8* out) const {
    for (int k = 0; k < 8; ++k) out[k] = palette_[(entries >> (8 * k)) & 0xF];
  }

 private:
  const uint8* palette_;
};

#if defined(__x86_64__)
// Shortcut: the eight look-ups of a tile as one byte shuffle, for processors that have it. The
// background palette is 16 bytes and each pixel's entry indexes it.
class ShufflePixelBytes {
 public:
  [[gnu::target("ssse3")]] explicit ShufflePixelBytes(const uint8* palette)
      : table_(_mm_loadu_si128(reinterpret_cast<const __m128i*>(palette))) {}
  // Writes `tiles` tiles whose entries lie one after another from `entries` on, two tiles (16
  // pixels) a shuffle; an odd last tile takes one of eight, so that nothing past them is written.
  [[gnu::target("ssse3")]] void WriteTiles(const uint8* entries, int32 tiles, uint8* out) const {
    for (; tiles >= 2; tiles -= 2, entries += 16, out += 16) {
      const __m128i index = _mm_loadu_si128(reinterpret_cast<const __m128i*>(entries));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(table_, index));
    }
    if (tiles > 0) {
      const __m128i index = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(entries));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(table_, index));
    }
  }

 private:
  __m128i table_;
};
#endif

// The shift registers keep 32 bits, a byte a tile: after four fetches nothing of the earlier
// ones is left in them.
constexpr int32 kFetchesKept = 4;

// The tile steps from firsttile to lasttile - 1 with rendering on, for one kind of fetch, so that
// the choice is made once per call. Returns the address after the last step.
template <TileKind kind, class Pixels = LookUpPixels>
uint32 DrawTilesOf(int32 lasttile, uint32 vofs) {
  PpuState& s = ppu_state;
  PpuScratch& w = ppu_scratch;
  uint32 a = s.RefreshAddr;
  int32 first = w.firsttile;
  // Shortcut for a line that writes no pixels: only the last fetches can still be seen, in the
  // shift registers, so the earlier ones just step the address. A hooked board sees every fetch.
  if (!w.emit && kind != TileKind::kHooked) {
    const int32 skipped = lasttile - kFetchesKept - first;
    if (skipped > 0) {
      a = StepCoarseX(a, skipped);
      w.Pline += 8 * std::max(0, first + skipped - std::max(2, first));
      first += skipped;
    }
  }
  // For the split-or-normal choice: tiles left of the split tile are split tiles, or those
  // right of it with the side bit.
  int32 split_count = (MMC5HackSPMode & 0x1F) - first;
  const bool split_right = MMC5HackSPMode & 0x40;
  if (kind == TileKind::kHooked) w.norecurse = 1;

  ShiftRegisters r = {s.pshift[0], s.pshift[1], s.atlatch};
  uint8* out = w.Pline;
  const bool emit = w.emit;
  const uint32 fine_x = s.XOffset;
  for (int32 step = first; step < lasttile; ++step) {
    if (step >= 2) {
      if (emit) Pixels::Write(TileEntries(r, fine_x), s.PALRAM, out);
      out += 8;
    }
    TileFetch t;
    switch (kind) {
      case TileKind::kPlain:
        t = FetchPlainTile(a, vofs);
        break;
      case TileKind::kHooked: {
        // The name-table and pattern pointers are taken before the hook calls that follow
        // them, so a bank switch made by the hook affects the next fetch, not this one.
        const NameTableFetch nt = FetchNameTable(a, vofs);
        PPU_hook(0x2000 | (a & 0xFFF));
        t = {PatternByte(VPage, nt.vadr), nt.palette};
        PPU_hook(nt.vadr);
        break;
      }
      case TileKind::kMmc5:
        t = FetchMmc5Tile(a, vofs);
        break;
      case TileKind::kExtendedAttribute:
        t = FetchExtendedAttributeTile(a, vofs);
        break;
      case TileKind::kSplit:
        t = FetchSplitTile(step, vofs);
        break;
      case TileKind::kMmc5OrSplit: {
        const bool split = split_right ? split_count <= 0 : split_count > 0;
        t = split ? FetchSplitTile(step, vofs) : FetchMmc5Tile(a, vofs);
        --split_count;
        break;
      }
    }
    ShiftIn(r, t);
    a = StepCoarseX(a);
    if (kind == TileKind::kHooked) PPU_hook(0x2000 | (a & 0xFFF));
  }
  s.pshift[0] = r.low;
  s.pshift[1] = r.high;
  s.atlatch = r.attributes;
  w.Pline = out;
  w.norecurse = 0;
  return a;
}

// A fetched tile's entries for each step of a call, after the two tiles already in the shift
// registers.
using FetchedEntries = std::array<uint64, kTileSteps + 2>;

// Writes output tiles first_out to count - 1 of a call: tile i shows entries[i] from the fine
// scroll on, then the first ones of entries[i + 1]. Returns the byte after them.
template <class Pixels>
uint8* WriteShownTiles(const Pixels& pixels, const FetchedEntries& entries, int32 first_out,
                       int32 count, uint32 fine_x, uint8* out) {
  const uint32 shift = 8 * fine_x;
  // Shortcut: the loop chosen once for the line's fine scroll, since 0 needs no window at all.
  if (shift == 0) {
    for (int32 i = first_out; i < count; ++i, out += 8) pixels.Write(entries[i], out);
  } else {
    for (int32 i = first_out; i < count; ++i, out += 8) {
      pixels.Write(ShownBytes(entries[i], entries[i + 1], shift), out);
    }
  }
  return out;
}

#if defined(__x86_64__)
// Shortcut: on this little-endian processor the entries lie in memory a pixel a byte, left first,
// so the tiles a fine scroll shows are the bytes from fine_x on, read straight at that offset,
// and the shuffle writes them 16 at a time.
[[gnu::target("ssse3")]] uint8* WriteShownTiles(const ShufflePixelBytes& pixels,
                                                const FetchedEntries& entries, int32 first_out,
                                                int32 count, uint32 fine_x, uint8* out) {
  if (first_out >= count) return out;
  const auto* bytes = reinterpret_cast<const uint8*>(entries.data());
  pixels.WriteTiles(bytes + 8 * first_out + fine_x, count - first_out, out);
  return out + 8 * (count - first_out);
}
#endif

// Shortcut: the plain fetches taken a run at a time. Up to the next wrap of coarse X a line's
// tiles sit side by side in one name table and share one attribute row, so each fetch indexes
// them instead of decoding the whole address again. Each fetched tile's eight entries are made
// once, a byte a pixel, and an output tile is a window over the two fetched before it; the shift
// registers are then what the last fetches leave, taken back from their entries. No call is made
// in here, so neither the name tables, the pattern pages nor the palette can change under it.
// Only for lines that write pixels; its twin is DrawTilesOf<kPlain>.
template <class Pixels>
uint32 DrawPlainTileRuns(int32 lasttile, uint32 vofs) {
  PpuState& s = ppu_state;
  PpuScratch& w = ppu_scratch;
  const int32 first = w.firsttile;
  const int32 count = lasttile - first;
  // entries[0] and [1]: the older and the newer tile of the shift registers; entries[2 + i]: the
  // tile fetched at step first + i.
  FetchedEntries entries;
  // Shortcut: output tile i reads entries[i] and [i + 1] from i = 2 - first on, so a call from
  // the line start, the usual one, leaves the shift registers' tiles unmade.
  if (first > 0) {
    entries[0] = TileBytes(static_cast<uint8>(s.pshift[0] >> 8),
                           static_cast<uint8>(s.pshift[1] >> 8), s.atlatch & 3);
    entries[1] = TileBytes(static_cast<uint8>(s.pshift[0]), static_cast<uint8>(s.pshift[1]),
                           (s.atlatch >> 2) & 3);
  }
  // The tile rows at the line's fine Y in each 1 KiB page of the background table: tile n's row
  // is in page n / 64, 16 bytes on for each tile before it there (vofs holds the table and the
  // fine Y, which stays within a tile's 16 bytes).
  std::array<const uint8*, 4> rows;
  for (uint32 k = 0; k < 4; ++k) rows[k] = PatternByte(VPage, vofs + (k << 10));
  uint32 a = s.RefreshAddr;
  for (int32 i = 0; i < count;) {
    const uint8* table = vnapage[(a >> 10) & 3];
    const uint8* names = table + (a & 0x3E0);
    const uint8* attributes = table + 0x3C0 + ((a & 0x380) >> 4);
    const uint32 row_shift = (a & 0x40) >> 4;
    const uint32 first_x = a & 0x1F;
    const int32 run = std::min<int32>(count - i, 32 - static_cast<int32>(first_x));
    const uint32 end = first_x + static_cast<uint32>(run);
    // Shortcut: each attribute byte's palettes made once for the run, rather than once a tile.
    // Its quadrants in this row give the palette of two tiles each.
    std::array<uint64, 16> pair_palettes;  // by coarse X / 2
    for (uint32 q = first_x >> 2; q <= (end - 1) >> 2; ++q) {
      const uint32 quadrants = attributes[q] >> row_shift;
      pair_palettes[2 * q] = kPaletteBytes[quadrants & 3];
      pair_palettes[2 * q + 1] = kPaletteBytes[(quadrants >> 2) & 3];
    }
    for (uint32 x = first_x; x < end; ++x, ++i) {
      const uint32 name = names[x];
      const uint8* pattern = rows[name >> 6] + ((name & 0x3F) << 4);
      entries[i + 2] =
          kLowPlaneBytes[pattern[0]] | kHighPlaneBytes[pattern[8]] | pair_palettes[x >> 1];
    }
    a = StepCoarseX(a, run);
  }

  w.Pline =
      WriteShownTiles(Pixels(s.PALRAM), entries, std::max(0, 2 - first), count, s.XOffset, w.Pline);

  // The shift registers keep the last four pattern bytes and the last two palettes.
  ShiftRegisters r = {s.pshift[0], s.pshift[1], s.atlatch};
  for (int32 i = std::max(0, count - kFetchesKept); i < count; ++i) {
    r.low = (r.low << 8) | PlaneByte(entries[i + 2], 0);
    r.high = (r.high << 8) | PlaneByte(entries[i + 2], 1);
  }
  for (int32 i = std::max(0, count - 2); i < count; ++i) {
    r.attributes = (r.attributes >> 2) | (PaletteOf(entries[i + 2]) << 2);
  }
  s.pshift[0] = r.low;
  s.pshift[1] = r.high;
  s.atlatch = r.attributes;
  w.norecurse = 0;
  return a;
}

// The last `kept` fetches of a run of tiles that starts at address a, shifted into the shift
// registers. The first is at coarse X first_kept, counted on past 31: bit 5 tells which of the
// two horizontal tables each one is in. Of four, the first two only shift pattern bytes: the
// attribute shift holds the palettes of the last two tiles alone (it stays within 4 bits, which a
// load enforces), so those of earlier tiles are gone from it. A count known when it is built
// leaves a straight run of loads.
template <int32 kept>
void ShiftInLastFetches(uint32 a, uint32 first_kept, uint32 vofs) {
  PpuState& s = ppu_state;
  const uint32 table_index = (a >> 10) & 3;
  const std::array<const uint8*, 2> tables = {vnapage[table_index], vnapage[table_index ^ 1]};
  const uint32 names = a & 0x3E0;
  const uint32 attribute_row = 0x3C0 + ((a & 0x380) >> 4);
  const uint32 row_shift = (a & 0x40) >> 4;
  uint32 low = s.pshift[0];
  uint32 high = s.pshift[1];
  uint32 attributes = s.atlatch;
  for (int32 i = 0; i < kept; ++i) {
    const uint32 n = first_kept + static_cast<uint32>(i);
    const uint8* table = tables[(n >> 5) & 1];
    const uint32 x = n & 0x1F;
    const uint8* pattern = PatternByte(VPage, (static_cast<uint32>(table[names | x]) << 4) + vofs);
    low = (low << 8) | pattern[0];
    high = (high << 8) | pattern[8];
    if (i >= kept - 2) {
      const uint32 palette = (table[attribute_row + (x >> 2)] >> ((x & 2) + row_shift)) & 3u;
      attributes = (attributes >> 2) | (palette << 2);
    }
  }
  s.pshift[0] = low;
  s.pshift[1] = high;
  s.atlatch = attributes;
}

// Shortcut for lines that write no pixels, where a call is mostly the end of the line: only the
// last fetches can still be seen, in the shift registers, so the earlier ones just step the
// address, and the kept ones are found by their place in the run rather than by stepping the
// address through them. Its twin is DrawTilesOf<kPlain>, which skips the same way.
uint32 FetchPlainTilesUnseen(int32 lasttile, uint32 vofs) {
  PpuState& s = ppu_state;
  PpuScratch& w = ppu_scratch;
  const int32 first = w.firsttile;
  const int32 count = lasttile - first;
  // Position steps 2 and on output a tile each.
  w.Pline += 8 * std::max(0, lasttile - std::max(2, first));
  const uint32 a = s.RefreshAddr;
  const uint32 x = a & 0x1F;
  switch (std::min(count, kFetchesKept)) {
    case 1:
      ShiftInLastFetches<1>(a, x + static_cast<uint32>(count - 1), vofs);
      break;
    case 2:
      ShiftInLastFetches<2>(a, x + static_cast<uint32>(count - 2), vofs);
      break;
    case 3:
      ShiftInLastFetches<3>(a, x + static_cast<uint32>(count - 3), vofs);
      break;
    default:
      ShiftInLastFetches<kFetchesKept>(a, x + static_cast<uint32>(count - kFetchesKept), vofs);
      break;
  }
  w.norecurse = 0;
  return StepCoarseX(a, count);
}

// Shortcut: the four fetches that end an unseen line, kept as what they read from rather than
// made. The next line's own fetches at its end replace every bit of them in the shift registers,
// so on a frame of unseen lines they are hardly ever made. The address and the pattern table
// they read are taken at once; the memory and the pages are read when they are made, which is
// before anything could read the shift registers or change what the fetches see: any other
// catch-up, a bank switch (which catches up or settles first), a $2007 write, and the end of the
// frame, so that no state is saved, loaded or compared with them still due. Not while the Game
// Genie's own pages are in, since leaving them switches the pages without a catch-up.
struct DueFetches {
  bool due = false;
  uint32 address = 0;     // RefreshAddr where the line's run of tiles started
  uint32 first_kept = 0;  // coarse X of the first kept fetch, counted on past 31
  uint32 vofs = 0;
};
DueFetches due_fetches;

// The end of an unseen line: steps the address past its remaining tiles and keeps their last
// four fetches for later, or makes them now where fewer are left.
uint32 FetchUnseenLineEnd(uint32 vofs) {
  PpuState& s = ppu_state;
  PpuScratch& w = ppu_scratch;
  const int32 count = kTileSteps - w.firsttile;
  if (count < kFetchesKept || geniestage == 1) return FetchPlainTilesUnseen(kTileSteps, vofs);
  const uint32 a = s.RefreshAddr;
  due_fetches = {.due = true,
                 .address = a,
                 .first_kept = (a & 0x1F) + static_cast<uint32>(count - kFetchesKept),
                 .vofs = vofs};
  return StepCoarseX(a, count);
}

// Kept out of RefreshLine, whose undrawn catch-up calls would pay for its registers.
[[gnu::noinline]] uint32 DrawPlainTilesLookedUp(int32 lasttile, uint32 vofs) {
  return DrawPlainTileRuns<LookUpPixelBytes>(lasttile, vofs);
}

#if defined(__x86_64__)
// The plain tile loop with the shuffle, built for the processors that have it, with everything it
// calls built into it.
[[gnu::target("ssse3"), gnu::flatten]] uint32 DrawPlainTilesShuffled(int32 lasttile, uint32 vofs) {
  return DrawPlainTileRuns<ShufflePixelBytes>(lasttile, vofs);
}

bool CanShuffle() {
  static const bool can = __builtin_cpu_supports("ssse3");
  return can;
}
#endif

uint32 DrawTiles(int32 lasttile, uint32 vofs) {
  switch (ChooseTileKind()) {
    case TileKind::kPlain:
#if defined(__x86_64__)
      // A line without pixels has nothing to shuffle.
      if (ppu_scratch.emit && !ppu_plain_path && CanShuffle()) {
        return DrawPlainTilesShuffled(lasttile, vofs);
      }
#endif
      if (ppu_scratch.emit && !ppu_plain_path) return DrawPlainTilesLookedUp(lasttile, vofs);
      if (!ppu_scratch.emit && !ppu_plain_path) return FetchPlainTilesUnseen(lasttile, vofs);
      return DrawTilesOf<TileKind::kPlain>(lasttile, vofs);
    case TileKind::kHooked:
      return DrawTilesOf<TileKind::kHooked>(lasttile, vofs);
    case TileKind::kMmc5:
      return DrawTilesOf<TileKind::kMmc5>(lasttile, vofs);
    case TileKind::kExtendedAttribute:
      return DrawTilesOf<TileKind::kExtendedAttribute>(lasttile, vofs);
    case TileKind::kSplit:
      return DrawTilesOf<TileKind::kSplit>(lasttile, vofs);
    case TileKind::kMmc5OrSplit:
      return DrawTilesOf<TileKind::kMmc5OrSplit>(lasttile, vofs);
  }
  return ppu_state.RefreshAddr;
}

void FillBackdrop(uint8* out, int32 bytes) {
  std::memset(out, ppu_state.PALRAM[0] | kTransparent, static_cast<size_t>(bytes));
}

// The position the line has reached at CPU timestamp ts.
int32 LinePositionAt(int32 ts) {
  uint32 units =
      static_cast<uint32>(ts * kCpuCycleUnits) - static_cast<uint32>(ppu_scratch.linestartts);
  units = PAL ? units / 15 : units >> 4;
  return static_cast<int32>(units);
}

// The position the line has reached at the CPU's present.
int32 LinePosition() { return LinePositionAt(timestamp); }

void CallInputHook(int32 lasttile) {
  PpuScratch& w = ppu_scratch;
  if (!w.input_hook) return;
  InputScanlineHook(w.Plinef, w.spork ? w.sprlinebuf.data() : nullptr,
                    static_cast<uint32>(w.linestartts), lasttile * 8 - kFirstPixelPosition);
}

}  // namespace

void ResetRL(uint8* row) {
  PpuScratch& w = ppu_scratch;
  // Sprite 0 is armed for the whole line or not at all: only the line before arms it.
  w.emit = w.drawing || ppu_state.sphitx != kNoSpriteHit;
  if (!w.drawing) row = w.spare_row.data();
  if (w.emit) std::memset(row, 0xFF, kLinePixels);
  if (w.input_hook) InputScanlineHook(nullptr, nullptr, 0, 0);
  w.Plinef = w.Pline = row;
  w.firsttile = 0;
  // The scheduled end of the CPU's last slice, which may have run over by part of an
  // instruction.
  w.linestartts = timestamp * kCpuCycleUnits + X.cycleBudget;
  w.tofix = 0;
  w.deferred_position = -1;
  // The CPU's last instruction may have run into the line: its first fetches are due. Shortcut:
  // short of the first tile step a catch-up has nothing to do, now or later.
  if (LinePosition() >= 8) CatchUpUnlessUnseen();
  w.tofix = 1;
}

namespace {

// Shortcut: whether a catch-up to position p, for a status read or at the line start, can wait.
// What the line so far draws shows only through sprite 0's hit, which no pixel drawn before p can
// raise while sprite 0 is not armed or its first pixel is not yet reached (then the catch-up
// neither tests a pixel nor draws the extra tile). Drawing the line up to p now or as part of a
// later catch-up then leaves the same bytes, as long as nothing the fetches read changes in
// between: every register write that does catches up first, as does every bank switch, and a
// $2007 write and the page switches that do not catch up make the catch-up left here first. Not
// where a catch-up is seen as it happens: by a board's per-fetch hook, the MMC5's fetches (its
// registers change them without a catch-up), a light gun's line reads or a debugger; nor once the
// end-of-line fine-Y step is due, which changes the address the next fetches use. The plain path
// catches up every time.
bool CatchUpCanWait(int32 p) {
  const PpuState& s = ppu_state;
  return !ppu_plain_path && !PPU_hook && !MMC5Hack && !ppu_scratch.input_hook && !X6502_DebugHook &&
         p < kFixPosition && (s.sphitx == kNoSpriteHit || s.sphitx >= p - kFirstPixelPosition);
}

}  // namespace

void VEKUPPU_LineUpdate() {
  MakeDueFetches();  // also between lines: a bank switch may follow
  if (newppu || !ppu_scratch.Pline) return;
  RefreshLine(LinePosition());
}

void VEKUPPU_SettleDeferred() {
  CatchUpDeferred();
  MakeDueFetches();
}

void CatchUpUnlessUnseen() {
  PpuScratch& w = ppu_scratch;
  if (newppu || !w.Pline) return;
  const int32 p = LinePosition();
  if (CatchUpCanWait(p)) {
    w.deferred_position = p;
  } else {
    RefreshLine(p);
  }
}

// The positions at which CatchUpCanWait holds are those up to one bound, so that status reads
// wait up to the last timestamp whose position is within it.
int32 VEKUPPU_StatusReadsWaitUntil() {
  const PpuScratch& w = ppu_scratch;
  if (newppu) return -1;
  if (!w.Pline) return INT32_MAX;
  int32 last = kFixPosition - 1;
  if (ppu_state.sphitx != kNoSpriteHit) {
    last = std::min(last, ppu_state.sphitx + kFirstPixelPosition);
  }
  if (!CatchUpCanWait(0) || last < 0) return -1;
  const int32 units_per_dot = PAL ? 15 : 16;
  // The position is below last + 1 while the units since the line's start are.
  const int64 end = int64{w.linestartts} + int64{last + 1} * units_per_dot - 1;
  if (end < 0) return -1;
  const auto ts = static_cast<int32>(std::min<int64>(end / kCpuCycleUnits, INT32_MAX - 1));
  // The bound worked out must hold where it says (the unsigned position wraps before the line).
  if (ts < timestamp || !CatchUpCanWait(LinePosition()) || !CatchUpCanWait(LinePositionAt(ts))) {
    return -1;
  }
  return ts;
}

void VEKUPPU_StatusReadAt(int32 ts) {
  PpuScratch& w = ppu_scratch;
  if (!newppu && w.Pline) w.deferred_position = LinePositionAt(ts);
}

void CatchUpDeferred() {
  PpuScratch& w = ppu_scratch;
  if (w.deferred_position < 0) return;
  const int32 p = w.deferred_position;
  w.deferred_position = -1;
  if (!newppu && w.Pline) RefreshLine(p);
}

void RefreshLine(int32 p) {
  PpuState& s = ppu_state;
  PpuScratch& w = ppu_scratch;
  if (w.norecurse) return;
  MakeDueFetches();

  int32 lasttile = p >> 3;
  // Draw the tile under sprite 0 before its hit test.
  if (s.sphitx != kNoSpriteHit && !(s.PPU[2] & kPpuStatusSprite0Hit) &&
      s.sphitx < p - kFirstPixelPosition && s.sphitx >= (lasttile - 2) * 8) {
    ++lasttile;
  }
  if (lasttile > kTileSteps) lasttile = kTileSteps;
  const int32 numtiles = lasttile - w.firsttile;
  if (numtiles <= 0) return;

  if (!RenderingOn()) {
    // All steps, the two fetch-only ones included, write the backdrop: a whole line writes 272
    // bytes, and the 16 extra fall into the next row before it starts, or into the spare rows.
    if (w.emit) FillBackdrop(w.Pline, numtiles * 8);
    w.Pline += numtiles * 8;
    w.firsttile = lasttile;
    if (p >= kFixPosition && w.tofix) {
      Fixit1();
      w.tofix = 0;
    }
    if (p >= kFirstPixelPosition) CallInputHook(lasttile);
    return;
  }

  const uint32 vofs = ((s.PPU[0] & kPpuCtrlBackgroundTable) << 8) | ((s.RefreshAddr >> 12) & 7);
  // Shortcut: only pixel writes (and a board's hook, which might look) read the transparency
  // mark, so a line without pixels skips setting it; clearing it below stays, as it masks what
  // a loaded state may hold.
  if (w.emit || PPU_hook || ppu_plain_path) {
    for (int e : kBackdropEntries) s.PALRAM[e] |= kTransparent;
  }
  s.RefreshAddr = DrawTiles(lasttile, vofs);
  for (int e : kBackdropEntries) s.PALRAM[e] &= 0x3F;

  if (w.emit && w.firsttile <= 2 && 2 < lasttile && !(s.PPU[1] & kPpuMaskBackgroundLeft)) {
    FillBackdrop(w.Plinef, 8);
  }
  if (w.emit && !(s.PPU[1] & kPpuMaskBackground)) {
    int32 start = w.firsttile - 2;
    int32 count = numtiles;
    if (start < 0) {
      count += start;
      start = 0;
    }
    if (count > 0) FillBackdrop(w.Plinef + start * 8, count * 8);
  }
  if (p >= kFixPosition && w.tofix) {
    Fixit1();
    w.tofix = 0;
  }
  CheckSpriteHit(p);
  if (p >= kFirstPixelPosition) CallInputHook(lasttile);
  w.firsttile = lasttile;
}

void MakeDueFetches() {
  DueFetches& d = due_fetches;
  if (!d.due) return;
  d.due = false;
  ShiftInLastFetches<kFetchesKept>(d.address, d.first_kept, d.vofs);
}

// Shortcut: RefreshLine at the end of a line that writes no pixels, with nothing that watches
// its fetches and sprite 0 not armed (the line start decides both for the whole line). Of what
// the catch-up does, all that can be seen afterwards is the address stepped past the tiles still
// due, the shift registers of the last fetches, the backdrop entries without their mark and the
// fine-Y step; the hit test, the fills and the line's position in its row are left out, since
// nothing reads them before the next line starts them again. Its twin is the RefreshLine call at
// the line end, which the plain path and the lines with pixels or watchers keep.
bool FinishLineIfUnseen() {
  PpuState& s = ppu_state;
  PpuScratch& w = ppu_scratch;
  if (w.emit || ppu_plain_path || PPU_hook || MMC5Hack || w.input_hook || X6502_DebugHook) {
    return false;
  }
  if (w.firsttile < kTileSteps) {
    if (RenderingOn()) {
      const uint32 vofs = ((s.PPU[0] & kPpuCtrlBackgroundTable) << 8) | ((s.RefreshAddr >> 12) & 7);
      s.RefreshAddr = FetchUnseenLineEnd(vofs);
      for (int e : kBackdropEntries) s.PALRAM[e] &= 0x3F;
    }
    w.firsttile = kTileSteps;
  }
  if (w.tofix) {
    Fixit1();
    w.tofix = 0;
  }
  return true;
}

// End-of-line fine-Y step: fine Y counts up, then coarse Y, which wraps after row 29 into the
// other vertical name table (and after 31, from the attribute rows, without a switch).
void Fixit1() {
  if (!RenderingOn()) return;
  uint32 r = ppu_state.RefreshAddr;
  if ((r & 0x7000) == 0x7000) {
    r ^= 0x7000;
    if ((r & 0x3E0) == 0x3A0) {
      r ^= 0xBA0;
    } else if ((r & 0x3E0) == 0x3E0) {
      r ^= 0x3E0;
    } else {
      r += 0x20;
    }
  } else {
    r += 0x1000;
  }
  ppu_state.RefreshAddr = r;
}

void HorizontalReload() {
  if (!RenderingOn()) return;
  PpuState& s = ppu_state;
  s.RefreshAddr = (s.RefreshAddr & 0xFBE0) | (s.TempAddr & 0x041F);
}
