// Small boards that only a UNIF board name selects. Several map a second PRG chunk (chip 1)
// beside the first; a window on a chunk that the image lacks stays unmapped.
#include "veku/boards/board.h"

namespace {

struct Registers {
  uint8 reg, chr, mirr;
  uint8 regs[8];
  uint8 prg[2];
  uint8 chr_reg[8];
  uint8 irq_a;
  uint16 irq_c;
} r;

// AC08: 8 KiB of chip 0 at $6000, chip 1 at $8000, mirroring at $4025.
SFORMAT StateAc08[] = {StateRow("REG", r.reg), StateRow("MIRR", r.mirr), {}};
void SyncAc08() {
  setprg8(0x6000, r.reg);
  setprg32r(1, 0x8000, 0);
  setchr8(0);
  setmirror(r.mirr);
}
void WriteAc08Mirroring(uint32 /*A*/, uint8 V) {
  r.mirr = (V & 8) ? 0 : 1;
  SyncAc08();
}
void WriteAc08(uint32 A, uint8 V) {
  r.reg = A == 0x8001 ? (V >> 1) & 0x0F : V & 0x0F;
  SyncAc08();
}
void PowerAc08() {
  r.reg = 0;
  SyncAc08();
  SetReadHandler(0x6000, 0xFFFF, CartBR);
  SetWriteHandler(0x4025, 0x4025, WriteAc08Mirroring);
  SetWriteHandler(0x8000, 0xFFFF, WriteAc08);
}

// BB: an 8 KiB bank at $6000 and a CHR register.
SFORMAT StateBb[] = {StateRow("REG", r.reg), StateRow("CHR", r.chr), {}};
void SyncBb() {
  setprg8(0x6000, r.reg & 3);
  setprg32(0x8000, kLastBank);
  setchr8(r.chr & 3);
}
void WriteBb(uint32 A, uint8 V) {
  if ((A & 0x9000) == 0x8000) {
    r.chr = r.reg = V;
  } else {
    r.chr = V & 1;
  }
  SyncBb();
}
void PowerBb() {
  r.chr = 0;
  r.reg = 0xFF;
  SyncBb();
  SetReadHandler(0x6000, 0xFFFF, CartBR);
  SetWriteHandler(0x8000, 0xFFFF, WriteBb);
}

// LE05: fixed PRG from two chips and one CHR bit.
SFORMAT StateLe05[] = {StateRow("CHR", r.chr), {}};
void SyncLe05() {
  for (uint32 a = 0xE000; a < 0x10000; a += 0x800) setprg2r(0, a, 0);
  setprg8r(1, 0x6000, 3);
  setprg8r(1, 0x8000, 0);
  setprg8r(1, 0xA000, 1);
  setprg8r(1, 0xC000, 2);
  setchr8(r.chr & 1);
  setmirror(MI_V);
}
void WriteLe05(uint32 /*A*/, uint8 V) {
  r.chr = V;
  SyncLe05();
}
void PowerLe05() {
  SyncLe05();
  SetReadHandler(0x6000, 0xFFFF, CartBR);
  SetWriteHandler(0x8000, 0xFFFF, WriteLe05);
}

// MARIO1-MALEE2: no registers; 2 KiB of chip 1 at $6000 and 2 KiB of RAM at $7000.
constexpr uint32 kMaleeRamSize = 2048;
uint8 malee_ram[kMaleeRamSize];
void PowerMalee() {
  setprg2r(kWorkRamChip, 0x7000, 0);
  SetReadHandler(0x8000, 0xFFFF, CartBR);
  SetReadHandler(0x6000, 0x67FF, CartBR);
  SetReadHandler(0x7000, 0x77FF, CartBR);
  SetWriteHandler(0x7000, 0x77FF, CartBW);
  setprg2r(1, 0x6000, 0);
  setprg32(0x8000, 0);
  setchr8(0);
}

// DREAMTECH01: one register at exactly $5020.
SFORMAT StateDream[] = {StateRow("LATC", r.reg), {}};
void SyncDream() {
  setprg16(0x8000, r.reg);
  setprg16(0xC000, 8);
}
void WriteDream(uint32 /*A*/, uint8 V) {
  r.reg = V & 7;
  SyncDream();
}
void PowerDream() {
  r.reg = 0;
  SyncDream();
  setchr8(0);
  SetReadHandler(0x8000, 0xFFFF, CartBR);
  SetWriteHandler(0x5020, 0x5020, WriteDream);
}

// EDU2000: 32 KiB of battery RAM banked at $6000.
SFORMAT StateEdu[] = {StateRow("REG", r.reg), {}};
void SyncEdu() {
  setchr8(0);
  setprg8r(kWorkRamChip, 0x6000, r.reg >> 6);
  setprg32(0x8000, r.reg & 0x1F);
}
void WriteEdu(uint32 /*A*/, uint8 V) {
  r.reg = V;
  SyncEdu();
}
void PowerEdu() {
  setmirror(MI_0);
  SetReadHandler(0x6000, 0xFFFF, CartBR);
  SetWriteHandler(0x6000, 0x7FFF, CartBW);
  SetWriteHandler(0x8000, 0xFFFF, WriteEdu);
  r.reg = 0;
  SyncEdu();
}

// SSS-NROM-256: 16 KiB of RAM, part of it in place of the console RAM's mirrors.
SFORMAT StateSss[] = {StateBytes("REGS", r.regs, 8), {}};
void SyncSss() {
  setprg2r(kWorkRamChip, 0x0800, 0);
  setprg2r(kWorkRamChip, 0x1000, 1);
  setprg2r(kWorkRamChip, 0x1800, 2);
  setprg8r(kWorkRamChip, 0x6000, 1);
  setprg16(0x8000, 0);
  setprg16(0xC000, kLastBank);
  setchr8(0);
}
uint8 ReadSss(uint32 A) {
  switch (A & 7) {
    case 0:
      r.regs[0] = 0xFF;
      return 0xFF;
    case 2:
      return 0xC0;
    case 7:
      return 0x22;
    default:
      return 0;
  }
}
void Ignore(uint32 /*A*/, uint8 /*V*/) {}
void ResetSss() {
  for (int i = 1; i <= 6; i++) r.regs[i] = 0;
}
void ScanlineSss() {}
void PowerSss() {
  for (int i = 0; i < 7; i++) r.regs[i] = 0;
  r.regs[7] = 0xFF;
  SyncSss();
  for (uint32 i = 0; i < 16 * 1024; i++) BoardWorkRam()[i] = 0;
  SetReadHandler(0x0800, 0x1FFF, CartBR);
  SetWriteHandler(0x0800, 0x1FFF, CartBW);
  SetReadHandler(0x5000, 0x5FFF, ReadSss);
  SetWriteHandler(0x5000, 0x5FFF, Ignore);
  SetReadHandler(0x6000, 0x7FFF, CartBR);
  SetWriteHandler(0x6000, 0x7FFF, CartBW);
  SetReadHandler(0x8000, 0xFFFF, CartBR);
  GameHBIRQHook = ScanlineSss;
}

// Transformer: a keyboard that raises an interrupt when a key changes. This system has no host
// keyboard, so every key reads as up and the keyboard never interrupts.
constexpr int kKeys = 256;
constexpr uint32 kCyclesPerPoll = 1000;
int cycle_count = 0;
int key_char = 0;
uint32 old_keys[kKeys];
const uint32 kNoKeys[kKeys] = {};
SFORMAT StateTransformer[] = {StateRow("TCYC", cycle_count), StateRow("TCHR", key_char), {}};
void CycleHookTransformer(int cycles) {
  cycle_count += cycles;
  if (cycle_count < static_cast<int>(kCyclesPerPoll)) return;
  cycle_count -= kCyclesPerPoll;
  const uint32* keys = kNoKeys;
  for (int i = 0; i < kKeys; i++) {
    if (keys[i] == old_keys[i]) continue;
    key_char = keys[i] ? i | 0x80 : i;
    X6502_IRQBegin(1);
    for (int k = 0; k < kKeys; k++) old_keys[k] = keys[k];
    return;
  }
}
uint8 ReadTransformer(uint32 A) {
  uint8 v = 0;
  switch (A & 3) {
    case 0:
      v = key_char & 0x0F;
      break;
    case 1:
      v = key_char >> 4;
      break;
    default:
      break;
  }
  X6502_IRQEnd(1);
  return v;
}
void PowerTransformer() {
  setprg8r(kWorkRamChip, 0x6000, 0);
  setprg16(0x8000, 0);
  setprg16(0xC000, kLastBank);
  setchr8(0);
  SetReadHandler(0x5000, 0x5004, ReadTransformer);
  SetReadHandler(0x6000, 0x7FFF, CartBR);
  SetWriteHandler(0x6000, 0x7FFF, CartBW);
  SetReadHandler(0x8000, 0xFFFF, CartBR);
  MapIRQHook = CycleHookTransformer;
}

// AX5705: bank registers with some value bits exchanged.
SFORMAT StateAx5705[] = {StateRow("IRQC", r.irq_c),   StateRow("IRQA", r.irq_a),
                         StateBytes("PRG", r.prg, 2), StateBytes("CHR", r.chr_reg, 8),
                         StateRow("MIRR", r.mirr),    {}};
void SyncAx5705() {
  setprg8(0x8000, r.prg[0]);
  setprg8(0xA000, r.prg[1]);
  setprg8(0xC000, ~uint32{1});
  setprg8(0xE000, kLastBank);
  for (int i = 0; i < 8; i++) setchr1(0x400 * i, r.chr_reg[i]);
  setmirror(r.mirr ^ 1);
}
uint8 SwapBits13(uint8 V) { return ((V & 2) << 2) | ((V & 8) >> 2) | (V & 5); }
uint8 SwapBits12(uint8 V) { return ((V & 4) >> 1) | ((V & 2) << 1) | (V & 9); }
void WriteAx5705(uint32 A, uint8 V) {
  // The CHR registers by address: each takes its low nibble at an even and its high at an odd one.
  struct ChrPort {
    uint16 address;
    int reg;
  };
  constexpr ChrPort kChrPorts[] = {{0xA008, 0}, {0xA00A, 1}, {0xC000, 2}, {0xC002, 3},
                                   {0xC008, 4}, {0xC00A, 5}, {0xE000, 6}, {0xE002, 7}};
  const uint32 a = A & 0xF00F;
  if (a == 0x8000) {
    r.prg[0] = SwapBits13(V);
  } else if (a == 0xA000) {
    r.prg[1] = SwapBits13(V);
  } else if (a == 0x8008) {
    r.mirr = V & 1;
  } else {
    for (const ChrPort& port : kChrPorts) {
      uint8& c = r.chr_reg[port.reg];
      if (a == port.address) {
        c = (c & 0xF0) | (V & 0x0F);
      } else if (a == port.address + 1u) {
        c = (SwapBits12(V) << 4) | (c & 0x0F);
      }
    }
  }
  SyncAx5705();
}
void PowerAx5705() {
  SyncAx5705();
  SetReadHandler(0x8000, 0xFFFF, CartBR);
  SetWriteHandler(0x8000, 0xFFFF, WriteAx5705);
}

// battery: the work RAM is the cartridge's battery RAM when the image says it has one.
void Install(CartInfo* info, void (*power)(), void (*reset)(), void (*sync)(), SFORMAT* state,
             uint32 work_ram_kib = 0, bool battery = false) {
  r = {};
  const int has_battery = info->hasBattery;
  if (!battery) info->hasBattery = 0;
  InstallBoard(
      info,
      {.power = power, .reset = reset, .sync = sync, .state = state, .work_ram_kib = work_ram_kib});
  info->hasBattery = has_battery;
}

}  // namespace

void AC08_Init(CartInfo* info) { Install(info, PowerAc08, nullptr, SyncAc08, StateAc08); }
void UNLBB_Init(CartInfo* info) { Install(info, PowerBb, nullptr, SyncBb, StateBb); }
void LE05_Init(CartInfo* info) { Install(info, PowerLe05, nullptr, SyncLe05, StateLe05); }
void MALEE_Init(CartInfo* info) {
  InstallBoard(info, {.power = PowerMalee});
  for (uint8& b : malee_ram) b = 0;
  SetupCartPRGMapping(kWorkRamChip, malee_ram, kMaleeRamSize, 1);
  AddExState(malee_ram, kMaleeRamSize, 0, "WRAM");
}
void DreamTech01_Init(CartInfo* info) { Install(info, PowerDream, nullptr, SyncDream, StateDream); }
void UNLEDU2000_Init(CartInfo* info) {
  Install(info, PowerEdu, nullptr, SyncEdu, StateEdu, 32, true);
}
void SSSNROM_Init(CartInfo* info) { Install(info, PowerSss, ResetSss, SyncSss, StateSss, 16); }
void Transformer_Init(CartInfo* info) {
  cycle_count = 0;
  key_char = 0;
  for (uint32& k : old_keys) k = 0;
  InstallBoard(info, {.power = PowerTransformer, .state = StateTransformer, .work_ram_kib = 8});
}
void UNLAX5705_Init(CartInfo* info) {
  Install(info, PowerAx5705, nullptr, SyncAx5705, StateAx5705);
}
