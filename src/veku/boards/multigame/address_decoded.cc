// Multi-game boards whose registers take part or all of their value from the address of a write
// (or from a read). Several step a DIP value or a blanking flag at each reset, which is how a
// reset picks another game.
#include "veku/boards/board.h"

namespace {

// Turns the address of a cartridge write, and on some boards its value or a byte read from ROM,
// into PRG, CHR and mirroring selections. An Init function clears the shared registers through
// Install, which registers the power, reset, sync and state hooks. The power function installs the
// bus handlers; the write handlers store fields in r and call the board's Sync function, which
// rebuilds the mapping from r. The boards share the one r, so a single board can be active at a
// time.
void Mirror(bool horizontal) { setmirror(horizontal ? MI_H : MI_V); }

// Registers shared by the boards of this file; each board names the ones it saves.
struct Registers {
  uint16 addr;
  uint8 data;
  uint8 prg, chr, mode, mirr, bank, preg;
  uint8 prot[4];
  uint8 mram[4];
  uint8 flag;  // 8157 blanking, T-262 busy
  uint8 dip;
  uint8 large_bank, is_large;
  uint8 reg_prg[4], reg_chr[4];
  uint16 bank16;
  uint16 resets;  // N625092
} r;

// Mapper 15: the address picks the mode, the value the bank.
SFORMAT State15[] = {StateRow("AREG", r.addr), StateRow("DREG", r.data), {}};
// Bit 7 of the value is an extra 8 KiB bank bit whose effect depends on the mode address. With d =
// 0x85, base is 0x0A and low is 1: mode $8000 maps 0x0B, 0x0A, 0x0D, 0x0C, and mode $8002 puts
// 0x0B in the four windows.
void Sync15() {
  const uint8 d = r.data;
  Mirror(d & 0x40);
  const uint32 base = (d << 1) & 0xFF;
  const uint32 low = d >> 7;
  switch (r.addr) {
    case 0x8000:
      for (uint32 i = 0; i < 4; i++) setprg8(0x8000 + 0x2000 * i, (base + i) ^ low);
      break;
    case 0x8002:
      for (uint32 i = 0; i < 4; i++) setprg8(0x8000 + 0x2000 * i, base + low);
      break;
    case 0x8001:
    case 0x8003:
      for (uint32 i = 0; i < 4; i++) {
        // Mode $8001 pins the upper two windows to the 16 KiB bank 0x7F, while $8003 repeats the
        // selected bank there.
        const uint32 b = (r.addr == 0x8001 && i >= 2) ? 0x7F : d & 0x7F;
        setprg8(0x8000 + 0x2000 * i, ((b << 1) ^ low) + (i & 1));
      }
      break;
    default:
      break;
  }
}
void Write15(uint32 A, uint8 V) {
  r.addr = A;
  r.data = V;
  Sync15();
}
void Reset15() {
  r.addr = 0x8000;
  r.data = 0;
  Sync15();
}
void Power15() {
  r.addr = 0x8000;
  r.data = 0;
  setchr8(0);
  setprg8r(kWorkRamChip, 0x6000, 0);
  SetReadHandler(0x6000, 0x7FFF, CartBR);
  SetWriteHandler(0x6000, 0x7FFF, CartBW);
  SetWriteHandler(0x8000, 0xFFFF, Write15);
  SetReadHandler(0x8000, 0xFFFF, CartBR);
  Sync15();
}

uint8 ReadZero(uint32 /*A*/) { return 0; }
void Ignore(uint32 /*A*/, uint8 /*V*/) {}

// 225: everything from the address.
SFORMAT State225[] = {StateBytes("PROT", r.prot, 4), StateRow("PRG", r.prg),
                      StateRow("CHR", r.chr),        StateRow("MODE", r.mode),
                      StateRow("MIRR", r.mirr),      {}};
void Sync225() {
  if (r.mode) {
    setprg16(0x8000, r.prg);
    setprg16(0xC000, r.prg);
  } else {
    setprg32(0x8000, r.prg >> 1);
  }
  setchr8(r.chr);
  setmirror(r.mirr);
}
void Write225(uint32 A, uint8 /*V*/) {
  // Address bit 14 becomes bit 6 of both bank numbers. A write to $D0C5 gives hi 0x40, mirr 0,
  // mode 1, chr 0x45 and prg 0x43.
  const uint8 hi = ((A >> 14) & 1) << 6;
  r.mirr = (A >> 13) & 1;
  r.mode = (A >> 12) & 1;
  r.chr = (A & 0x3F) | hi;
  r.prg = ((A >> 6) & 0x3F) | hi;
  Sync225();
}
void Reset225() {
  r.prg = 0;
  r.mode = 0;
  Sync225();
}
void Power225() {
  Reset225();
  SetReadHandler(0x5000, 0x5FFF, ReadZero);
  SetWriteHandler(0x5000, 0x5FFF, Ignore);
  SetReadHandler(0x8000, 0xFFFF, CartBR);
  SetWriteHandler(0x8000, 0xFFFF, Write225);
}

// 228: address and value, and four nibbles of RAM at $5000.
SFORMAT State228[] = {
    StateBytes("MRAM", r.mram, 4), StateRow("AREG", r.addr), StateRow("VREG", r.data), {}};
void Sync228() {
  uint32 page = (r.addr >> 7) & 0x3F;
  // Pages 0x30-0x3F fold down onto 0x20-0x2F, so the top quarter of the page range repeats the
  // third.
  if (((r.addr >> 7) & 0x30) == 0x30) page -= 0x10;
  // Address bit 5 chooses 16 KiB mode, where bit 6 picks the half of the page that both windows
  // show; with bit 5 clear, hi is the bank after lo. $9860 has page 0x30, folded to 0x20, so lo
  // and hi are both 0x41.
  const uint32 lo = page * 2 + ((r.addr & 0x60) == 0x60 ? 1 : 0);
  const uint32 hi = lo + ((r.addr & 0x20) ? 0 : 1);
  Mirror(r.addr & 0x2000);
  setprg16(0x8000, lo);
  setprg16(0xC000, hi);
  setchr8(((r.addr & 0x0F) << 2) | (r.data & 3));
}
uint8 Read228Ram(uint32 A) { return r.mram[A & 3]; }
void Write228Ram(uint32 A, uint8 V) { r.mram[A & 3] = V & 0x0F; }
void Write228(uint32 A, uint8 V) {
  r.addr = A;
  r.data = V;
  Sync228();
}
void Reset228() {
  r.addr = 0x8000;
  r.data = 0;
  Sync228();
}
void Power228() {
  Reset228();
  SetReadHandler(0x5000, 0x5FFF, Read228Ram);
  SetWriteHandler(0x5000, 0x5FFF, Write228Ram);
  SetReadHandler(0x8000, 0xFFFF, CartBR);
  SetWriteHandler(0x8000, 0xFFFF, Write228);
}

// 235: the address only.
SFORMAT State235[] = {StateRow("CREG", r.addr), {}};
// Bit 10 forces one-screen mirroring and overrides bit 13. Both PRG forms number the same ROM:
// $9903 has bit 11 set and maps the 16 KiB bank 6 | 0x20 | 1 = 0x27 twice, which is the upper half
// of the 32 KiB bank 0x13 that $8103 maps.
void Sync235() {
  const uint16 c = r.addr;
  if (c & 0x400) {
    setmirror(MI_0);
  } else {
    Mirror(c & 0x2000);
  }
  if (c & 0x800) {
    const uint32 bank = ((c & 0x1F) << 1) | ((c & 0x300) >> 3) | ((c >> 12) & 1);
    setprg16(0x8000, bank);
    setprg16(0xC000, bank);
  } else {
    setprg32(0x8000, (c & 0x1F) | ((c & 0x300) >> 4));
  }
}
void Write235(uint32 A, uint8 /*V*/) {
  r.addr = A;
  Sync235();
}
void Power235() {
  setchr8(0);
  SetWriteHandler(0x8000, 0xFFFF, Write235);
  SetReadHandler(0x8000, 0xFFFF, CartBR);
  r.addr = 0;
  Sync235();
}

// 234: registers loaded by reads of the ROM near the top of the address space.
SFORMAT State234[] = {StateRow("BANK", r.bank), StateRow("PREG", r.preg), {}};
// Bit 6 of bank decides how much preg may choose: one PRG bit and three CHR bits, or no PRG bit
// and two CHR bits. With preg 0x51, bank 0x46 maps PRG 7 and CHR 0x1D, while bank 0x06 maps PRG 6
// and CHR 0x19.
void Sync234() {
  if (r.bank & 0x40) {
    setprg32(0x8000, (r.preg & 1) | (r.bank & 0x0E));
    setchr8(((r.preg >> 4) & 7) | ((r.bank & 0x0E) << 2));
  } else {
    setprg32(0x8000, r.bank & 0x0F);
    setchr8(((r.preg >> 4) & 3) | ((r.bank & 0x0F) << 2));
  }
  Mirror(r.bank & 0x80);
}
uint8 Read234Bank(uint32 A) {
  // The byte is fetched before the switch, so the CPU gets the value from the bank that was mapped
  // when it read.
  const uint8 v = CartBR(A);
  // The first nonzero byte locks the outer bank until Reset234 or Power234 zeroes it; a zero byte
  // leaves the register open.
  if (r.bank == 0) {
    r.bank = v;
    Sync234();
  }
  return v;
}
uint8 Read234Prg(uint32 A) {
  const uint8 v = CartBR(A);
  r.preg = v;
  Sync234();
  return v;
}
void Reset234() {
  r.bank = r.preg = 0;
  Sync234();
}
void Power234() {
  Reset234();
  SetReadHandler(0x8000, 0xFFFF, CartBR);
  SetReadHandler(0xFF80, 0xFF9F, Read234Bank);
  SetReadHandler(0xFFE8, 0xFFF7, Read234Prg);
}

// 8157: two PRG chips by address bits; a reset-stepped flag blanks the ROM for the menu.
SFORMAT State8157[] = {StateRow("INVD", r.flag), StateRow("CREG", r.addr), {}};
void Sync8157() {
  const uint16 c = r.addr;
  const int chip = (c >> 5) & 3;
  setprg16r(chip, 0x8000, (c >> 2) & 7);
  setprg16r(chip, 0xC000, c & 0x200 ? kLastBank : 0);
  Mirror(c & 2);
}
// Blanking needs both the flag and bit 8 of the latched address; reads then give 0xFF whatever
// bank is mapped.
uint8 Read8157(uint32 A) { return r.flag && (r.addr & 0x100) ? 0xFF : CartBR(A); }
void Write8157(uint32 A, uint8 /*V*/) {
  r.addr = A;
  Sync8157();
}
void Reset8157() {
  r.addr = 0;
  r.flag ^= 1;
  Sync8157();
}
void Power8157() {
  setchr8(0);
  SetWriteHandler(0x8000, 0xFFFF, Write8157);
  SetReadHandler(0x8000, 0xFFFF, Read8157);
  r.addr = 0x200;
  r.flag = 1;
  Sync8157();
}

// T-262: the first write's address is the outer bank, every later value the inner one.
SFORMAT StateT262[] = {
    StateRow("AREG", r.addr), StateRow("DREG", r.data), StateRow("BUSY", r.flag), {}};
// For the address $8142, bit 8 gives 0x20 and bits 5-6 give 0x10, so base is 0x30. Data 3 then
// maps bank 0x33 below, and the last bank of that group of eight, 0x37, stays above.
void SyncT262() {
  const uint32 base = ((r.addr & 0x100) >> 3) | ((r.addr & 0x60) >> 2);
  setprg16(0x8000, (r.data & 7) | base);
  setprg16(0xC000, base | 7);
  Mirror(r.addr & 2);
}
void WriteT262(uint32 A, uint8 V) {
  // Once flag is set the outer bank is locked until a reset or power-on. A write to exactly $8000
  // counts as data even before that, and the value of the locking write is dropped.
  if (r.flag || A == 0x8000) {
    r.data = V;
  } else {
    r.addr = A;
    r.flag = 1;
  }
  SyncT262();
}
void ResetT262() {
  r.flag = 0;
  r.addr = 0;
  r.data = 0;
  SyncT262();
}
void PowerT262() {
  setchr8(0);
  SetWriteHandler(0x8000, 0xFFFF, WriteT262);
  SetReadHandler(0x8000, 0xFFFF, CartBR);
  r.flag = 0;
  r.addr = 0;
  r.data = 0xFF;
  SyncT262();
}

// 70in1 and 70in1B: address bits, and a DIP value read in place of the low address bits.
SFORMAT State70in1[] = {StateRow("LB", r.large_bank),
                        StateRow("DPSW", r.dip),
                        StateRow("PRG", r.prg),
                        StateRow("CHR", r.chr),
                        StateRow("BM", r.mode),
                        StateRow("MIRR", r.mirr),
                        {}};
void Sync70in1() {
  const uint32 p = r.prg | r.large_bank;
  switch (r.mode) {
    case 0x00:
    case 0x10:
      setprg16(0x8000, p);
      setprg16(0xC000, r.large_bank | 7);
      break;
    case 0x20:
      setprg32(0x8000, p >> 1);
      break;
    default:
      setprg16(0x8000, p);
      setprg16(0xC000, p);
      break;
  }
  setmirror(r.mirr);
  // The large board keeps CHR bank 0 from Power70in1, because there the address bits that would
  // select CHR select the PRG group instead.
  if (!r.is_large) setchr8(r.chr);
}
void Write70in1(uint32 A, uint8 /*V*/) {
  if (A & 0x4000) {
    r.mode = A & 0x30;
    r.prg = A & 7;
  } else {
    r.mirr = (A & 0x20) ? 0 : 1;
    if (r.is_large) {
      r.large_bank = (A & 3) << 3;
    } else {
      r.chr = A & 7;
    }
  }
  Sync70in1();
}
// Mode 0x10 replaces the low four address bits with the DIP value: with dip 6, a read of $8ABC
// returns the byte at $8AB6.
uint8 Read70in1(uint32 A) { return r.mode == 0x10 ? CartBR((A & 0xFFF0) | r.dip) : CartBR(A); }
void Reset70in1() {
  r.mode = r.large_bank = 0;
  Sync70in1();
  r.dip = (r.dip + 1) & 0x0F;
}
void Power70in1() {
  setchr8(0);
  r.mode = r.large_bank = 0;
  Sync70in1();
  SetReadHandler(0x8000, 0xFFFF, Read70in1);
  SetWriteHandler(0x8000, 0xFFFF, Write70in1);
}

// BS-5: four 8 KiB PRG and four 2 KiB CHR registers; a reset-stepped DIP gates the PRG writes.
SFORMAT StateBS5[] = {StateBytes("PREG", r.reg_prg, 4),
                      StateBytes("CREG", r.reg_chr, 4),
                      StateRow("DIPS", r.dip),
                      {}};
void SyncBS5() {
  for (int i = 0; i < 4; i++) {
    setprg8(0x8000 + 0x2000 * i, r.reg_prg[i]);
    setchr2(0x800 * i, r.reg_chr[i]);
  }
  setmirror(MI_V);
}
void WriteBS5(uint32 A, uint8 /*V*/) {
  // Address bits 10-11 pick the register. A PRG write takes effect only if address bit dip + 4 is
  // set: with dip 2 that is bit 6, so $A843 puts 3 in reg_prg[2], while with dip 0 the same write
  // changes no register.
  const int i = (A >> 10) & 3;
  if ((A & 0xF000) == 0x8000) {
    r.reg_chr[i] = A & 0x1F;
  } else if ((A & 0xF000) == 0xA000 && (A & (1u << ((r.dip & 3) + 4)))) {
    r.reg_prg[i] = A & 0x0F;
  }
  SyncBS5();
}
void ResetBS5() {
  r.dip = (r.dip + 1) & 3;
  for (uint8& p : r.reg_prg) p = 0xFF;
  SyncBS5();
}
void PowerBS5() {
  r.dip = 0;
  for (uint8& p : r.reg_prg) p = 0xFF;
  SyncBS5();
  SetReadHandler(0x8000, 0xFFFF, CartBR);
  SetWriteHandler(0x8000, 0xFFFF, WriteBS5);
}

// NovelDiamond: the low byte of the address is the whole register.
SFORMAT StateNovel[] = {StateRow("L1", r.data), {}};
void SyncNovel() {
  setprg32(0x8000, r.data & 3);
  setchr8(r.data & 7);
}
void WriteNovel(uint32 A, uint8 /*V*/) {
  r.data = A & 0xFF;
  SyncNovel();
}
void PowerNovel() {
  SetWriteHandler(0x8000, 0xFFFF, WriteNovel);
  SetReadHandler(0x8000, 0xFFFF, CartBR);
  setprg32(0x8000, 0);
  setchr8(0);
}

// N625092: a command from writes to $8000-$BFFF and a bank from writes to $C000-$FFFF; the count
// of resets since the game was loaded selects the game that a write to $80F8 maps.
SFORMAT StateN625092[] = {
    StateRow("CMD", r.addr), StateRow("BANK", r.bank16), StateRow("RSTC", r.resets), {}};
// base is bits 2-7 of the command, ORed with the 3-bit bank. $8122 gives base 8 with bits 1 and 8
// set, so bank16 5 maps 0x0D below and a fixed 0x0F above. Without bit 8 an even and odd pair is
// mapped; without bit 1 one bank fills both windows.
void SyncN625092() {
  const uint16 cmd = r.addr;
  Mirror(cmd & 1);
  setchr8(0);
  const uint32 base = (cmd >> 2) & 0x3F;
  if (cmd & 2) {
    if (cmd & 0x100) {
      setprg16(0x8000, base | r.bank16);
      setprg16(0xC000, base | 7);
    } else {
      setprg16(0x8000, base | (r.bank16 & 6));
      setprg16(0xC000, base | (r.bank16 & 6) | 1);
    }
  } else {
    setprg16(0x8000, base | r.bank16);
    setprg16(0xC000, base | r.bank16);
  }
}
void WriteN625092Cmd(uint32 A, uint8 /*V*/) {
  r.addr = A;
  // This address maps the reset count itself as the bank, bypassing SyncN625092. The mapping holds
  // until SyncN625092 next runs, for example on a bank write.
  if (A == 0x80F8) {
    setprg16(0x8000, r.resets);
    setprg16(0xC000, r.resets);
  } else {
    SyncN625092();
  }
}
void WriteN625092Bank(uint32 A, uint8 /*V*/) {
  r.bank16 = A & 7;
  SyncN625092();
}
void ResetN625092() {
  r.addr = r.bank16 = 0;
  r.resets++;
  VEKU_printf("%04x\n", r.resets);
}
void PowerN625092() {
  r.addr = r.bank16 = 0;
  SyncN625092();
  SetReadHandler(0x8000, 0xFFFF, CartBR);
  SetWriteHandler(0x8000, 0xBFFF, WriteN625092Cmd);
  SetWriteHandler(0xC000, 0xFFFF, WriteN625092Bank);
}

struct Member {
  void (*power)();
  void (*reset)();
  void (*sync)();
  SFORMAT* state;
  uint32 work_ram_kib = 0;
};

void Install(CartInfo* info, const Member& m) {
  // Clears what an earlier game left in r. Values set before this line would be lost, so Init70in1
  // fills is_large and dip afterwards.
  r = {};
  InstallBoard(info, {.power = m.power,
                      .reset = m.reset,
                      .sync = m.sync,
                      .state = m.state,
                      .work_ram_kib = m.work_ram_kib});
}

void Init70in1(CartInfo* info, bool large) {
  Install(info, {Power70in1, Reset70in1, Sync70in1, State70in1});
  r.is_large = large ? 1 : 0;
  r.dip = large ? 6 : 13;
}

}  // namespace

void Mapper15_Init(CartInfo* info) { Install(info, {Power15, Reset15, Sync15, State15, 8}); }
void Mapper225_Init(CartInfo* info) { Install(info, {Power225, Reset225, Sync225, State225}); }
void Mapper228_Init(CartInfo* info) { Install(info, {Power228, Reset228, Sync228, State228}); }
void Mapper235_Init(CartInfo* info) { Install(info, {Power235, nullptr, Sync235, State235}); }
void Mapper234_Init(CartInfo* info) { Install(info, {Power234, Reset234, Sync234, State234}); }
void UNL8157_Init(CartInfo* info) { Install(info, {Power8157, Reset8157, Sync8157, State8157}); }
void BMCT262_Init(CartInfo* info) { Install(info, {PowerT262, ResetT262, SyncT262, StateT262}); }
void BMC70in1_Init(CartInfo* info) { Init70in1(info, false); }
void BMC70in1B_Init(CartInfo* info) { Init70in1(info, true); }
void BMCBS5_Init(CartInfo* info) { Install(info, {PowerBS5, ResetBS5, SyncBS5, StateBS5}); }
void Novel_Init(CartInfo* info) { Install(info, {PowerNovel, nullptr, SyncNovel, StateNovel}); }
void UNLN625092_Init(CartInfo* info) {
  Install(info, {PowerN625092, ResetN625092, SyncN625092, StateN625092});
}
