// The CPU's handler tables, the console RAM handlers, the open bus and the Game Genie's shadow
// tables.
#include "veku/cpu/memory.h"

#include <algorithm>
#include <cstring>

#include "veku/cart/cart.h"
#include "veku/cpu/x6502.h"
#include "veku/utils/memory.h"

uint8* RAM = nullptr;
readfunc ARead[0x10000];
writefunc BWrite[0x10000];

readfunc* AReadG = nullptr;
writefunc* BWriteG = nullptr;
int RWWrap = 0;

namespace {

constexpr int32 kLastAddress = 0xFFFF;
constexpr int32 kCartStart = 0x8000;  // the shadow tables cover $8000-$FFFF
constexpr uint32 kShadowEntries = 0x8000;
constexpr uint32 kRamMask = 0x7FF;

// The entry that serves address a: the shadow table's while it wraps the cartridge space.
template <typename Handler>
Handler& Entry(Handler* live, Handler* shadow, int32 a) {
  return RWWrap && a >= kCartStart ? shadow[a - kCartStart] : live[a];
}

// Fills the entries from start to end. The range is kept within the table, so that a board's
// slip cannot write past it.
template <typename Handler>
void Install(Handler* live, Handler* shadow, int32 start, int32 end, Handler func) {
  start = std::max(start, 0);
  end = std::min(end, kLastAddress);
  for (int32 a = start; a <= end; ++a) Entry(live, shadow, a) = func;
}

constexpr int kBlockShift = 11;  // 2 KiB blocks, the size of a CPU page
constexpr int32 kBlockSize = 1 << kBlockShift;
constexpr int kRamBlocks = 4;  // $0000-$1FFF: the RAM and its mirrors

// Where block b reads from when all its handlers are plain, or null.
const uint8* DirectBlock(int b) {
  const int32 first = b * kBlockSize;
  const auto all = [first](auto plain) {
    for (int32 a = first; a < first + kBlockSize; ++a) {
      if (!plain(ARead[a])) return false;
    }
    return true;
  };
  if (all([](readfunc h) { return h == CartBR; })) return Page[b];
  // ARAML reads RAM[a] unmasked, which is the same byte only in the first block.
  if (b < kRamBlocks && RAM &&
      all([b](readfunc h) { return h == ARAMH || (b == 0 && h == ARAML); })) {
    return RAM;
  }
  return nullptr;
}

}  // namespace

void SetReadHandler(int32 start, int32 end, readfunc func) {
  Install(ARead, AReadG, start, end, func ? func : ANull);
  MarkReadHandlersChanged(start, end);
}

void SetWriteHandler(int32 start, int32 end, writefunc func) {
  Install(BWrite, BWriteG, start, end, func ? func : BNull);
}

readfunc GetReadHandler(int32 a) { return Entry(ARead, AReadG, a & kLastAddress); }

writefunc GetWriteHandler(int32 a) { return Entry(BWrite, BWriteG, a & kLastAddress); }

uint8 ANull(uint32 /*A*/) { return X.dataBus; }

void BNull(uint32 /*A*/, uint8 /*V*/) {}

uint8 ARAML(uint32 A) { return RAM[A]; }

void BRAML(uint32 A, uint8 V) { RAM[A] = V; }

uint8 ARAMH(uint32 A) { return RAM[A & kRamMask]; }

void BRAMH(uint32 A, uint8 V) { RAM[A & kRamMask] = V; }

bool AllocGenieRW() {
  // A second power-on under the Game Genie screen keeps the tables it has.
  if (RWWrap) return true;
  auto* reads = static_cast<readfunc*>(VEKU_malloc(kShadowEntries * sizeof(readfunc)));
  auto* writes = static_cast<writefunc*>(VEKU_malloc(kShadowEntries * sizeof(writefunc)));
  if (!reads || !writes) {
    VEKU_free(reads);
    VEKU_free(writes);
    return false;
  }
  // Until someone installs a handler there, the wrapped cartridge space is open bus.
  std::fill_n(reads, kShadowEntries, ANull);
  std::fill_n(writes, kShadowEntries, BNull);
  AReadG = reads;
  BWriteG = writes;
  RWWrap = 1;
  return true;
}

void FlushGenieRW() {
  if (!RWWrap) return;
  std::memcpy(ARead + kCartStart, AReadG, kShadowEntries * sizeof(readfunc));
  MarkReadHandlersChanged(kCartStart, kLastAddress);
  std::memcpy(BWrite + kCartStart, BWriteG, kShadowEntries * sizeof(writefunc));
  VEKU_free(AReadG);
  VEKU_free(BWriteG);
  AReadG = nullptr;
  BWriteG = nullptr;
  RWWrap = 0;
}

const uint8* DirectReads[32] = {};
// All blocks at first, so that nothing is taken on trust before the first look.
uint32 StaleDirectReads = ~0u;
const uint8* DirectReadsRam = nullptr;
uint64 CpuMemoryGeneration = 1;

void MarkReadHandlersChanged(int32 start, int32 end) {
  start = std::max(start, 0);
  end = std::min(end, kLastAddress);
  for (int32 b = start >> kBlockShift; b <= end >> kBlockShift && start <= end; ++b) {
    MarkCpuPageChanged(b);
  }
}

void MarkCpuPageChanged(int x) {
  x &= 31;
  NoteCpuMemoryChanged();
  DirectReads[x] = nullptr;
  StaleDirectReads |= 1u << x;
}

void RefreshDirectReads() {
  NoteCpuMemoryChanged();
  if (DirectReadsRam != RAM) {
    DirectReadsRam = RAM;
    StaleDirectReads |= (1u << kRamBlocks) - 1;
  }
  for (int b = 0; StaleDirectReads; ++b) {
    if (!(StaleDirectReads & (1u << b))) continue;
    StaleDirectReads &= ~(1u << b);
    DirectReads[b] = DirectBlock(b);
  }
}
