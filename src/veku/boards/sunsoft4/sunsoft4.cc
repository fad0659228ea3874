// Sunsoft's board 68: four 2 KiB pattern banks, a 16 KiB program bank, 8 KiB work RAM, and name
// tables that can come from pattern ROM. On images with a second program chip, selecting it
// starts a count of reads from $8000-$BFFF; after 1784 of them the board falls back to the first
// chip, until a write of 0 to $6000 brings the second back and restarts the count.
#include <array>

#include "veku/boards/board.h"

namespace {

constexpr uint32 kWorkRamKib = 8;
constexpr int kReadsBeforeFallBack = 1784;
constexpr uint32 kNameTablePages = 0x80;  // name tables use the pattern ROM's pages from here
constexpr uint32 kPageSize = 0x400;

struct Registers {
  uint8 nt1 = 0;
  uint8 nt2 = 0;
  uint8 mirr = 0;  // bits 0-1 layout, bit 4 name tables from ROM
  uint8 prg_reg = 0;
  uint8 kogame = 0;  // 1: the second program chip
  int count = 0;     // reads of $8000-$BFFF since the second chip was selected; stops at 1784
  std::array<uint8, 4> chr_reg{};
  uint8 fallen_back = 0;  // the count switched $8000 to the first chip; a sync undoes it
} regs;

SFORMAT StateRegs[] = {
    StateRow("NT1", regs.nt1),     StateRow("NT2", regs.nt2),          StateRow("MIRR", regs.mirr),
    StateRow("PRG", regs.prg_reg), StateRow("KGME", regs.kogame),      StateRow("CNT", regs.count),
    StateRow("CHR", regs.chr_reg), StateRow("KFBK", regs.fallen_back), {}};

constexpr std::array<int, 4> kMirroring = {MI_V, MI_H, MI_0, MI_1};

bool HasSecondChip() { return PRGptr[1] != nullptr; }

void MapSwitchable() {
  if (HasSecondChip() && !regs.fallen_back) {
    setprg16r(regs.kogame, 0x8000, regs.prg_reg);
  } else {
    setprg16(0x8000, regs.prg_reg);
  }
}

void Sync() {
  for (uint32 i = 0; i < 4; ++i) setchr2(i * 0x800, regs.chr_reg[i]);
  setprg8r(kWorkRamChip, 0x6000, 0);
  MapSwitchable();
  setprg16(0xC000, kLastBank);
}

// Name table slots 0-3 from the layout: the first table, then the second.
void NameTablesFromRom() {
  auto page = [](uint8 n) { return CHRptr[0] + (((n | kNameTablePages) & CHRmask1[0]) << 10); };
  uint8* first = page(regs.nt1);
  uint8* second = page(regs.nt2);
  std::array<uint8*, 4> slots{};
  switch (regs.mirr & 3) {
    case 0:
      slots = {first, second, first, second};
      break;
    case 1:
      slots = {first, first, second, second};
      break;
    case 2:
      slots = {first, first, first, first};
      break;
    default:
      slots = {second, second, second, second};
      break;
  }
  for (uint32 i = 0; i < 4; ++i) setntamem(slots[i], 0, i);
}

void M68NTfix() {
  if (UNIFchrrama == nullptr && (regs.mirr & 0x10) && CHRsize[0] >= kPageSize) {
    NameTablesFromRom();
  } else {
    setmirror(kMirroring[regs.mirr & 3]);
  }
}

void Restore() {
  Sync();
  M68NTfix();
}

// A register write maps $8000 from the registers again, whatever the count did.
void SyncAfterWrite() {
  regs.fallen_back = 0;
  Sync();
}

uint8 M68Read(uint32 A) {
  if (!vekuindbg && regs.count < kReadsBeforeFallBack) {
    if (++regs.count == kReadsBeforeFallBack) {
      regs.fallen_back = 1;
      MapSwitchable();
    }
  }
  return CartBR(A);
}

void M68WriteCHR(uint32 A, uint8 V) {
  regs.chr_reg[(A >> 12) & 3] = V;
  SyncAfterWrite();
}

void M68WriteNT1(uint32 /*A*/, uint8 V) {
  regs.nt1 = V;
  M68NTfix();
}

void M68WriteNT2(uint32 /*A*/, uint8 V) {
  regs.nt2 = V;
  M68NTfix();
}

void M68WriteMIR(uint32 /*A*/, uint8 V) {
  regs.mirr = V;
  M68NTfix();
}

void M68WriteROM(uint32 /*A*/, uint8 V) {
  regs.prg_reg = V & 7;
  regs.kogame = (V & 8) ? 0 : 1;
  SyncAfterWrite();
}

void M68WriteLo(uint32 /*A*/, uint8 V) {
  if (V != 0) return;
  regs.count = 0;
  regs.fallen_back = 0;
  MapSwitchable();
}

void M68Power() {
  regs.prg_reg = 0;
  regs.kogame = 0;
  SyncAfterWrite();
  M68NTfix();
  SetReadHandler(0x6000, 0x7FFF, CartBR);
  SetReadHandler(0x8000, 0xBFFF, M68Read);
  SetReadHandler(0xC000, 0xFFFF, CartBR);
  SetWriteHandler(0x8000, 0xBFFF, M68WriteCHR);
  SetWriteHandler(0xC000, 0xCFFF, M68WriteNT1);
  SetWriteHandler(0xD000, 0xDFFF, M68WriteNT2);
  SetWriteHandler(0xE000, 0xEFFF, M68WriteMIR);
  SetWriteHandler(0xF000, 0xFFFF, M68WriteROM);
  SetWriteHandler(0x6000, 0x6000, M68WriteLo);
  SetWriteHandler(0x6001, 0x7FFF, CartBW);
}

}  // namespace

void Mapper68_Init(CartInfo* info) {
  regs = {};
  InstallBoard(
      info, {.power = M68Power, .sync = Restore, .state = StateRegs, .work_ram_kib = kWorkRamKib});
}
