// Multi-game boards whose registers take the value written. Several keep a reset-driven state: a
// DIP byte, a flag that selects a second game set, or a menu flag.
#include "veku/boards/board.h"

namespace {

// Maps PRG, CHR and mirroring for multi-game boards from the bytes a program writes, with the
// address often choosing which register takes them. A loader clears the shared r through Install
// and registers the board's hooks; the power hook installs the bus handlers, and a write handler
// stores the byte and calls the board's Sync function to rebuild the mapping. One board can be
// active at a time, because r is shared. The gs_sync pointer and the blank pattern buffer live
// outside r and are set up by their loaders.
void Mirror(bool horizontal) { setmirror(horizontal ? MI_H : MI_V); }
void Both16(uint32 bank) {
  setprg16(0x8000, bank);
  setprg16(0xC000, bank);
}

// Registers shared by the boards of this file; each board names the ones it saves.
struct Registers {
  uint8 reg[4];
  uint8 prg, chr, flag, bank, preg;
  uint8 mirr;  // GS boards: saved, never used
  uint8 prgb[4];
  uint8 bank_value, bank_mode;
  uint8 outer, mode;
  bool reset_based;
} r;

// 12-IN-1: four registers at exact addresses; every write re-maps.
SFORMAT State12in1[] = {StateBytes("REGS", r.reg, 4), {}};
void Sync12in1() {
  // b counts 16 KiB PRG banks, and b << 2 gives the matching group of 32 CHR banks of 4 KiB. With
  // reg[1] 0x2D and reg[3] 1, b is 8: CHR bank 0x25 goes to $0000, PRG bank 0x0D to $8000 and 0x0F
  // to $C000.
  const uint32 b = (r.reg[3] & 3) << 3;
  setchr4(0x0000, (r.reg[1] >> 3) | (b << 2));
  setchr4(0x1000, (r.reg[2] >> 3) | (b << 2));
  if (r.reg[3] & 8) {
    setprg32(0x8000, ((r.reg[2] & 7) >> 1) | b);
  } else {
    setprg16(0x8000, (r.reg[1] & 7) | b);
    setprg16(0xC000, b | 7);
  }
  Mirror(r.reg[3] & 4);
}
void Write12in1(uint32 A, uint8 V) {
  switch (A) {
    case 0xAFFF:
      r.reg[0] = V;
      break;
    case 0xBFFF:
      r.reg[1] = V;
      break;
    case 0xDFFF:
      r.reg[2] = V;
      break;
    case 0xEFFF:
      r.reg[3] = V;
      break;
    default:
      break;
  }
  Sync12in1();
}
void Power12in1() {
  for (uint8& x : r.reg) x = 0;
  Sync12in1();
  SetReadHandler(0x8000, 0xFFFF, CartBR);
  SetWriteHandler(0x8000, 0xFFFF, Write12in1);
}

// 57: PRG and CHR registers by address bit 11, and a DIP value read at $6000.
SFORMAT State57[] = {StateRow("DPSW", r.flag), StateRow("PRG", r.prg), StateRow("CHR", r.chr), {}};
// Bit 7 is part of the 32 KiB bank number, so that mode reaches banks 2 and 3. The CHR bank is an
// OR of both registers: prg 0x14 and chr 1 give 1 | 4 | 8 = 0x0D.
void Sync57() {
  const uint8 p = r.prg;
  if (p & 0x80) {
    setprg32(0x8000, p >> 6);
  } else {
    Both16((p >> 5) & 3);
  }
  Mirror(!(p & 8));
  setchr8((r.chr & 3) | (p & 7) | ((p & 0x10) >> 1));
}
void Write57(uint32 A, uint8 V) {
  if ((A & 0x8800) == 0x8800) {
    r.prg = V;
  } else {
    r.chr = V;
  }
  Sync57();
}
uint8 Read57(uint32 /*A*/) { return r.flag; }
void Reset57() {
  r.flag = (r.flag + 1) & 3;
  VEKU_printf("Select Register = %02x\n", r.flag);
}
void Power57() {
  r.prg = r.chr = r.flag = 0;
  SetReadHandler(0x8000, 0xFFFF, CartBR);
  SetWriteHandler(0x8000, 0xFFFF, Write57);
  SetReadHandler(0x6000, 0x6000, Read57);
  Sync57();
}

// 226 and 233: two registers by address bit 0; on 233 a reset flag replaces a bank bit.
SFORMAT State226[] = {StateRow("RST", r.flag), StateBytes("LATC", r.reg, 2), {}};
void Sync226() {
  // flag must be 0 or 1 here, since it takes the place of bit 5 of the bank. With reg[0] 0xA3 and
  // reg[1] 1, board 226 maps bank 0x63; board 233 maps 0x43 while flag is 0 and 0x63 after a reset
  // toggles it.
  const uint32 high = r.reset_based ? r.flag << 5 : (r.reg[0] & 0x80) >> 2;
  const uint32 bank = (r.reg[0] & 0x1F) | high | ((r.reg[1] & 1) << 6);
  if (r.reg[0] & 0x20) {
    Both16(bank);
  } else {
    setprg32(0x8000, bank >> 1);
  }
  Mirror(!(r.reg[0] & 0x40));
  setchr8(0);
}
void Write226(uint32 A, uint8 V) {
  r.reg[A & 1] = V;
  Sync226();
}
void Reset233() {
  r.flag ^= 1;
  Sync226();
}
void Power226() {
  r.flag = 0;
  r.reg[0] = r.reg[1] = 0;
  Sync226();
  SetWriteHandler(0x8000, 0xFFFF, Write226);
  SetReadHandler(0x8000, 0xFFFF, CartBR);
}

// 64in1NoRepeat: four registers at $5000-$5003.
SFORMAT State64in1[] = {StateBytes("REGS", r.reg, 4), {}};
// With bit 7 of reg[0] clear, $C000 alone is remapped and $8000 keeps its earlier bank. The start
// value 0x43 in reg[1] gives b = 7, which Power64in1 shows in both windows.
void Sync64in1() {
  const uint32 b = ((r.reg[1] & 0x1F) << 1) | ((r.reg[1] >> 6) & 1);
  if (r.reg[0] & 0x80) {
    if (r.reg[1] & 0x80) {
      setprg32(0x8000, r.reg[1] & 0x1F);
    } else {
      Both16(b);
    }
  } else {
    setprg16(0xC000, b);
  }
  Mirror(r.reg[0] & 0x20);
  setchr8(((r.reg[0] >> 1) & 3) | (r.reg[2] << 2));
}
void Write64in1(uint32 A, uint8 V) {
  r.reg[A >= 0x8000 ? 3 : A & 3] = V;
  Sync64in1();
}
void Power64in1() {
  r.reg[0] = 0x80;
  r.reg[1] = 0x43;
  r.reg[2] = r.reg[3] = 0;
  Sync64in1();
  SetWriteHandler(0x5000, 0x5003, Write64in1);
  SetWriteHandler(0x8000, 0xFFFF, Write64in1);
  SetReadHandler(0x8000, 0xFFFF, CartBR);
}

// 230: a reset flag chooses between the first game and the set of the others.
SFORMAT State230[] = {StateRow("RST", r.flag), StateRow("LATC", r.prg), {}};
// The first game owns 16 KiB banks 0-7, with 7 fixed above; the others start at bank 8, hence the
// + 8. prg 0x05 gives b = 13, mapped as the 32 KiB bank 6. prg survives Reset230, so after a reset
// it is read under the other layout.
void Sync230() {
  if (r.flag) {
    setprg16(0x8000, r.prg & 7);
    setprg16(0xC000, 7);
    setmirror(MI_V);
  } else {
    const uint32 b = (r.prg & 0x1F) + 8;
    if (r.prg & 0x20) {
      Both16(b);
    } else {
      setprg32(0x8000, b >> 1);
    }
    setmirror((r.prg >> 6) & 1);
  }
  setchr8(0);
}
void Write230(uint32 /*A*/, uint8 V) {
  r.prg = V;
  Sync230();
}
void Reset230() {
  r.flag ^= 1;
  Sync230();
}
void Power230() {
  r.flag = r.prg = 0;
  Sync230();
  SetWriteHandler(0x8000, 0xFFFF, Write230);
  SetReadHandler(0x8000, 0xFFFF, CartBR);
}

// 232: outer bank at $8000-$BFFF, inner at $C000-$FFFF.
SFORMAT State232[] = {StateRow("BANK", r.bank), StateRow("PREG", r.preg), {}};
void Sync232() {
  // Bit 4 of the outer register moves down to bank bit 2 while bit 3 stays in place: 0x10 selects
  // banks 4-7 and 0x08 selects banks 8-11.
  const uint32 base = ((r.bank & 0x10) >> 2) | (r.bank & 8);
  setprg16(0x8000, (r.preg & 3) | base);
  setprg16(0xC000, base | 3);
  setchr8(0);
}
void Write232(uint32 A, uint8 V) {
  (A < 0xC000 ? r.bank : r.preg) = V;
  Sync232();
}
void Power232() {
  r.bank = r.preg = 0;
  Sync232();
  SetWriteHandler(0x8000, 0xFFFF, Write232);
  SetReadHandler(0x8000, 0xFFFF, CartBR);
}

// GS-2004 and GS-2013: one 32 KiB register; $6000 shows a fixed bank.
SFORMAT StateGs[] = {StateRow("REGS", r.prg), StateRow("MIRR", r.mirr), {}};
void SyncGs2004() {
  setprg8r(1, 0x6000, 0);
  setprg32(0x8000, r.prg);
  setchr8(0);
}
void SyncGs2013() {
  setprg8r(0, 0x6000, kLastBank);
  setprg32r((r.prg >> 3) & 1, 0x8000, r.prg);
  setchr8(0);
}
// Chosen by the loader and kept outside r, so Install does not clear it and the GS boards can
// share their power, reset and write functions.
void (*gs_sync)() = SyncGs2004;
void SyncGs() { gs_sync(); }
void WriteGs(uint32 /*A*/, uint8 V) {
  r.prg = V;
  SyncGs();
}
void ResetGs() { r.prg = 0xFF; }  // applied at the next write
void PowerGs() {
  r.prg = 0xFF;
  SyncGs();
  SetReadHandler(0x6000, 0xFFFF, CartBR);
  SetWriteHandler(0x8000, 0xFFFF, WriteGs);
}

// 13in1JY110: four PRG registers and a mode that lays them out.
SFORMAT State13in1[] = {StateBytes("PRGB", r.prgb, 4),
                        StateRow("BVAL", r.bank_value),
                        StateRow("BMOD", r.bank_mode),
                        {}};
void Sync13in1() {
  VEKU_printf("%02x: %02x %02x\n", r.bank_mode, r.bank_value, r.prgb[0]);
  const uint32 v = r.bank_value & 7;
  switch (r.bank_mode & 7) {
    case 0:
      setprg32(0x8000, v);
      break;
    case 1:
      // The lower window adds prgb[1] to a base in the upper half of the range: v 6 and prgb[1] 2
      // map bank 7 + 2 = 9 below and 6 >> 1 = 3 above.
      setprg16(0x8000, ((v + 8) >> 1) + r.prgb[1]);
      setprg16(0xC000, v >> 1);
      break;
    case 2:
      setprg8(0x8000, r.prgb[0] >> 2);
      setprg8(0xA000, r.prgb[1]);
      setprg8(0xC000, r.prgb[2]);
      setprg8(0xE000, kLastBank);
      break;
    case 3:
      for (int i = 0; i < 4; i++) setprg8(0x8000 + 0x2000 * i, r.prgb[i]);
      break;
    case 4:
      setprg32(0x8000, v + 8);
      break;
    case 5:
      setprg16(0x8000, ((v + 8) >> 1) + r.prgb[1]);
      setprg16(0xC000, ((v + 8) >> 1) + r.prgb[3]);
      break;
    default:  // 6 and 7 keep the banks
      break;
  }
}
void Write13in1(uint32 A, uint8 V) {
  VEKU_printf("%04x:%04x\n", A, V);
  if (A >= 0x8000 && A <= 0x8003) {
    r.prgb[A & 3] = V;
  } else if (A == 0xD000) {
    r.bank_mode = V;
  } else if (A == 0xD001) {
    setmirror(V & 3);
  } else if (A == 0xD003) {
    r.bank_value = V;
  }
  Sync13in1();
}
void Power13in1() {
  for (uint8& x : r.prgb) x = 0;
  r.bank_value = r.bank_mode = 0;
  setprg32(0x8000, 0);
  setchr8(0);
  SetWriteHandler(0x8000, 0xFFFF, Write13in1);
  SetReadHandler(0x8000, 0xFFFF, CartBR);
}

// Ghostbusters63in1: two registers, a chip select table, and a blank pattern table.
constexpr uint32 kBlankChrSize = 8 * 1024;
uint8* blank_chr = nullptr;
// Indexed by r.bank. The chip in entry 1 does not show in CPU reads, because ReadGhost returns the
// data bus for that bank.
constexpr int kGhostChips[4] = {0, 0, 1, 2};
SFORMAT StateGhost[] = {StateBytes("REGS", r.reg, 2), StateRow("BANK", r.bank), {}};
void SyncGhost() {
  const int chip = kGhostChips[r.bank & 3];
  if (r.reg[0] & 0x20) {
    setprg16r(chip, 0x8000, r.reg[0] & 0x1F);
    setprg16r(chip, 0xC000, r.reg[0] & 0x1F);
  } else {
    setprg32r(chip, 0x8000, (r.reg[0] >> 1) & 0x0F);
  }
  if (r.reg[1] & 2) {
    // Chip 0x10 is the number BMCGhostbusters63in1_Init gave the blank buffer, so the buffer must
    // stay allocated while this mapping can be used.
    setchr8r(0x10, 0);
  } else {
    setchr8(0);
  }
  Mirror(!(r.reg[0] & 0x40));
}
void WriteGhost(uint32 A, uint8 V) {
  r.reg[A & 1] = V;
  // Rebuilt from both registers on each write, before SyncGhost uses it: reg[0] 0x80 and reg[1] 1
  // give bank 3, which is chip 2.
  r.bank = ((r.reg[1] & 1) << 1) | (r.reg[0] >> 7);
  SyncGhost();
}
uint8 ReadGhost(uint32 A) { return r.bank == 1 ? X.dataBus : CartBR(A); }
void ResetGhost() { r.reg[0] = r.reg[1] = 0; }
void PowerGhost() {
  r.reg[0] = r.reg[1] = 0;
  SyncGhost();
  SetReadHandler(0x8000, 0xFFFF, ReadGhost);
  SetWriteHandler(0x8000, 0xFFFF, WriteGhost);
}
void CloseGhost() {
  VEKU_gfree(blank_chr);
  blank_chr = nullptr;
}

// Supervision16in1: outer register at $6000-$7FFF, locked once it selects a game; the menu is in
// PRG chip 4.
SFORMAT StateSuper[] = {StateRow("L1", r.outer), StateRow("L2", r.mode), {}};
void SyncSuper() {
  const int chip = (r.outer >> 2) & 3;
  // $6000 shows the last 8 KiB of the 128 KiB block. With outer 0x16 the chip is 1 and the block
  // 2, so $6000 gets bank 0x2F, $8000 one of 0x10-0x17 by mode, and $C000 gets 0x17, whose upper
  // half is that same 0x2F.
  setprg8r(chip, 0x6000, ((r.outer & 3) << 4) | 0x0F);
  if (r.outer & 0x10) {
    setprg16r(chip, 0x8000, ((r.outer & 3) << 3) | (r.mode & 7));
    setprg16r(chip, 0xC000, ((r.outer & 3) << 3) | 7);
  } else {
    setprg32r(4, 0x8000, 0);
  }
  Mirror(r.outer & 0x20);
}
void WriteSuperOuter(uint32 /*A*/, uint8 V) {
  // Once a game is chosen, writes to $6000-$7FFF cannot move the outer bank; PowerSuper reopens
  // it, and no reset hook is registered.
  if (r.outer & 0x10) return;
  r.outer = V;
  SyncSuper();
}
void WriteSuperInner(uint32 /*A*/, uint8 V) {
  r.mode = V;
  SyncSuper();
}
void PowerSuper() {
  SetWriteHandler(0x6000, 0x7FFF, WriteSuperOuter);
  SetWriteHandler(0x8000, 0xFFFF, WriteSuperInner);
  SetReadHandler(0x6000, 0xFFFF, CartBR);
  r.outer = r.mode = 0;
  setprg32r(4, 0x8000, 0);
  setchr8(0);
}

// 28: a register select at $5000 and its data at $8000; many PRG layouts inside an outer bank.
SFORMAT State28[] = {StateRow("REG", r.flag),  StateRow("CHR", r.chr),    StateRow("PRG", r.prg),
                     StateRow("MODE", r.mode), StateRow("OUTR", r.outer), {}};
void Mirror28() {
  constexpr int kMirroring[4] = {MI_0, MI_1, MI_V, MI_H};
  setmirror(kMirroring[r.mode & 3]);
}
// In the one-screen modes, where mode bit 1 is clear, bit 4 of a CHR or PRG write picks the
// screen. In the other two modes the bit is ignored.
void MirrorBit28(uint8 V) {
  if (!(r.mode & 2)) r.mode = (r.mode & ~1) | ((V >> 4) & 1);
  Mirror28();
}
void Sync28() {
  const uint32 o = r.outer << 1;
  const uint32 p = r.prg;
  uint32 lo = o;
  uint32 hi = o | 1;
  // Modes $10-$3C: the inner bank is 1, 2, 3 or 4 bits wide (16, 32, 64 or 128 KiB games).
  const uint32 m = r.mode & 0x3C;
  const uint32 size = m >> 4;                   // 0: 32 KiB mode; 1-3: wider inner banks
  const uint32 mask = (2u << size) - 2;         // bits of o replaced by the inner bank
  const uint32 inner = (1u << (size + 1)) - 1;  // bits of prg that select a 16 KiB bank
  // With m 0x28, size is 2, mask 6 and inner 7. For outer 5 (o = 0x0A) and prg 3, lo stays 0x0A
  // and hi becomes 3 | 8 = 0x0B. Cases 0x00 and 0x04 with size 0 map the outer 32 KiB bank alone
  // and ignore prg.
  switch (m & 0x0C) {
    case 0x00:
    case 0x04:
      if (size != 0) {
        lo = ((p << 1) & mask) | (o & ~mask);
        hi = lo | 1;
      }
      break;
    case 0x08:
      hi = (p & inner) | (o & ~mask);
      break;
    default:  // $0C
      lo = (p & inner) | (o & ~mask);
      break;
  }
  setprg16(0x8000, lo);
  setprg16(0xC000, hi);
  setchr8(r.chr);
}
void WriteSelect28(uint32 /*A*/, uint8 V) { r.flag = V & 0x81; }
void WriteData28(uint32 /*A*/, uint8 V) {
  switch (r.flag) {
    case 0x00:
      r.chr = V & 3;
      MirrorBit28(V);
      break;
    case 0x01:
      r.prg = V & 0x0F;
      MirrorBit28(V);
      break;
    case 0x80:
      r.mode = V & 0x3F;
      Mirror28();
      break;
    case 0x81:
      r.outer = V & 0x3F;
      break;
    default:
      return;
  }
  Sync28();
}
void Reset28() {
  // These values put bank 0x7F at $C000 under whatever mode is left over, since a reset does not
  // change mode: o is 0x7E and the inner bits fill in as ones. The CPU's reset vector at $FFFC
  // therefore lies in bank 0x7F.
  r.outer = 0x3F;
  r.prg = 0x0F;
  Sync28();
}
void Power28() {
  SetWriteHandler(0x4020, 0x5FFF, WriteSelect28);
  SetWriteHandler(0x8000, 0xFFFF, WriteData28);
  SetReadHandler(0x6000, 0xFFFF, CartBR);
  SetWriteHandler(0x6000, 0x7FFF, CartBW);
  Reset28();
}

struct Member {
  void (*power)();
  void (*reset)();
  void (*sync)();
  SFORMAT* state;
  void (*close)() = nullptr;
  uint32 work_ram_kib = 0;
};

void Install(CartInfo* info, const Member& m) {
  r = {};
  InstallBoard(info, {.power = m.power,
                      .reset = m.reset,
                      .close = m.close,
                      .sync = m.sync,
                      .state = m.state,
                      .work_ram_kib = m.work_ram_kib});
}

}  // namespace

void BMC12IN1_Init(CartInfo* info) { Install(info, {Power12in1, nullptr, Sync12in1, State12in1}); }
void Mapper57_Init(CartInfo* info) { Install(info, {Power57, Reset57, Sync57, State57}); }
void Mapper226_Init(CartInfo* info) { Install(info, {Power226, nullptr, Sync226, State226}); }
void Mapper233_Init(CartInfo* info) {
  Install(info, {Power226, Reset233, Sync226, State226});
  // Has to follow Install, which would clear it to false.
  r.reset_based = true;
}
void BMC64in1nr_Init(CartInfo* info) {
  Install(info, {Power64in1, nullptr, Sync64in1, State64in1});
}
void Mapper230_Init(CartInfo* info) { Install(info, {Power230, Reset230, Sync230, State230}); }
void Mapper232_Init(CartInfo* info) { Install(info, {Power232, nullptr, Sync232, State232}); }
void BMCGS2004_Init(CartInfo* info) {
  gs_sync = SyncGs2004;
  Install(info, {PowerGs, ResetGs, SyncGs, StateGs});
}
void BMCGS2013_Init(CartInfo* info) {
  gs_sync = SyncGs2013;
  Install(info, {PowerGs, ResetGs, SyncGs, StateGs});
}
void BMC13in1JY110_Init(CartInfo* info) {
  Install(info, {Power13in1, nullptr, Sync13in1, State13in1});
}
void BMCGhostbusters63in1_Init(CartInfo* info) {
  // CloseGhost frees this buffer. The allocation comes first because the chip mapping and the
  // saved state both take its address.
  blank_chr = static_cast<uint8*>(VEKU_gmalloc(kBlankChrSize));
  SetupCartCHRMapping(0x10, blank_chr, kBlankChrSize, 0);
  AddExState(blank_chr, kBlankChrSize, 0, "CROM");
  Install(info, {PowerGhost, ResetGhost, SyncGhost, StateGhost, CloseGhost});
}
void Supervision16_Init(CartInfo* info) {
  Install(info, {PowerSuper, nullptr, SyncSuper, StateSuper});
}
void Mapper28_Init(CartInfo* info) { Install(info, {Power28, Reset28, Sync28, State28}); }
