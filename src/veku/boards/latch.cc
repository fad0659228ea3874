// NROM, which has no register, and the data-latch family: boards whose only register is one byte
// latched from a CPU write. Each member is a row: its register range, power-on latch, work RAM,
// bus conflicts, and the rule that turns the latch into banks and mirroring.
#include "veku/boards/board.h"

namespace {

// Both sizes feed the member rows and rules below: this one is in KiB, the next in bytes, because
// PRGsize is compared with it directly.
constexpr uint32 kWorkRamKib = 8;
constexpr uint32 kUnromLargePrg = 128 * 1024;

// The Init functions fill this with designated initializers, which C++ accepts only in declaration
// order, so moving a field breaks those rows.
struct Member {
  void (*sync)();
  uint8 init_latch = 0;
  uint16 first = 0x8000;  // register range, inclusive
  uint16 last = 0xFFFF;
  bool work_ram = false;
  bool bus_conflict = false;  // a write is ANDed with the ROM byte at its address
  bool mirror_flag = false;   // the member keeps the "mirroring seen" flag (UNROM)
};

// What lasts from frame to frame.
struct LatchState {
  // The byte is kept raw, after any bus conflict; each sync rule decodes it afresh, so saving it
  // is enough to rebuild the banks.
  uint8 latche = 0;
  uint8 bus_conflict = 0;
  uint8 mirror_in_use = 0;  // UNROM: a write with the mirroring bit has been seen since power-on
} state;

Member member{};

SFORMAT StateRegs[] = {
    {&state.latche, 1, "LATC"}, {&state.bus_conflict, 1, "BUSC"}, {nullptr, 0, nullptr}};
// The flag is saved because the latch can't give it back: an earlier write may have set it and a
// later one cleared bit 3.
SFORMAT UnromStateRegs[] = {{&state.latche, 1, "LATC"},
                            {&state.bus_conflict, 1, "BUSC"},
                            {&state.mirror_in_use, 1, "MIRU"},
                            {nullptr, 0, nullptr}};

uint8 L() { return state.latche; }
// Callers shift their screen bit down to bit 0 and may leave higher bits in place, since the mask
// drops them.
void OneScreen(int bit) { setmirror(MI_0 + (bit & 1)); }
// Exchanges bits 0 and 1 and drops the rest: 1 becomes 2, 2 becomes 1, and 0 and 3 stay.
uint32 SwapLowBits(uint8 v) { return ((v << 1) & 2) | ((v >> 1) & 1); }

void SyncUnrom() {
  // Above 128 KiB, bit 3 is needed as a bank bit, so it can't also choose the mirroring.
  if (PRGsize[0] > kUnromLargePrg) {
    setprg16(0x8000, L() & 0xF);
  } else {
    setprg16(0x8000, L() & 7);
    // Until bit 3 is first seen set, the mirroring is left alone. After that both values count:
    // 0x08 selects MI_V - 1, and a later 0x00 selects MI_V.
    if (L() & 8) state.mirror_in_use = 1;
    if (state.mirror_in_use) setmirror(MI_V - ((L() >> 3) & 1));
  }
  setprg16(0xC000, kLastBank);
  setchr8(0);
}

void SyncCnrom() {
  setchr8(L());
  setprg32(0x8000, 0);
  setprg8r(kWorkRamChip, 0x6000, 0);
}

void SyncAnrom() {
  setprg32(0x8000, L() & 0xF);
  OneScreen(L() >> 4);
  setchr8(0);
}

void Sync8() {
  setprg16(0x8000, L() >> 3);
  // The upper half is fixed to bank 1, not to the last bank as on most of its neighbours.
  setprg16(0xC000, 1);
  setchr8(L() & 3);
}

void Sync11() {
  setprg32(0x8000, L() & 0xF);
  setchr8(L() >> 4);
}

void SyncCprom() {
  setchr4(0x0000, 0);
  setchr4(0x1000, L() & 3);
  setprg32(0x8000, 0);
}

// The high nibble is the PRG bank and the low nibble the CHR bank: 0x21 gives PRG 2 and CHR 1.
void SyncPrgHighChrLow() {  // 36, 66, 140
  setprg32(0x8000, L() >> 4);
  setchr8(L() & 0xF);
}

void Sync38() {
  setprg32(0x8000, L() & 3);
  setchr8(L() >> 2);
}

void Sync70() {
  setprg16(0x8000, L() >> 4);
  setprg16(0xC000, kLastBank);
  setchr8(L() & 0xF);
}

void Sync78() {
  setprg16(0x8000, L() & 7);
  setprg16(0xC000, kLastBank);
  setchr8(L() >> 4);
  OneScreen(L() >> 3);
}

// Bit 6 is the third CHR bit, away from the other two: 0x61 gives PRG 2 and CHR 5.
void Sync86() {
  setprg32(0x8000, (L() >> 4) & 3);
  setchr8(((L() >> 4) & 4) | (L() & 3));
}

void Sync87() {
  setprg32(0x8000, 0);
  setchr8(SwapLowBits(L()));
}

// Bit 7 is the top CHR bit and bit 3 picks the screen: 0x9A gives PRG 1, CHR 10 and the second
// screen.
void Sync89() {
  setprg16(0x8000, (L() >> 4) & 7);
  setprg16(0xC000, kLastBank);
  setchr8(((L() >> 4) & 8) | (L() & 7));
  OneScreen(L() >> 3);
}

void SyncSunsoftUnrom() {
  setprg16(0x8000, L() >> 4);
  setprg16(0xC000, kLastBank);
  setchr8(0);
}

void Sync94() {
  setprg16(0x8000, L() >> 2);
  setprg16(0xC000, kLastBank);
  setchr8(0);
}

// The halves are the other way round: the last bank is fixed at $8000 and the switched one holds
// the CPU vectors. The power-on latch therefore decides where the game starts; 0xFF selects bank
// 15.
void Sync97() {
  setchr8(0);
  setprg16(0x8000, kLastBank);
  setprg16(0xC000, L() & 0xF);
  switch (L() >> 6) {
    case 1:
      setmirror(MI_H);
      break;
    case 2:
      setmirror(MI_V);
      break;
    default:  // 0 and 3 keep the mirroring
      break;
  }
  setchr8(SwapLowBits(L()));
}

void Sync101() {
  setprg32(0x8000, 0);
  setchr8(L());
}

void Sync107() {
  setprg32(0x8000, (L() >> 1) & 3);
  setchr8(L() & 7);
}

// Bit 6 becomes CHR bit 3, so 0x4A gives PRG 1 and CHR 10.
void Sync113() {
  setprg32(0x8000, (L() >> 3) & 7);
  setchr8(((L() >> 3) & 8) | (L() & 7));
}

void Sync152() {
  setprg16(0x8000, (L() >> 4) & 7);
  setprg16(0xC000, kLastBank);
  setchr8(L() & 0xF);
  OneScreen(L() >> 7);
}

// Here the first half is fixed, so the CPU vectors lie in the switched half; the power-on latch of
// 0 puts bank 0 there too.
void Sync180() {
  setprg16(0x8000, 0);
  setprg16(0xC000, L());
  setchr8(0);
}

void Sync184() {
  setchr4(0x0000, L());
  setchr4(0x1000, L() >> 4);
  setprg32(0x8000, 0);
}

// Both halves show the same 16 KiB bank, so code there can be reached at either address.
void Sync203() {
  setprg16(0x8000, (L() >> 2) & 3);
  setprg16(0xC000, (L() >> 2) & 3);
  setchr8(L() & 3);
}

void Sync240() {
  setprg8r(kWorkRamChip, 0x6000, 0);
  setprg32(0x8000, L() >> 4);
  setchr8(L() & 0xF);
}

void Sync241() {
  setchr8(0);
  setprg8r(kWorkRamChip, 0x6000, 0);
  setprg32(0x8000, L());
}

void SyncA65AS() {
  // Bit 6 selects a 32 KiB bank from bits 1-4; otherwise PRG works in groups of eight 16 KiB
  // banks.
  if (L() & 0x40) {
    setprg32(0x8000, (L() >> 1) & 0xF);
  } else {
    // Bits 4-5 become a multiple of eight. For 0x35 outer is 24, so $8000 gets bank 29 and $C000
    // the group's last bank, 31.
    const uint32 outer = (L() & 0x30) >> 1;
    setprg16(0x8000, outer | (L() & 7));
    setprg16(0xC000, outer | 7);
  }
  setchr8(0);
  // With bit 7 set, bit 5 picks the screen, though in the 16 KiB mode it is an outer bank bit as
  // well.
  if (L() & 0x80) {
    OneScreen(L() >> 5);
  } else {
    setmirror(L() & 8 ? MI_H : MI_V);
  }
}

// One number drives both chips: each 32 KiB PRG bank brings its own four CHR banks. 0x52 gives PRG
// 5 and CHR 22. Bit 7 is passed to setmirror as the mode itself, so this relies on the values of
// the MI_ constants.
void Sync11160() {
  const uint32 bank = (L() >> 4) & 7;
  setprg32(0x8000, bank);
  setchr8((bank << 2) | (L() & 3));
  setmirror(L() >> 7);
}

void WSync() { member.sync(); }

void LatchWrite(uint32 A, uint8 V) {
  // CartBR must run before WSync, while the old bank is still mapped, as the conflict is with the
  // ROM byte visible during the write. Writing 0x0F over a ROM byte of 0x03 latches 0x03.
  state.latche = state.bus_conflict ? V & CartBR(A) : V;
  WSync();
}

// The latch and the mirroring flag are set before WSync, which derives the mapping from them;
// otherwise the last session's banks would return.
void LatchPower() {
  state.latche = member.init_latch;
  state.mirror_in_use = 0;
  WSync();
  if (member.work_ram) {
    SetReadHandler(0x6000, 0xFFFF, CartBR);
    SetWriteHandler(0x6000, 0x7FFF, CartBW);
  } else {
    SetReadHandler(0x8000, 0xFFFF, CartBR);
  }
  // Installed last, so that it wins over CartBW where the ranges overlap.
  SetWriteHandler(member.first, member.last, LatchWrite);
}

void LatchInit(CartInfo* info, const Member& m) {
  member = m;
  // This also zeroes bus_conflict, so the row's value has to be stored afterwards. LatchPower
  // doesn't set it again.
  state = {};
  state.bus_conflict = m.bus_conflict ? 1 : 0;
  InstallBoard(info, {.power = LatchPower,
                      .sync = WSync,
                      .state = m.mirror_flag ? UnromStateRegs : StateRegs,
                      .work_ram_kib = m.work_ram ? kWorkRamKib : 0});
}

// With no register the mapping never changes, so it is done once here and the board needs no sync
// function or state table.
void NROMPower() {
  setprg8r(kWorkRamChip, 0x6000, 0);
  setprg16(0x8000, 0);
  setprg16(0xC000, kLastBank);
  setchr8(0);
  SetReadHandler(0x6000, 0x7FFF, CartBR);
  SetWriteHandler(0x6000, 0x7FFF, CartBW);
  SetReadHandler(0x8000, 0xFFFF, CartBR);
}

}  // namespace

void NROM_Init(CartInfo* info) {
  InstallBoard(info, {.power = NROMPower, .work_ram_kib = kWorkRamKib});
}

void UNROM_Init(CartInfo* info) {
  LatchInit(info, {.sync = SyncUnrom, .bus_conflict = true, .mirror_flag = true});
}
void CNROM_Init(CartInfo* info) {
  LatchInit(info, {.sync = SyncCnrom, .work_ram = true, .bus_conflict = true});
}
void ANROM_Init(CartInfo* info) { LatchInit(info, {.sync = SyncAnrom}); }
void Mapper8_Init(CartInfo* info) { LatchInit(info, {.sync = Sync8}); }
void Mapper11_Init(CartInfo* info) { LatchInit(info, {.sync = Sync11}); }
// Same banks as board 11, but a write to $8000 itself doesn't reach the latch.
void Mapper144_Init(CartInfo* info) { LatchInit(info, {.sync = Sync11, .first = 0x8001}); }
void CPROM_Init(CartInfo* info) { LatchInit(info, {.sync = SyncCprom}); }
void Mapper36_Init(CartInfo* info) {
  LatchInit(info, {.sync = SyncPrgHighChrLow, .first = 0x8400, .last = 0xFFFE});
}
void Mapper38_Init(CartInfo* info) {
  LatchInit(info, {.sync = Sync38, .first = 0x7000, .last = 0x7FFF});
}
void MHROM_Init(CartInfo* info) { LatchInit(info, {.sync = SyncPrgHighChrLow}); }
void Mapper70_Init(CartInfo* info) { LatchInit(info, {.sync = Sync70}); }
void Mapper78_Init(CartInfo* info) { LatchInit(info, {.sync = Sync78}); }
void Mapper86_Init(CartInfo* info) {
  LatchInit(info, {.sync = Sync86, .init_latch = 0xFF, .first = 0x6000, .last = 0x6FFF});
}
// The range keeps its default end, so writes from $6000 right up to $FFFF load the latch.
void Mapper87_Init(CartInfo* info) {
  LatchInit(info, {.sync = Sync87, .init_latch = 0xFF, .first = 0x6000});
}
void Mapper89_Init(CartInfo* info) { LatchInit(info, {.sync = Sync89}); }
void SUNSOFT_UNROM_Init(CartInfo* info) { LatchInit(info, {.sync = SyncSunsoftUnrom}); }
void Mapper94_Init(CartInfo* info) { LatchInit(info, {.sync = Sync94}); }
// Bits 6-7 of 0xFF are 3, which leaves the mirroring as it was at power-on.
void Mapper97_Init(CartInfo* info) { LatchInit(info, {.sync = Sync97, .init_latch = 0xFF}); }
void Mapper101_Init(CartInfo* info) {
  LatchInit(info, {.sync = Sync101, .init_latch = 0xFF, .first = 0x6000, .last = 0x7FFF});
}
void Mapper107_Init(CartInfo* info) { LatchInit(info, {.sync = Sync107, .init_latch = 0xFF}); }
void Mapper113_Init(CartInfo* info) {
  LatchInit(info, {.sync = Sync113, .first = 0x4100, .last = 0x7FFF});
}
void Mapper140_Init(CartInfo* info) {
  LatchInit(info, {.sync = SyncPrgHighChrLow, .first = 0x6000, .last = 0x7FFF});
}
void Mapper152_Init(CartInfo* info) { LatchInit(info, {.sync = Sync152}); }
void Mapper180_Init(CartInfo* info) { LatchInit(info, {.sync = Sync180}); }
void Mapper184_Init(CartInfo* info) {
  LatchInit(info, {.sync = Sync184, .first = 0x6000, .last = 0x7FFF});
}
void Mapper203_Init(CartInfo* info) { LatchInit(info, {.sync = Sync203}); }
void Mapper240_Init(CartInfo* info) {
  // The register range ends just below the work RAM at $6000, so the two write handlers don't
  // overlap.
  LatchInit(info, {.sync = Sync240, .first = 0x4020, .last = 0x5FFF, .work_ram = true});
}
void Mapper241_Init(CartInfo* info) { LatchInit(info, {.sync = Sync241, .work_ram = true}); }
void BMCA65AS_Init(CartInfo* info) { LatchInit(info, {.sync = SyncA65AS}); }
void BMC11160_Init(CartInfo* info) { LatchInit(info, {.sync = Sync11160}); }
