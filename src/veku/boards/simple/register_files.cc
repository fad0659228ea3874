// Boards with a small file of bank registers, selected by mapper number. Each is its registers,
// its power function (which installs the handlers) and one sync that maps them.
#include "veku/boards/board.h"

namespace {

// Most of these boards keep up to eight bank registers and a command or control byte; each uses
// the part it needs and names its tags.
struct Registers {
  uint8 regs[9];
  uint8 cmd, mirror, bank, prg, mirr;
  uint8 chrlo[8], chrhi[8];
  uint8 mirr_used;
  uint8 delay;
  bool is154;
} r;

void Wram() { setprg8r(kWorkRamChip, 0x6000, 0); }

// 34: one 32 KiB register at $8000-$FFFF and $7FFD, two 4 KiB CHR registers at $7FFE-$7FFF.
SFORMAT State34[] = {StateBytes("REGS", r.regs, 3), {}};
void Sync34() {
  Wram();
  setprg32(0x8000, r.regs[0]);
  setchr4(0x0000, r.regs[1]);
  setchr4(0x1000, r.regs[2]);
}
void Write34(uint32 A, uint8 V) {
  if (A >= 0x8000 || A == 0x7FFD) {
    r.regs[0] = V;
  } else if (A == 0x7FFE) {
    r.regs[1] = V;
  } else if (A == 0x7FFF) {
    r.regs[2] = V;
  }
  Sync34();
}
void Power34() {
  r.regs[0] = 0;
  r.regs[1] = 0;
  r.regs[2] = 1;
  Sync34();
  SetReadHandler(0x6000, 0x7FFC, CartBR);
  SetWriteHandler(0x6000, 0x7FFC, CartBW);
  SetReadHandler(0x8000, 0xFFFF, CartBR);
  SetWriteHandler(0x7FFD, 0xFFFF, Write34);
}

// 82: registers at $7EF0-$7EFC, over the work RAM.
SFORMAT State82[] = {StateBytes("REGS", r.regs, 9), StateRow("CTRL", r.cmd), {}};
void Sync82() {
  const uint32 s = (r.cmd & 2) << 11;
  setchr2(s, r.regs[0] >> 1);
  setchr2(s ^ 0x800, r.regs[1] >> 1);
  for (int i = 0; i < 4; i++) setchr1(s ^ (0x1000 + 0x400 * i), r.regs[2 + i]);
  Wram();
  setprg8(0x8000, r.regs[6]);
  setprg8(0xA000, r.regs[7]);
  setprg8(0xC000, r.regs[8]);
  setprg8(0xE000, kLastBank);
  setmirror(r.cmd & 1);
}
void Write82(uint32 A, uint8 V) {
  if (A <= 0x7EF5) {
    r.regs[A & 7] = V;
  } else if (A == 0x7EF6) {
    r.cmd = V & 3;
  } else if (A >= 0x7EFA) {
    r.regs[6 + (A - 0x7EFA)] = V >> 2;
  }
  Sync82();
}
void Power82() {
  Sync82();
  SetReadHandler(0x6000, 0xFFFF, CartBR);
  SetWriteHandler(0x6000, 0x7FFF, CartBW);
  SetWriteHandler(0x7EF0, 0x7EFC, Write82);
}

// 88 and 154: a command register picks one of eight bank registers; 154 adds one-screen mirroring.
SFORMAT State88[] = {
    StateRow("CMD", r.cmd), StateRow("MIRR", r.mirror), StateBytes("REGS", r.regs, 8), {}};
void Sync88() {
  setchr2(0x0000, r.regs[0] >> 1);
  setchr2(0x0800, r.regs[1] >> 1);
  for (int i = 0; i < 4; i++) setchr1(0x1000 + 0x400 * i, r.regs[2 + i] | 0x40);
  setprg8(0x8000, r.regs[6]);
  setprg8(0xA000, r.regs[7]);
}
void Mirror88() {
  if (r.is154) setmirror(MI_0 + (r.mirror & 1));
}
void Restore88() {
  Sync88();
  Mirror88();
}
void Write88(uint32 A, uint8 V) {
  if ((A & 0x8001) == 0x8000) {
    r.cmd = V & 7;
    r.mirror = V >> 6;
    Mirror88();
  } else {
    r.regs[r.cmd & 7] = V;  // a loaded state may hold any command byte
    Sync88();
  }
}
void Power88() {
  setprg16(0xC000, kLastBank);
  SetReadHandler(0x8000, 0xFFFF, CartBR);
  SetWriteHandler(0x8000, 0xFFFF, Write88);
}

// 103: 16 KiB of work RAM, part of it written through a window inside $B800-$D7FF.
SFORMAT State103[] = {
    StateRow("REG0", r.regs[0]), StateRow("REG1", r.regs[1]), StateRow("REG2", r.regs[2]), {}};
void Sync103() {
  setchr8(0);
  setprg8(0x8000, 12);
  setprg8(0xE000, 15);
  if (r.regs[2] & 0x10) {
    setprg8(0x6000, r.regs[0]);
    setprg8(0xA000, 13);
    setprg8(0xC000, 14);
  } else {
    Wram();
    setprg4(0xA000, 26);
    setprg2(0xB000, 54);
    for (int i = 0; i < 4; i++) setprg2r(kWorkRamChip, 0xB800 + 0x800 * i, 4 + i);
    setprg2(0xD800, 59);
  }
  setmirror(r.regs[1] ^ 1);
}
void Write103Ram(uint32 A, uint8 V) { BoardWorkRam()[A & 0x1FFF] = V; }
void Write103Window(uint32 A, uint8 V) { BoardWorkRam()[0x2000 + ((A - 0xB800) & 0x1FFF)] = V; }
void Write103Reg(uint32 A, uint8 V) {
  if (A < 0x9000) {
    r.regs[0] = V & 0x0F;
  } else if (A >= 0xE000 && A < 0xF000) {
    r.regs[1] = (V >> 3) & 1;
  } else if (A >= 0xF000) {
    r.regs[2] = V;
  } else {
    return;
  }
  Sync103();
}
void Power103() {
  r.regs[0] = r.regs[1] = r.regs[2] = 0;
  Sync103();
  SetReadHandler(0x6000, 0xFFFF, CartBR);
  SetWriteHandler(0x6000, 0x7FFF, Write103Ram);
  SetWriteHandler(0x8000, 0x8FFF, Write103Reg);
  SetWriteHandler(0xE000, 0xFFFF, Write103Reg);
  SetWriteHandler(0xB800, 0xD7FF, Write103Window);
}

// 112: command and data registers at $8000 and $A000, an outer CHR register at $C000.
SFORMAT State112[] = {StateRow("CMD", r.cmd),
                      StateRow("MIRR", r.mirror),
                      StateRow("BANK", r.bank),
                      StateBytes("REGS", r.regs, 8),
                      {}};
void Sync112() {
  setmirror(r.mirror ^ 1);
  setprg8(0x8000, r.regs[0]);
  setprg8(0xA000, r.regs[1]);
  setchr2(0x0000, r.regs[2] >> 1);
  setchr2(0x0800, r.regs[3] >> 1);
  for (int i = 0; i < 4; i++) {
    setchr1(0x1000 + 0x400 * i, ((r.bank & (0x10 << i)) << (4 - i)) | r.regs[4 + i]);
  }
}
void Write112(uint32 A, uint8 V) {
  switch (A) {
    case 0x8000:
      r.cmd = V & 7;
      return;
    case 0xA000:
      r.regs[r.cmd & 7] = V;  // a loaded state may hold any command byte
      break;
    case 0xC000:
      r.bank = V;
      break;
    case 0xE000:
      r.mirror = V & 1;
      break;
    default:
      return;
  }
  Sync112();
}
void Power112() {
  r.bank = 0;
  setprg16(0xC000, kLastBank);
  Wram();
  SetReadHandler(0x8000, 0xFFFF, CartBR);
  SetWriteHandler(0x4020, 0x5FFF, Write112);
  SetWriteHandler(0x8000, 0xFFFF, Write112);
  SetReadHandler(0x6000, 0x7FFF, CartBR);
  SetWriteHandler(0x6000, 0x7FFF, CartBW);
}

// 151: eight registers by address bits 12-14.
SFORMAT State151[] = {StateBytes("REGS", r.regs, 8), {}};
void Sync151() {
  setprg8(0x8000, r.regs[0]);
  setprg8(0xA000, r.regs[2]);
  setprg8(0xC000, r.regs[4]);
  setprg8(0xE000, kLastBank);
  setchr4(0x0000, r.regs[6]);
  setchr4(0x1000, r.regs[7]);
}
void Write151(uint32 A, uint8 V) {
  r.regs[(A >> 12) & 7] = V;
  Sync151();
}
void Power151() {
  Sync151();
  SetReadHandler(0x8000, 0xFFFF, CartBR);
  SetWriteHandler(0x8000, 0xFFFF, Write151);
}

// 156: sixteen CHR halves, a PRG register, and mirroring that counts once it has been written.
SFORMAT State156[] = {StateRow("PREG", r.prg),        StateBytes("CRGL", r.chrlo, 8),
                      StateBytes("CRGH", r.chrhi, 8), StateRow("MIRR", r.mirr),
                      StateRow("MUSE", r.mirr_used),  {}};
void Sync156() {
  for (int i = 0; i < 8; i++) setchr1(0x400 * i, (r.chrhi[i] << 8) | r.chrlo[i]);
  Wram();
  setprg16(0x8000, r.prg);
  setprg16(0xC000, kLastBank);
  setmirror(r.mirr_used ? r.mirr ^ 1 : MI_0);
}
void Write156(uint32 A, uint8 V) {
  if (A <= 0xC00F) {
    const int i = (A & 3) + ((A & 8) ? 4 : 0);
    (A & 4 ? r.chrhi : r.chrlo)[i] = V;
  } else if (A == 0xC010) {
    r.prg = V;
  } else if (A == 0xC014) {
    r.mirr = V;
    r.mirr_used = 1;
  } else {
    return;
  }
  Sync156();
}
void Power156() {
  r = {};
  Sync156();
  SetReadHandler(0x6000, 0xFFFF, CartBR);
  SetWriteHandler(0x6000, 0x7FFF, CartBW);
  SetWriteHandler(0xC000, 0xCFFF, Write156);
}

// 175: the PRG register takes effect at $8000 only after the CPU next reads $FFFC.
SFORMAT State175[] = {
    StateRow("REG", r.prg), StateRow("MIRR", r.mirr), StateRow("DLAY", r.delay), {}};
void Sync175() {
  setchr8(r.prg);
  if (r.delay == 0) {
    setprg16(0x8000, r.prg);
    setprg8(0xC000, r.prg * 2);
  }
  setprg8(0xE000, r.prg * 2 + 1);
  setmirror(r.mirr & 4 ? MI_H : MI_V);
}
uint8 Read175(uint32 A) {
  if (A == 0xFFFC) {
    r.delay = 0;
    Sync175();
  }
  return CartBR(A);
}
void Write175(uint32 A, uint8 V) {
  if (A == 0x8000) {
    r.mirr = V;
  } else if (A == 0xA000) {
    r.prg = V & 0x0F;
  } else {
    return;
  }
  r.delay = 1;
  Sync175();
}
void Power175() {
  r.prg = r.mirr = r.delay = 0;
  SetReadHandler(0x8000, 0xFFFF, Read175);
  SetWriteHandler(0x8000, 0x8000, Write175);
  SetWriteHandler(0xA000, 0xA000, Write175);
  Sync175();
}

// 178: four registers at $4800-$4803.
SFORMAT State178[] = {StateBytes("REGS", r.regs, 4), {}};
void Sync178() {
  setmirror(r.regs[0] & 1 ? MI_H : MI_V);
  Wram();
  setchr8(0);
  const uint32 b = (r.regs[2] & 3) << 3;
  if (r.regs[0] & 2) {
    setprg16(0x8000, (r.regs[1] & 7) | b);
    setprg16(0xC000, b | 7);
  } else {
    setprg16(0x8000, (r.regs[1] & 6) | b);
    setprg16(0xC000, (r.regs[1] & 6) | 1 | b);
  }
}
void Write178(uint32 A, uint8 V) {
  r.regs[A & 3] = V;
  Sync178();
}
void Power178() {
  r.regs[0] = 1;
  r.regs[1] = r.regs[2] = r.regs[3] = 0;
  Sync178();
  SetReadHandler(0x6000, 0x7FFF, CartBR);
  SetWriteHandler(0x6000, 0x7FFF, CartBW);
  SetReadHandler(0x8000, 0xFFFF, CartBR);
  SetWriteHandler(0x4800, 0x4803, Write178);
}

// 186: registers at $4200-$43FF and a block of RAM at $4400-$4EFF.
constexpr uint32 kSwramSize = 2816;
uint8 swram[kSwramSize];
SFORMAT State186[] = {StateBytes("DREG", r.regs, 4), StateBytes("SWRM", swram, kSwramSize), {}};
void Sync186() {
  setprg8r(kWorkRamChip, 0x6000, r.regs[0] >> 6);
  setprg16(0x8000, r.regs[1]);
  setprg16(0xC000, 0);
}
uint8 Read186Regs(uint32 A) {
  switch (A) {
    case 0x4200:
    case 0x4201:
    case 0x4203:
      return 0x00;
    case 0x4202:
      return 0x40;
    default:
      return 0xFF;
  }
}
void Write186Regs(uint32 A, uint8 V) {
  r.regs[A & 3] = V;
  Sync186();
}
uint8 Read186Ram(uint32 A) { return swram[A - 0x4400]; }
void Write186Ram(uint32 A, uint8 V) { swram[A - 0x4400] = V; }
void Power186() {
  setchr8(0);
  SetReadHandler(0x6000, 0xFFFF, CartBR);
  SetWriteHandler(0x6000, 0xFFFF, CartBW);
  SetReadHandler(0x4200, 0x43FF, Read186Regs);
  SetWriteHandler(0x4200, 0x43FF, Write186Regs);
  SetReadHandler(0x4400, 0x4EFF, Read186Ram);
  SetWriteHandler(0x4400, 0x4EFF, Write186Ram);
  r.regs[0] = r.regs[1] = r.regs[2] = r.regs[3];
  Sync186();
}

// 193: four registers at $6000-$6003.
SFORMAT State193[] = {StateRow("CMD", r.cmd),
                      StateRow("MIRR", r.mirror),
                      StateRow("BANK", r.bank),
                      StateBytes("REGS", r.regs, 8),
                      {}};
void Sync193() {
  setmirror(r.mirror ^ 1);
  setprg8(0x8000, r.regs[3]);
  setprg8(0xA000, 13);
  setprg8(0xC000, 14);
  setprg8(0xE000, 15);
  setchr4(0x0000, r.regs[0] >> 2);
  setchr2(0x1000, r.regs[1] >> 1);
  setchr2(0x1800, r.regs[2] >> 1);
}
void Write193(uint32 A, uint8 V) {
  r.regs[A & 3] = V;
  Sync193();
}
void Power193() {
  r.bank = 0;
  Sync193();
  SetWriteHandler(0x6000, 0x6003, Write193);
  SetReadHandler(0x8000, 0xFFFF, CartBR);
  SetWriteHandler(0x8000, 0xFFFF, CartBW);
}
void Reset193() {}

// 206: command and data registers like the first MMC3 boards, without the interrupt.
SFORMAT State206[] = {StateRow("CMD", r.cmd), StateBytes("DREG", r.regs, 8), {}};
void Sync206() {
  setchr2(0x0000, r.regs[0]);
  setchr2(0x0800, r.regs[1]);
  for (int i = 0; i < 4; i++) setchr1(0x1000 + 0x400 * i, r.regs[2 + i]);
  setprg8(0x8000, r.regs[6]);
  setprg8(0xA000, r.regs[7]);
}
void Write206(uint32 A, uint8 V) {
  if ((A & 0x8001) == 0x8000) {
    r.cmd = V & 7;
  } else {
    const uint8 cmd = r.cmd & 7;  // a loaded state may hold any command byte
    uint8 v = cmd <= 5 ? V & 0x3F : V & 0x0F;
    if (cmd <= 1) v >>= 1;
    r.regs[cmd] = v;
  }
  Sync206();
}
void Power206() {
  setprg8(0xC000, 14);
  setprg8(0xE000, 15);
  r.cmd = 0;
  for (uint8& x : r.regs) x = 0;
  Sync206();
  SetReadHandler(0x8000, 0xFFFF, CartBR);
  SetWriteHandler(0x8000, 0xFFFF, Write206);
}

// 246: registers at $6000-$67FF and 2 KiB of RAM at $6800.
SFORMAT State246[] = {StateBytes("REGS", r.regs, 8), {}};
void Sync246() {
  setprg2r(kWorkRamChip, 0x6800, 0);
  for (int i = 0; i < 4; i++) {
    setprg8(0x8000 + 0x2000 * i, r.regs[i]);
    setchr2(0x800 * i, r.regs[4 + i]);
  }
}
void Write246(uint32 A, uint8 V) {
  r.regs[A & 7] = V;
  Sync246();
}
void Power246() {
  for (int i = 0; i < 4; i++) r.regs[i] = 0xFF;
  Sync246();
  SetWriteHandler(0x6000, 0x67FF, Write246);
  SetReadHandler(0x6800, 0x6FFF, CartBR);
  SetWriteHandler(0x6800, 0x6FFF, CartBW);
  SetReadHandler(0x8000, 0xFFFF, CartBR);
}

// One row per board: how it powers on, what re-maps it after a state load, what it saves, how
// much work RAM it has and whether that RAM is the cartridge's battery RAM.
struct Member {
  void (*power)();
  void (*sync)();
  SFORMAT* state;
  uint32 work_ram_kib = 0;
  void (*reset)() = nullptr;
  bool battery = false;  // only these boards keep their work RAM in the battery file
};

void Install(CartInfo* info, const Member& m, bool is154 = false) {
  r = {};
  r.is154 = is154;
  for (uint8& x : swram) x = 0;
  const int battery = info->hasBattery;
  if (!m.battery) info->hasBattery = 0;
  InstallBoard(info, {.power = m.power,
                      .reset = m.reset,
                      .sync = m.sync,
                      .state = m.state,
                      .work_ram_kib = m.work_ram_kib});
  info->hasBattery = battery;
}

}  // namespace

void Mapper34_Init(CartInfo* info) { Install(info, {Power34, Sync34, State34, 8}); }
void Mapper82_Init(CartInfo* info) { Install(info, {Power82, Sync82, State82, 8, nullptr, true}); }
void Mapper88_Init(CartInfo* info) { Install(info, {Power88, Restore88, State88}); }
void Mapper154_Init(CartInfo* info) { Install(info, {Power88, Restore88, State88}, true); }
void Mapper103_Init(CartInfo* info) { Install(info, {Power103, Sync103, State103, 16}); }
void Mapper112_Init(CartInfo* info) { Install(info, {Power112, Sync112, State112, 8}); }
void Mapper151_Init(CartInfo* info) { Install(info, {Power151, Sync151, State151}); }
void Mapper156_Init(CartInfo* info) { Install(info, {Power156, Sync156, State156, 8}); }
void Mapper175_Init(CartInfo* info) { Install(info, {Power175, Sync175, State175}); }
void Mapper178_Init(CartInfo* info) {
  Install(info, {Power178, Sync178, State178, 8, nullptr, true});
}
void Mapper186_Init(CartInfo* info) { Install(info, {Power186, Sync186, State186, 32}); }
void Mapper193_Init(CartInfo* info) { Install(info, {Power193, Sync193, State193, 0, Reset193}); }
void DEIROM_Init(CartInfo* info) { Install(info, {Power206, Sync206, State206}); }
void Mapper246_Init(CartInfo* info) {
  Install(info, {Power246, Sync246, State246, 2, nullptr, true});
}
