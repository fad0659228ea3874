#include "veku/cart/cart.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "veku/console/message.h"
#include "veku/console/veku.h"
#include "veku/cpu/memory.h"
#include "veku/cpu/x6502.h"
#include "veku/drivers/driver.h"
#include "veku/ppu/ppu.h"
#include "veku/state/state.h"
#include "veku/utils/side_files.h"

namespace {

constexpr uint32 kCpuPageSize = 0x800;
constexpr uint32 kPatternPageSize = 0x400;
constexpr uint32 kNameTableSize = 0x400;
constexpr int kCpuPages = 32;
constexpr int kPatternPages = 8;
constexpr int kNameTables = 4;
constexpr uint32 kGameMemBlockSize = 0x20000;  // allocated once by the console

// Every page and pattern page shows the start of this zero area until something is mapped.
std::array<uint8, 0x2000> nothing{};

// The mapping record: for each slot (32 CPU pages, 8 pattern pages, 4 name-table slots) which
// memory is mapped, the offset into it and whether the slot may be written. Each slot is stored as
// 6 bytes, little-endian, so that the state entry is the same on every host.
enum MemoryId : uint8 {
  kUnmapped = 0,       // a CPU page with no chip behind it
  kUnknownMemory = 1,  // memory the record cannot name; such a slot is left to the board
  kZeroArea = 2,
  kNameTableRam = 3,
  kGameMemBlock = 4,
  kPrgChip0 = 0x10,
  kChrChip0 = 0x30,
  kExtraMemory0 = 0x50,
};
constexpr int kExtraMemories = 16;

constexpr int kFirstPatternSlot = kCpuPages;
constexpr int kFirstNameTableSlot = kCpuPages + kPatternPages;
constexpr int kSlots = kCpuPages + kPatternPages + kNameTables;
constexpr int kSlotBytes = 6;
using Record = std::array<uint8, kSlots * kSlotBytes>;

// What the state entry holds. Between loads it equals `live`; a load overwrites it, and until
// VEKU_RestoreMapping has applied it the board's restore hook only changes `live`.
Record saved_record{};
Record live_record{};
// Set from the start of a state load until its record has been applied. A comparison of the two
// records cannot tell: a loaded record that equals the live one would follow the restore hook.
bool load_pending = false;

struct Memory {
  uint8* base = nullptr;
  uint32 size = 0;
};
std::array<Memory, kExtraMemories> extra_memories{};
int extra_memory_count = 0;

struct Slot {
  uint8 memory;
  uint32 offset;
  uint8 writable;
};

void EncodeSlot(Record& record, int index, const Slot& slot) {
  uint8* p = record.data() + index * kSlotBytes;
  p[0] = slot.memory;
  for (int i = 0; i < 4; ++i) p[1 + i] = static_cast<uint8>(slot.offset >> (8 * i));
  p[5] = slot.writable;
}

Slot DecodeSlot(const Record& record, int index) {
  const uint8* p = record.data() + index * kSlotBytes;
  uint32 offset = 0;
  for (int i = 0; i < 4; ++i) offset |= uint32{p[1 + i]} << (8 * i);
  return {p[0], offset, p[5]};
}

// Whether no load has replaced the saved record since it was last brought in line.
bool RecordInSync() { return !load_pending; }

void RecordSlot(int index, const Slot& slot, bool in_sync) {
  EncodeSlot(live_record, index, slot);
  if (in_sync) EncodeSlot(saved_record, index, slot);
}

Memory MemoryOf(uint8 id) {
  if (id == kZeroArea) return {nothing.data(), static_cast<uint32>(nothing.size())};
  if (id == kNameTableRam) return {NTARAM, sizeof(NTARAM)};
  if (id == kGameMemBlock) return {GameMemBlock, GameMemBlock ? kGameMemBlockSize : 0};
  if (id >= kPrgChip0 && id < kPrgChip0 + kChipCount) {
    return {PRGptr[id - kPrgChip0], PRGsize[id - kPrgChip0]};
  }
  if (id >= kChrChip0 && id < kChrChip0 + kChipCount) {
    return {CHRptr[id - kChrChip0], CHRsize[id - kChrChip0]};
  }
  if (id >= kExtraMemory0 && id < kExtraMemory0 + extra_memory_count) {
    return extra_memories[id - kExtraMemory0];
  }
  return {};
}

// Names the memory that holds `span` bytes from p; the search order is fixed so that the same
// mapping gives the same record in every process.
Slot Identify(const uint8* p, uint32 span, uint8 writable) {
  const auto address = reinterpret_cast<std::uintptr_t>(p);
  auto inside = [&](const Memory& m) {
    const auto base = reinterpret_cast<std::uintptr_t>(m.base);
    return m.base != nullptr && m.size >= span && address >= base &&
           address - base <= m.size - span;
  };
  auto found = [&](uint8 id, const Memory& m) {
    return Slot{id, static_cast<uint32>(address - reinterpret_cast<std::uintptr_t>(m.base)),
                writable};
  };
  for (uint8 id : {kNameTableRam, kZeroArea, kGameMemBlock}) {
    if (const Memory m = MemoryOf(id); inside(m)) return found(id, m);
  }
  for (int chip = 0; chip < kChipCount; ++chip) {
    if (const Memory m = MemoryOf(kChrChip0 + chip); inside(m)) return found(kChrChip0 + chip, m);
  }
  for (int chip = 0; chip < kChipCount; ++chip) {
    if (const Memory m = MemoryOf(kPrgChip0 + chip); inside(m)) return found(kPrgChip0 + chip, m);
  }
  for (int k = 0; k < extra_memory_count; ++k) {
    if (inside(extra_memories[k])) return found(kExtraMemory0 + k, extra_memories[k]);
  }
  return {kUnknownMemory, 0, writable};
}

void MapCpuPage(int x, int chip, uint32 offset, bool in_sync) {
  Page[x] = PRGptr[chip] + offset;
  MarkCpuPageChanged(x);
  PRGIsRAM[x] = PRGram[chip] ? 1 : 0;
  RecordSlot(x, {static_cast<uint8>(kPrgChip0 + chip), offset, PRGIsRAM[x]}, in_sync);
}

void UnmapCpuPage(int x, bool in_sync) {
  Page[x] = nullptr;
  MarkCpuPageChanged(x);
  PRGIsRAM[x] = 0;
  RecordSlot(x, {kUnmapped, 0, 0}, in_sync);
}

// A PRG bank of `pieces` 2 KiB pages; bank_mask is the chip's mask for that bank size.
void SetPrg(int chip, uint32 A, uint32 V, uint32 pieces, uint32 bank_mask) {
  chip &= kChipCount - 1;
  const bool in_sync = RecordInSync();
  const uint32 first = A >> 11;
  const uint32 bank_bytes = pieces * kCpuPageSize;
  const uint32 size = PRGsize[chip];
  for (uint32 i = 0; i < pieces; ++i) {
    const int x = static_cast<int>((first + i) & (kCpuPages - 1));
    if (PRGptr[chip] == nullptr || size < kCpuPageSize) {
      UnmapCpuPage(x, in_sync);
    } else if (size >= bank_bytes) {
      MapCpuPage(x, chip, (V & bank_mask) * bank_bytes + i * kCpuPageSize, in_sync);
    } else {
      // A chip smaller than the bank repeats across it in 2 KiB pieces.
      MapCpuPage(x, chip, ((V * pieces + i) & PRGmask2[chip]) * kCpuPageSize, in_sync);
    }
  }
}

void SetPatternPage(int x, uint8* p, bool writable, bool in_sync, const Slot& slot) {
  VPageR[x] = p;
  if (writable) {
    PPUCHRRAM |= static_cast<uint8>(1 << x);
  } else {
    PPUCHRRAM &= static_cast<uint8>(~(1 << x));
  }
  RecordSlot(kFirstPatternSlot + x, slot, in_sync);
}

// A CHR bank of `pieces` 1 KiB pattern pages.
void SetChr(int chip, uint32 A, uint32 V, uint32 pieces, uint32 bank_mask) {
  chip &= kChipCount - 1;
  const uint32 size = CHRsize[chip];
  if (CHRptr[chip] == nullptr || size < kPatternPageSize) return;
  VEKUPPU_LineUpdate();
  const bool in_sync = RecordInSync();
  const uint32 first = A >> 10;
  const uint32 bank_bytes = pieces * kPatternPageSize;
  const bool ram = CHRram[chip] != 0;
  for (uint32 i = 0; i < pieces; ++i) {
    const int x = static_cast<int>((first + i) & (kPatternPages - 1));
    const uint32 offset = size >= bank_bytes
                              ? (V & bank_mask) * bank_bytes + i * kPatternPageSize
                              : ((V * pieces + i) & CHRmask1[chip]) * kPatternPageSize;
    SetPatternPage(x, CHRptr[chip] + offset, ram, in_sync,
                   {static_cast<uint8>(kChrChip0 + chip), offset, static_cast<uint8>(ram)});
  }
}

// Pattern pages from a board's own memory: `pieces` pages from page `first`, all writable.
void SetVram(uint8* p, uint32 first, uint32 pieces) {
  const bool in_sync = RecordInSync();
  for (uint32 i = 0; i < pieces; ++i) {
    const int x = static_cast<int>((first + i) & (kPatternPages - 1));
    uint8* page = p + i * kPatternPageSize;
    SetPatternPage(x, page, true, in_sync, Identify(page, kPatternPageSize, 1));
  }
}

bool NameTableWritable(int slot) { return (PPUNTARAM >> slot) & 1; }

void SetNameTable(int slot, uint8* p, bool in_sync) {
  vnapage[slot] = p;
  RecordSlot(kFirstNameTableSlot + slot,
             Identify(p, kNameTableSize, NameTableWritable(slot) ? 1 : 0), in_sync);
}

// Writes all four name-table slots from tables of the console's name-table RAM.
void SetConsoleNameTables(int a, int b, int c, int d) {
  const bool in_sync = RecordInSync();
  const int table[kNameTables] = {a, b, c, d};
  for (int slot = 0; slot < kNameTables; ++slot) {
    const uint32 offset = static_cast<uint32>(table[slot] & 1) * kNameTableSize;
    vnapage[slot] = NTARAM + offset;
    RecordSlot(kFirstNameTableSlot + slot,
               {kNameTableRam, offset, static_cast<uint8>(NameTableWritable(slot) ? 1 : 0)},
               in_sync);
  }
}

// Writable slots after PPUNTARAM changed as a whole.
void RecordNameTableFlags() {
  const bool in_sync = RecordInSync();
  for (int slot = 0; slot < kNameTables; ++slot) {
    Slot s = DecodeSlot(live_record, kFirstNameTableSlot + slot);
    s.writable = NameTableWritable(slot) ? 1 : 0;
    RecordSlot(kFirstNameTableSlot + slot, s, in_sync);
  }
}

uint32 MaskFor(uint32 size, int shift) {
  const uint32 units = size >> shift;
  return units == 0 ? 0xFFFFFFFF : units - 1;
}

// Whether a restored slot may be writable: the shared zero area never is, and a CPU page of a
// chip only when the chip is RAM, as mapping it would have made it.
bool MayWrite(uint8 id, bool cpu_page) {
  if (id == kZeroArea) return false;
  if (cpu_page && id >= kPrgChip0 && id < kPrgChip0 + kChipCount) return PRGram[id - kPrgChip0];
  if (cpu_page && id >= kChrChip0 && id < kChrChip0 + kChipCount) return CHRram[id - kChrChip0];
  return true;
}

// Applies one saved slot; false when its memory is gone or too small.
bool ApplySlot(int index, const Slot& slot) {
  const bool cpu_page = index < kFirstPatternSlot;
  if (cpu_page && slot.memory == kUnmapped) {
    Page[index] = nullptr;
    MarkCpuPageChanged(index);
    PRGIsRAM[index] = 0;
    return true;
  }
  const uint32 span = cpu_page ? kCpuPageSize : kPatternPageSize;
  const Memory m = MemoryOf(slot.memory);
  if (m.base == nullptr || m.size < span || slot.offset > m.size - span) return false;
  uint8* p = m.base + slot.offset;
  const bool writable = (slot.writable & 1) && MayWrite(slot.memory, cpu_page);
  if (cpu_page) {
    Page[index] = p;
    MarkCpuPageChanged(index);
    PRGIsRAM[index] = writable ? 1 : 0;
  } else if (index < kFirstNameTableSlot) {
    const int x = index - kFirstPatternSlot;
    VPageR[x] = p;
    PPUCHRRAM = static_cast<uint8>((PPUCHRRAM & ~(1 << x)) | (writable ? 1 << x : 0));
  } else {
    const int x = index - kFirstNameTableSlot;
    vnapage[x] = p;
    PPUNTARAM = static_cast<uint8>((PPUNTARAM & ~(1 << x)) | (writable ? 1 << x : 0));
  }
  return true;
}

}  // namespace

uint8* Page[32] = {};
uint8 PRGIsRAM[32] = {};

uint8* PRGptr[kChipCount] = {};
uint32 PRGsize[kChipCount] = {};
uint32 PRGmask2[kChipCount] = {};
uint32 PRGmask4[kChipCount] = {};
uint32 PRGmask8[kChipCount] = {};
uint32 PRGmask16[kChipCount] = {};
uint32 PRGmask32[kChipCount] = {};
int PRGram[kChipCount] = {};

uint8* CHRptr[kChipCount] = {};
uint32 CHRsize[kChipCount] = {};
uint32 CHRmask1[kChipCount] = {};
uint32 CHRmask2[kChipCount] = {};
uint32 CHRmask4[kChipCount] = {};
uint32 CHRmask8[kChipCount] = {};
int CHRram[kChipCount] = {};

uint8* VPage[8] = {nothing.data(), nothing.data(), nothing.data(), nothing.data(),
                   nothing.data(), nothing.data(), nothing.data(), nothing.data()};
uint8** VPageR = VPage;
uint8* MMC5SPRVPage[8] = {};
uint8* MMC5BGVPage[8] = {};

int mirrorhard = 0;
int disableBatteryLoading = 0;
uint8* UNIFchrrama = nullptr;

void ResetCartMapping() {
  PPU_ResetHooks();
  for (int x = 0; x < kCpuPages; ++x) {
    Page[x] = nothing.data();
    MarkCpuPageChanged(x);
    // A page left writable by the last game would let CartBW write into the zero area.
    PRGIsRAM[x] = 0;
  }
  for (int chip = 0; chip < kChipCount; ++chip) {
    PRGptr[chip] = nullptr;
    PRGsize[chip] = 0;
    CHRptr[chip] = nullptr;
    CHRsize[chip] = 0;
  }
  for (int x = 0; x < kPatternPages; ++x) {
    VPageR[x] = nothing.data();
    MMC5BGVPage[x] = nothing.data();
    MMC5SPRVPage[x] = nothing.data();
  }
  PPUCHRRAM = 0;  // likewise for $2007 writes into the zero area
  extra_memory_count = 0;
  for (int x = 0; x < kCpuPages; ++x) EncodeSlot(live_record, x, {kZeroArea, 0, 0});
  for (int x = 0; x < kPatternPages; ++x) {
    EncodeSlot(live_record, kFirstPatternSlot + x, {kZeroArea, 0, 0});
  }
  for (int slot = 0; slot < kNameTables; ++slot) {
    EncodeSlot(live_record, kFirstNameTableSlot + slot,
               Identify(vnapage[slot], kNameTableSize, NameTableWritable(slot) ? 1 : 0));
  }
  saved_record = live_record;
}

void SetupCartPRGMapping(int chip, uint8* p, uint32 size, int ram) {
  chip &= kChipCount - 1;
  PRGptr[chip] = p;
  PRGsize[chip] = size;
  PRGmask2[chip] = MaskFor(size, 11);
  PRGmask4[chip] = MaskFor(size, 12);
  PRGmask8[chip] = MaskFor(size, 13);
  PRGmask16[chip] = MaskFor(size, 14);
  PRGmask32[chip] = MaskFor(size, 15);
  PRGram[chip] = ram ? 1 : 0;
}

void SetupCartCHRMapping(int chip, uint8* p, uint32 size, int ram) {
  chip &= kChipCount - 1;
  CHRptr[chip] = p;
  CHRsize[chip] = size;
  CHRmask1[chip] = MaskFor(size, 10);
  CHRmask2[chip] = MaskFor(size, 11);
  CHRmask4[chip] = MaskFor(size, 12);
  CHRmask8[chip] = MaskFor(size, 13);
  CHRram[chip] = ram;
}

void SetupCartMirroring(int m, int hard, uint8* extra) {
  if (m < 4) {
    mirrorhard = 0;
    setmirror(m);
  } else {
    PPUNTARAM = 0x0F;
    const bool in_sync = RecordInSync();
    SetNameTable(0, NTARAM, in_sync);
    SetNameTable(1, NTARAM + kNameTableSize, in_sync);
    SetNameTable(2, extra, in_sync);
    SetNameTable(3, extra + kNameTableSize, in_sync);
  }
  mirrorhard = hard;
}

uint8 CartBR(uint32 A) {
  const uint8* p = Page[(A >> 11) & 31];
  return p ? p[A & 0x7FF] : X.dataBus;
}

void CartBW(uint32 A, uint8 V) {
  const uint32 x = (A >> 11) & 31;
  if (PRGIsRAM[x] && Page[x]) Page[x][A & 0x7FF] = V;
}

uint8 CartBROB(uint32 A) { return CartBR(A); }

void setprg2r(int r, uint32 A, uint32 V) { SetPrg(r, A, V, 1, PRGmask2[r & 31]); }
void setprg2(uint32 A, uint32 V) { setprg2r(0, A, V); }
void setprg4r(int r, uint32 A, uint32 V) { SetPrg(r, A, V, 2, PRGmask4[r & 31]); }
void setprg4(uint32 A, uint32 V) { setprg4r(0, A, V); }
void setprg8r(int r, uint32 A, uint32 V) { SetPrg(r, A, V, 4, PRGmask8[r & 31]); }
void setprg8(uint32 A, uint32 V) { setprg8r(0, A, V); }
void setprg16r(int r, uint32 A, uint32 V) { SetPrg(r, A, V, 8, PRGmask16[r & 31]); }
void setprg16(uint32 A, uint32 V) { setprg16r(0, A, V); }
void setprg32r(int r, uint32 A, uint32 V) { SetPrg(r, A, V, 16, PRGmask32[r & 31]); }
void setprg32(uint32 A, uint32 V) { setprg32r(0, A, V); }

void setchr1r(int r, uint32 A, uint32 V) { SetChr(r, A, V, 1, CHRmask1[r & 31]); }
void setchr1(uint32 A, uint32 V) { setchr1r(0, A, V); }
void setchr2r(int r, uint32 A, uint32 V) { SetChr(r, A, V, 2, CHRmask2[r & 31]); }
void setchr2(uint32 A, uint32 V) { setchr2r(0, A, V); }
void setchr4r(int r, uint32 A, uint32 V) { SetChr(r, A, V, 4, CHRmask4[r & 31]); }
void setchr4(uint32 A, uint32 V) { setchr4r(0, A, V); }
void setchr8r(int r, uint32 V) { SetChr(r, 0, V, 8, CHRmask8[r & 31]); }
void setchr8(uint32 V) { setchr8r(0, V); }

// No catch-up here, but what the picture unit left for later was due from the old pages.
void setvram1(uint32 A, uint8* p) {
  VEKUPPU_SettleDeferred();
  SetVram(p, A >> 10, 1);
}

void setvram8(uint8* p) {
  VEKUPPU_SettleDeferred();
  SetVram(p, 0, 8);
}

void setvram4(uint32 A, uint8* p) {
  VEKUPPU_SettleDeferred();
  SetVram(p, A >> 10, 4);
}

void setvramb1(uint8* p, uint32 A, uint32 b) {
  VEKUPPU_LineUpdate();
  SetVram(p + b * 0x400, A >> 10, 1);
}

void setvramb2(uint8* p, uint32 A, uint32 b) {
  VEKUPPU_LineUpdate();
  SetVram(p + b * 0x800, A >> 10, 2);
}

void setvramb4(uint8* p, uint32 A, uint32 b) {
  VEKUPPU_LineUpdate();
  SetVram(p + b * 0x1000, A >> 10, 4);
}

void setvramb8(uint8* p, uint32 b) {
  VEKUPPU_LineUpdate();
  SetVram(p + b * 0x2000, 0, 8);
}

void setntamem(uint8* p, int ram, uint32 b) {
  VEKUPPU_LineUpdate();
  const int slot = static_cast<int>(b & 3);
  PPUNTARAM = static_cast<uint8>(PPUNTARAM & ~(1 << slot));
  if (ram) PPUNTARAM = static_cast<uint8>(PPUNTARAM | (1 << slot));
  SetNameTable(slot, p, RecordInSync());
}

void setmirrorw(int a, int b, int c, int d) {
  VEKUPPU_LineUpdate();
  SetConsoleNameTables(a, b, c, d);
}

void setmirror(int t) {
  VEKUPPU_LineUpdate();
  if (mirrorhard) return;
  switch (t) {
    case MI_H:
      SetConsoleNameTables(0, 0, 1, 1);
      break;
    case MI_V:
      SetConsoleNameTables(0, 1, 0, 1);
      break;
    case MI_0:
      SetConsoleNameTables(0, 0, 0, 0);
      break;
    case MI_1:
      SetConsoleNameTables(1, 1, 1, 1);
      break;
    default:
      break;
  }
  PPUNTARAM = 0x0F;
  RecordNameTableFlags();
}

void VEKU_AddMappingMemory(uint8* p, uint32 size) {
  if (p == nullptr || extra_memory_count >= kExtraMemories) return;
  extra_memories[extra_memory_count++] = {p, size};
}

void VEKU_AddMappingState() {
  saved_record = live_record;
  AddExState(saved_record.data(), static_cast<uint32>(saved_record.size()), 0, "CMAP");
}

void VEKU_BeginMappingLoad() { load_pending = true; }

void VEKU_RestoreMapping() {
  for (int index = 0; index < kSlots; ++index) {
    const Slot slot = DecodeSlot(saved_record, index);
    if (ApplySlot(index, slot)) {
      EncodeSlot(live_record, index, slot);
    }
  }
  saved_record = live_record;
  load_pending = false;
}

void VEKU_LoadGameSave(CartInfo* info) {
  if (!info->hasBattery || info->saveBlocks[0] == nullptr || disableBatteryLoading) return;
  const std::string path = VEKU_MakeFName(kSideBattery, 0, "sav");
  FILE* fp = VEKUD_UTF8fopen(path.c_str(), "rb");
  if (fp == nullptr) return;  // no battery file yet
  for (int x = 0; x < 4; ++x) {
    if (info->saveBlocks[x] == nullptr) continue;
    // A short file fills the blocks as far as it goes; the rest keep their contents.
    if (std::fread(info->saveBlocks[x], 1, info->saveBlockLengths[x], fp) !=
        info->saveBlockLengths[x]) {
      break;
    }
  }
  std::fclose(fp);
}

void VEKU_SaveGameSave(CartInfo* info) {
  if (!info->hasBattery || info->saveBlocks[0] == nullptr) return;
  const std::string path = VEKU_MakeFName(kSideBattery, 0, "sav");
  FILE* fp = VEKUD_UTF8fopen(path.c_str(), "wb");
  bool ok = fp != nullptr;
  if (fp != nullptr) {
    for (int x = 0; x < 4; ++x) {
      if (info->saveBlocks[x] == nullptr) continue;
      if (std::fwrite(info->saveBlocks[x], 1, info->saveBlockLengths[x], fp) !=
          info->saveBlockLengths[x]) {
        ok = false;
      }
    }
    if (std::fclose(fp) != 0) ok = false;
  }
  if (!ok) VEKU_PrintError("WRAM file \"%s\" cannot be written to.\n", path.c_str());
}

void VEKU_ClearGameSave(CartInfo* info) {
  if (!info->hasBattery || info->saveBlocks[0] == nullptr) return;
  for (int x = 0; x < 4; ++x) {
    if (info->saveBlocks[x] != nullptr) {
      std::memset(info->saveBlocks[x], 0, info->saveBlockLengths[x]);
    }
  }
}
