// The address-latch family: boards whose only register is the CPU address of the last write to
// $8000-$FFFF. The byte written does not matter. Each member is a row: its rule that turns the
// latched address into banks and mirroring, its power-on latch, its read handler and work RAM.
#include "veku/boards/board.h"

namespace {

constexpr uint32 kWorkRamKib = 8;

// One board of the family. Fields a row leaves out keep these defaults: latch 0 at power-on, no
// work RAM, the shared reset.
struct Member {
  void (*sync)();
  uint8 (*read)(uint32) = nullptr;  // for $6000-$FFFF without work RAM; null: open-bus cart read
  uint16 init_latch = 0;
  bool work_ram = false;
  void (*reset)() = nullptr;  // replaces the family's reset
  bool dip = false;           // the member keeps a DIP-switch byte in its state
};

// The handlers and sync rules take no board argument and work on this one copy and latche, so only
// one board of the family can be active at a time.
Member member{};
uint16 latche = 0;
// The DIP switches: set when the program starts; only a member's reset moves them.
uint8 dipswitch = 0;

// Banks are not saved, because the sync rule derives them from the latch. The null row ends the
// list.
SFORMAT StateRegs[] = {{&latche, 2, "LATC"}, {nullptr, 0, nullptr}};
SFORMAT DipStateRegs[] = {{&latche, 2, "LATC"}, {&dipswitch, 1, "DIPSW"}, {nullptr, 0, nullptr}};

uint16 L() { return latche; }
void Both16(uint32 bank) {
  setprg16(0x8000, bank);
  setprg16(0xC000, bank);
}
void HorizontalIf(bool h) { setmirror(h ? MI_H : MI_V); }

void SyncCC21() {
  setprg32(0x8000, 0);
  setchr8(L() & 1);
  setmirror(L() & 2 ? MI_1 : MI_0);
}

// Bit 7 picks 16K mode: latch $80B2 puts bank 3 in both halves, selects CHR 2 and sets vertical
// mirroring. Without it, bits 5-6 name a 32K bank.
void SyncD1038() {
  if (L() & 0x80) {
    Both16((L() >> 4) & 7);
  } else {
    setprg32(0x8000, (L() >> 5) & 3);
  }
  setchr8(L() & 7);
  HorizontalIf(L() & 8);
}
// While bit 8 is set, the whole $6000-$FFFF range returns the switches instead of ROM.
uint8 ReadD1038(uint32 A) { return L() & 0x100 ? dipswitch : CartBR(A); }
// Steps the switches 0, 1, 2, 3, 0 on each reset. It replaces LatchReset, so latch and banks stay
// as they were.
void ResetD1038() { dipswitch = (dipswitch + 1) & 3; }

// PRG changes only when bits 0 and 7 are both set; otherwise the earlier mapping stays and a
// message is printed. The power-on latch $0081 meets the condition and selects bank 0.
void Sync43272() {
  if ((L() & 0x81) == 0x81) {
    setprg32(0x8000, (L() >> 3) & 7);
  } else {
    VEKU_printf("unrecognized command %04x\n", L());
  }
  setchr8(0);
  setmirror(MI_H);
}
// With bit 10 set the board drops the low address lines, which leaves the read on the blank page.
uint8 Read43272(uint32 A) { return L() & 0x400 ? CartBR(A & 0xFE) : CartBR(A); }
void Reset43272() {
  latche = 0;
  Sync43272();
}

void SyncGK192() {
  if (L() & 0x40) {
    Both16(L() & 7);
  } else {
    setprg32(0x8000, (L() >> 1) & 3);
  }
  setchr8((L() >> 3) & 7);
  HorizontalIf(L() & 0x80);
}

void Sync59() {
  setprg32(0x8000, (L() >> 4) & 7);
  setchr8(L() & 7);
  setmirror(L() & 8 ? MI_V : MI_H);
}
uint8 Read59(uint32 A) { return L() & 0x100 ? 0 : CartBR(A); }

// The latch acts as a command whose number differs by range: below $9000, $7x sets CHR and $Bx the
// bank at $C000; from $9000 on, $Dx sets the bank and $Ex CHR. So $8075 selects CHR 5 and $90D3
// puts bank 3 at $C000. Other values leave both as they are.
void Sync92() {
  setprg16(0x8000, 0);
  const uint32 bank = L() & 0x0F;
  const uint32 high = L() & 0xF0;
  if (L() < 0x9000) {
    if (high == 0x70) setchr8(bank);
    if (high == 0xB0) setprg16(0xC000, bank);
  } else {
    if (high == 0xD0) setprg16(0xC000, bank);
    if (high == 0xE0) setchr8(bank);
  }
}

void Sync200() {
  Both16(L() & 7);
  setchr8(L() & 7);
  setmirror(L() & 8 ? MI_V : MI_H);
}

void Sync201() {
  // Without bit 3 the low bits are ignored and bank 0 is used.
  const uint32 bank = L() & 8 ? L() & 3 : 0;
  setprg32(0x8000, bank);
  setchr8(bank);
}

void Sync202() {
  const uint32 b = (L() >> 1) & 7;
  // Banks 4-7 with bit 0 set form an even/odd pair: latch $800B gives b = 5, so banks 4 and 5 fill
  // the two halves while CHR stays 5.
  if ((L() & 1) && (b & 4)) {
    setprg16(0x8000, b & 6);
    setprg16(0xC000, (b & 6) | 1);
  } else {
    Both16(b);
  }
  HorizontalIf(L() & 1);
  setchr8(b);
}

void Sync204() {
  // Values 6 and 7 behave alike: PRG banks 6 and 7 side by side with CHR 6.
  if ((L() & 6) == 6) {
    setprg16(0x8000, 6);
    setprg16(0xC000, 7);
    setchr8(6);
  } else {
    Both16(L() & 7);
    setchr8(L() & 7);
  }
  HorizontalIf(L() & 0x10);
}

void Sync212() {
  // Bit 14 of the latched address means a write to $C000-$FFFF selects a 32K bank and one to
  // $8000-$BFFF a mirrored 16K bank.
  if (L() & 0x4000) {
    setprg32(0x8000, (L() >> 1) & 3);
  } else {
    Both16(L() & 7);
  }
  setchr8(L() & 7);
  HorizontalIf(L() & 8);
}
uint8 Read212(uint32 A) {
  const uint8 v = CartBROB(A);
  // Within $6000-$7FFF, bit 7 reads as 1 wherever address bit 4 is 0: at $6000-$600F, but not at
  // $6010-$601F.
  return (A & 0xE010) == 0x6000 ? v | 0x80 : v;
}

void Sync213() {
  setprg32(0x8000, (L() >> 1) & 3);
  setchr8((L() >> 3) & 7);
}

void Sync214() {
  Both16((L() >> 2) & 3);
  setchr8(L() & 3);
}

void Sync217() {
  setprg32(0x8000, (L() >> 2) & 3);
  setchr8(L() & 7);
}

void Sync227() {
  // Latch bits 2-6 become bank bits 0-4 and bit 8 becomes bit 5: $8124 gives $29.
  const uint32 p = ((L() & 0x100) >> 3) | ((L() >> 2) & 0x1F);
  const bool s = L() & 1;
  const bool e = (L() >> 9) & 1;
  if (L() & 0x80) {
    if (s) {
      setprg32(0x8000, p >> 1);
    } else {
      Both16(p);
    }
  } else {
    // The $C000 half is pinned to the first or last bank of the group of eight holding p. For p =
    // $29 that is $28, or $2F with bit 9 set; bit 0 makes the $8000 bank even, here $28.
    setprg16(0x8000, s ? p & 0x3E : p);
    setprg16(0xC000, e ? p | 7 : p & 0x38);
  }
  HorizontalIf(L() & 2);
  setchr8(0);
  setprg8r(kWorkRamChip, 0x6000, 0);
}

void Sync229() {
  setchr8(L());
  // Bit 0 alone does not leave 32K mode, so 16K bank 1 cannot be selected.
  if (L() & 0x1E) {
    Both16(L() & 0x1F);
  } else {
    setprg32(0x8000, 0);
  }
  HorizontalIf(L() & 0x20);
}

void Sync231() {
  setchr8(0);
  if (L() & 0x20) {
    setprg32(0x8000, (L() >> 1) & 0x0F);
  } else {
    // The mask drops bit 0, so only even 16K banks are mirrored, each the first half of the 32K
    // bank the other mode would choose.
    Both16(L() & 0x1E);
  }
  HorizontalIf(L() & 0x80);
}

void Sync242() {
  setchr8(0);
  setprg8r(kWorkRamChip, 0x6000, 0);
  setprg32(0x8000, (L() >> 3) & 0x0F);
  HorizontalIf(L() & 2);
}

void Sync190in1() {
  Both16((L() >> 2) & 7);
  setchr8((L() >> 2) & 7);
  HorizontalIf(L() & 1);
}

void Sync810544CA1() {
  if (L() & 0x40) {
    setprg32(0x8000, L() >> 7);
  } else {
    // Bits 7 and up name a 32K block, and bit 5 picks the half of it that is mirrored.
    Both16(((L() >> 7) << 1) | ((L() >> 5) & 1));
  }
  setchr8(L() & 0x0F);
  HorizontalIf(L() & 0x10);
}

void SyncNTD03() {
  // Bits 11-14 give an even 16K bank, the start of a 32K block. Latch $98C0 gives base 6; with
  // bits 7 and 6 set, bank 7 is mirrored.
  const uint32 base = (L() >> 10) & 0x1E;
  if (L() & 0x80) {
    Both16(base | ((L() >> 6) & 1));
  } else {
    setprg32(0x8000, base >> 1);
  }
  // Bits 8-9 move down to bits 3-4 above the low three, for CHR banks 0-31.
  setchr8(((L() & 0x300) >> 5) | (L() & 7));
  HorizontalIf(L() & 0x400);
}

void SyncG146() {
  setchr8(0);
  // Bit 11 takes precedence over bit 6. $880A puts bank $0A at $8000 and $0F, the last of its
  // group of eight, at $C000.
  if (L() & 0x800) {
    setprg16(0x8000, L() & 0x1F);
    setprg16(0xC000, (L() & 0x18) | 7);
  } else if (L() & 0x40) {
    Both16(L() & 0x1F);
  } else {
    setprg32(0x8000, (L() >> 1) & 0x0F);
  }
  HorizontalIf(L() & 0x80);
}

void WSync() { member.sync(); }

void LatchWrite(uint32 A, uint8 /*V*/) {
  // Must be stored before the sync, since the rules read nothing but the latch.
  latche = static_cast<uint16>(A);
  WSync();
}

void LatchPower() {
  latche = member.init_latch;
  WSync();
  // Work RAM takes precedence: a row that sets both work_ram and read would have its read handler
  // ignored. Without work RAM, this family installs no write handler for $6000-$7FFF.
  if (member.work_ram) {
    SetReadHandler(0x6000, 0xFFFF, CartBR);
    SetWriteHandler(0x6000, 0x7FFF, CartBW);
  } else {
    SetReadHandler(0x6000, 0xFFFF, member.read ? member.read : CartBROB);
  }
  SetWriteHandler(0x8000, 0xFFFF, LatchWrite);
}

void LatchReset() {
  latche = member.init_latch;
  WSync();
}

void AddressLatchInit(CartInfo* info, const Member& m) {
  // The row is copied because the callbacks installed below use it long after the caller's
  // temporary is gone.
  member = m;
  latche = 0;
  InstallBoard(info, {.power = LatchPower,
                      .reset = m.reset ? m.reset : LatchReset,
                      .sync = WSync,
                      .state = m.dip ? DipStateRegs : StateRegs,
                      .work_ram_kib = m.work_ram ? kWorkRamKib : 0});
}

}  // namespace

void UNLCC21_Init(CartInfo* info) { AddressLatchInit(info, {.sync = SyncCC21}); }
void BMCD1038_Init(CartInfo* info) {
  AddressLatchInit(info, {.sync = SyncD1038, .read = ReadD1038, .reset = ResetD1038, .dip = true});
}
void UNL43272_Init(CartInfo* info) {
  AddressLatchInit(info, {.sync = Sync43272,
                          .read = Read43272,
                          .init_latch = 0x0081,
                          .reset = Reset43272,
                          .dip = true});
}
void BMCGK192_Init(CartInfo* info) { AddressLatchInit(info, {.sync = SyncGK192}); }
void Mapper59_Init(CartInfo* info) { AddressLatchInit(info, {.sync = Sync59, .read = Read59}); }
void Mapper92_Init(CartInfo* info) {
  AddressLatchInit(info, {.sync = Sync92, .init_latch = 0x80B0});
}
void Mapper200_Init(CartInfo* info) {
  // All bits set select bank 7 in both halves, CHR 7 and vertical mirroring at power-on and after
  // each reset.
  AddressLatchInit(info, {.sync = Sync200, .init_latch = 0xFFFF});
}
void Mapper201_Init(CartInfo* info) {
  AddressLatchInit(info, {.sync = Sync201, .init_latch = 0xFFFF});
}
void Mapper202_Init(CartInfo* info) { AddressLatchInit(info, {.sync = Sync202}); }
void Mapper204_Init(CartInfo* info) {
  AddressLatchInit(info, {.sync = Sync204, .init_latch = 0xFFFF});
}
void Mapper212_Init(CartInfo* info) {
  AddressLatchInit(info, {.sync = Sync212, .read = Read212, .init_latch = 0xFFFF});
}
void Mapper213_Init(CartInfo* info) { AddressLatchInit(info, {.sync = Sync213}); }
void Mapper214_Init(CartInfo* info) { AddressLatchInit(info, {.sync = Sync214}); }
void Mapper217_Init(CartInfo* info) { AddressLatchInit(info, {.sync = Sync217}); }
void Mapper227_Init(CartInfo* info) { AddressLatchInit(info, {.sync = Sync227, .work_ram = true}); }
void Mapper229_Init(CartInfo* info) { AddressLatchInit(info, {.sync = Sync229}); }
void Mapper231_Init(CartInfo* info) { AddressLatchInit(info, {.sync = Sync231}); }
void Mapper242_Init(CartInfo* info) { AddressLatchInit(info, {.sync = Sync242, .work_ram = true}); }
void BMC190in1_Init(CartInfo* info) { AddressLatchInit(info, {.sync = Sync190in1}); }
void BMC810544CA1_Init(CartInfo* info) { AddressLatchInit(info, {.sync = Sync810544CA1}); }
void BMCNTD03_Init(CartInfo* info) { AddressLatchInit(info, {.sync = SyncNTD03}); }
void BMCG146_Init(CartInfo* info) { AddressLatchInit(info, {.sync = SyncG146}); }
