// Small boards with one or two latch registers, selected by mapper number. Each is its registers,
// its power function (which installs the handlers) and one sync that maps them.
#include "veku/boards/board.h"

namespace {

constexpr uint32 k8Kib = 8 * 1024;
constexpr uint32 k16Kib = 16 * 1024;

uint8 ReadZero(uint32 /*A*/) { return 0; }
void Ignore(uint32 /*A*/, uint8 /*V*/) {}

// 132, 172 and 173: four bytes at $4100-$4103 and a command byte at $8000-$FFFF.
struct {
  uint8 reg[4];
  uint8 cmd;
  bool is172, is173;
} b132;
SFORMAT State132[] = {StateBytes("REGS", b132.reg, 4), StateRow("CMD", b132.cmd), {}};

// Bit 2 of reg[2] picks the 32 KiB PRG bank on all three boards. Only the CHR choice depends on
// the board.
void Sync132() {
  setprg32(0x8000, (b132.reg[2] >> 2) & 1);
  if (b132.is172) {
    // On 172 the CHR bank comes from cmd XOR reg[2], with two bits swapped: bit 5 becomes bank bit
    // 0 and bit 4 becomes bank bit 1. With reg[2] at 0, a command of $20 gives bank 1 and $10
    // gives bank 2.
    const uint8 x = b132.cmd ^ b132.reg[2];
    setchr8(((x >> 5) & 1) | ((x >> 3) & 2));
  } else {
    setchr8(b132.reg[2] & 3);
  }
}
uint8 Read132(uint32 /*A*/) { return (b132.reg[2] ^ b132.reg[1]) | (b132.is173 ? 0x01 : 0x40); }
// Only stores the byte. The banks move at the next write to $8000-$FFFF, which runs Sync132; on
// 132 and 173 that write's value plays no part in the mapping.
void Write132Low(uint32 A, uint8 V) { b132.reg[A & 3] = V; }
void Write132High(uint32 /*A*/, uint8 V) {
  b132.cmd = V;
  Sync132();
}
void Power132() {
  Sync132();
  SetReadHandler(0x8000, 0xFFFF, CartBR);
  SetReadHandler(0x4100, 0x4100, Read132);
  SetWriteHandler(0x4100, 0x4103, Write132Low);
  SetWriteHandler(0x8000, 0xFFFF, Write132High);
}
void Init132(CartInfo* info, bool is172, bool is173) {
  // The flags must be set after this clear, which would wipe them. They are not in State132, so
  // this is the only place that sets them.
  b132 = {};
  b132.is172 = is172;
  b132.is173 = is173;
  InstallBoard(info, {.power = Power132, .sync = Sync132, .state = State132});
}

// 99: the bank follows the controller strobe written to $4016, which still reaches the pads.
uint8 latch99;
writefunc old4016 = nullptr;
SFORMAT State99[] = {StateRow("LATC", latch99), {}};
void Sync99() {
  setchr8((latch99 >> 2) & 1);
  setprg32(0x8000, 0);
  // Has to follow setprg32, because it replaces just the first 8 KiB of that window. Writing $04
  // puts 8 KiB bank 4 at $8000 and CHR bank 1 in place, while $A000-$FFFF keeps banks 1 to 3.
  setprg8(0x8000, latch99 & 4);
}
void Write99(uint32 A, uint8 V) {
  latch99 = V;
  Sync99();
  old4016(A, V);
}
void Power99() {
  latch99 = 0;
  Sync99();
  // Taken before Write99 is installed. In the other order old4016 would be Write99 itself, and a
  // strobe write would call itself without end.
  old4016 = GetWriteHandler(0x4016);
  SetWriteHandler(0x4016, 0x4016, Write99);
  SetReadHandler(0x8000, 0xFFFF, CartBR);
}

// The boards below have one register byte.
uint8 reg;
// The three tables describe the same byte and differ only in its row name, so the table a board
// passes decides the name its state carries.
SFORMAT StateReg[] = {StateRow("REG", reg), {}};
SFORMAT StateRegs[] = {StateRow("REGS", reg), {}};
SFORMAT StateLatc[] = {StateRow("LATC", reg), {}};

void Sync108() {
  setprg8(0x6000, reg);
  setprg32(0x8000, kLastBank);
  setchr8(0);
}
// Stores before syncing, because the sync functions take no argument and read the bank from reg.
void WriteRegSync(void (*sync)(), uint8 V) {
  reg = V;
  sync();
}
void Write108(uint32 /*A*/, uint8 V) { WriteRegSync(Sync108, V); }
void Power108() {
  Sync108();
  SetReadHandler(0x6000, 0xFFFF, CartBR);
  SetWriteHandler(0x8000, 0x8FFF, Write108);
  SetWriteHandler(0xF000, 0xFFFF, Write108);
}

void Sync120() {
  setprg8(0x6000, reg);
  setprg32(0x8000, 2);
  setchr8(0);
}
void Write120(uint32 A, uint8 V) {
  // The handler covers $4100-$5FFF, but only $41FF changes the register. The mask limits the bank
  // at $6000 to 0-7.
  if (A == 0x41FF) WriteRegSync(Sync120, V & 7);
}
void Power120() {
  reg = 0;
  Sync120();
  SetReadHandler(0x6000, 0xFFFF, CartBR);
  SetWriteHandler(0x4100, 0x5FFF, Write120);
}

// 168: 64 KiB of CHR RAM of its own.
constexpr uint32 kChrRam168 = 64 * 1024;
uint8* chr_ram = nullptr;
// Chip 0x10 is chr_ram, as registered by Mapper168_Init. The lower 4 KiB stays on bank 0 and the
// upper can show any of the 16 banks. A register of $83 selects CHR bank 3 and PRG bank 2.
void Sync168() {
  setchr4r(0x10, 0x0000, 0);
  setchr4r(0x10, 0x1000, reg & 0x0F);
  setprg16(0x8000, reg >> 6);
  setprg16(0xC000, kLastBank);
}
void Write168(uint32 A, uint8 V) {
  if (A == 0xB000) WriteRegSync(Sync168, V);
}
void Power168() {
  reg = 0;
  Sync168();
  SetWriteHandler(0x4020, 0x7FFF, Ignore);
  SetWriteHandler(0xB000, 0xB000, Write168);
  SetWriteHandler(0xF000, 0xF000, Ignore);
  SetWriteHandler(0xF080, 0xF080, Ignore);
  SetReadHandler(0x8000, 0xFFFF, CartBR);
}
void CloseChrRam() {
  VEKU_gfree(chr_ram);
  chr_ram = nullptr;
}

// 170: one protection bit, read back in bit 7 at $7001 and $7777.
void Sync170() {
  setprg16(0x8000, 0);
  setprg16(0xC000, kLastBank);
  setchr8(0);
}
// Moves bit 6 of the value to bit 7, so $40 is kept as $80. Read170 ORs reg in directly and relies
// on the other bits being zero. Nothing mapped depends on it, so no sync follows.
void Write170(uint32 /*A*/, uint8 V) { reg = (V << 1) & 0x80; }
uint8 Read170(uint32 /*A*/) { return (X.dataBus & 0x7F) | reg; }
void Power170() {
  Sync170();
  SetWriteHandler(0x6502, 0x6502, Write170);
  SetWriteHandler(0x7000, 0x7000, Write170);
  SetReadHandler(0x7001, 0x7001, Read170);
  SetReadHandler(0x7777, 0x7777, Read170);
  SetReadHandler(0x8000, 0xFFFF, CartBR);
}

// Bits 0-4 select the 32 KiB PRG bank and bit 5 the mirroring: $25 gives bank 5 with horizontal
// mirroring.
void Sync177() {
  setchr8(0);
  setprg8r(kWorkRamChip, 0x6000, 0);
  setprg32(0x8000, reg & 0x1F);
  setmirror(reg & 0x20 ? MI_H : MI_V);
}
void Write177(uint32 /*A*/, uint8 V) { WriteRegSync(Sync177, V); }
void Power177() {
  reg = 0;
  Sync177();
  SetReadHandler(0x6000, 0x7FFF, CartBR);
  SetWriteHandler(0x6000, 0x7FFF, CartBW);
  SetReadHandler(0x8000, 0xFFFF, CartBR);
  SetWriteHandler(0x8000, 0xFFFF, Write177);
}

// 181 and 185: the data register decides whether the CHR ROM or a block of $FF is shown.
uint8* blank_chr = nullptr;
bool is181 = false;
SFORMAT StateDreg[] = {StateRow("DREG", reg), {}};
void Sync185() {
  // 181 shows the ROM while bit 0 is clear. 185 needs at least one of the low two bits set and
  // excludes $13, so $21 shows the ROM while $20 and $13 show the blank block. After power-on,
  // with reg at 0, 181 starts on the ROM and 185 on the blank block.
  const bool rom = is181 ? (reg & 1) == 0 : (reg & 3) != 0 && reg != 0x13;
  if (rom) {
    setchr8(0);
  } else {
    setchr8r(0x10, 0);
  }
}
void Write185(uint32 /*A*/, uint8 V) { WriteRegSync(Sync185, V); }
void Power185() {
  reg = 0;
  Sync185();
  // PRG does not depend on the register, so it is mapped once here and Sync185 handles only CHR.
  setprg16(0x8000, 0);
  setprg16(0xC000, kLastBank);
  SetWriteHandler(0x8000, 0xFFFF, Write185);
  SetReadHandler(0x8000, 0xFFFF, CartBR);
}
void CloseBlankChr() {
  VEKU_gfree(blank_chr);
  blank_chr = nullptr;
}
void Init185(CartInfo* info, bool flag181) {
  is181 = flag181;
  reg = 0;
  blank_chr = static_cast<uint8*>(VEKU_gmalloc(k8Kib));
  for (uint32 i = 0; i < k8Kib; i++) blank_chr[i] = 0xFF;
  SetupCartCHRMapping(0x10, blank_chr, k8Kib, 0);
  InstallBoard(info,
               {.power = Power185, .close = CloseBlankChr, .sync = Sync185, .state = StateDreg});
}

// 188: a register of 16 KiB at $8000 and a constant answer at $6000-$7FFF.
void Sync188() {
  if (reg != 0) {
    // Bit 4 chooses the half: $12 selects bank 2, while $02 selects bank 10.
    setprg16(0x8000, reg & 0x10 ? reg & 7 : (reg & 7) | 8);
  } else {
    // A zero register selects a bank by PRG size: 128 KiB is 8 units and gives bank 7, 256 KiB is
    // 16 units and gives bank 8.
    const uint32 units = PRGsize[0] / k16Kib;
    setprg16(0x8000, (units >> 4) + 7);
  }
}
uint8 Read188(uint32 /*A*/) { return 3; }
void Write188(uint32 /*A*/, uint8 V) { WriteRegSync(Sync188, V); }
void Power188() {
  reg = 0;
  Sync188();
  setchr8(0);
  setprg16(0xC000, 7);
  SetReadHandler(0x6000, 0x7FFF, Read188);
  SetReadHandler(0x8000, 0xFFFF, CartBR);
  SetWriteHandler(0x8000, 0xFFFF, Write188);
}

// 216 and 244: a PRG and a CHR register.
struct {
  uint8 prg, chr;
} pc;
SFORMAT StatePc[] = {StateRow("PREG", pc.prg), StateRow("CREG", pc.chr), {}};
void SyncPc() {
  setprg32(0x8000, pc.prg);
  setchr8(pc.chr);
}
// The address carries both registers and the value is ignored. A write to $800B sets PRG bank 1
// and CHR bank 5.
void Write216(uint32 A, uint8 /*V*/) {
  pc.prg = A & 1;
  pc.chr = (A >> 1) & 7;
  SyncPc();
}
void Power216() {
  pc = {};
  SyncPc();
  SetWriteHandler(0x8000, 0xFFFF, Write216);
  SetReadHandler(0x5000, 0x5000, ReadZero);
  SetWriteHandler(0x5000, 0x5000, Ignore);
  SetReadHandler(0x8000, 0xFFFF, CartBR);
}

// Both tables are indexed by scramble row, then requested bank. The masks in Write244 match their
// dimensions, so no value can index outside them.
constexpr uint8 kChrPerm[8][8] = {{0, 1, 2, 3, 4, 5, 6, 7}, {0, 2, 1, 3, 4, 6, 5, 7},
                                  {0, 1, 4, 5, 2, 3, 6, 7}, {0, 4, 1, 5, 2, 6, 3, 7},
                                  {0, 4, 2, 6, 1, 5, 3, 7}, {0, 2, 4, 6, 1, 3, 5, 7},
                                  {7, 6, 5, 4, 3, 2, 1, 0}, {7, 6, 5, 4, 3, 2, 1, 0}};
constexpr uint8 kPrgPerm[4][4] = {{0, 1, 2, 3}, {3, 2, 1, 0}, {0, 2, 1, 3}, {3, 1, 2, 0}};
void Write244(uint32 /*A*/, uint8 V) {
  // Bit 3 says which register the write sets; the other keeps its bank. $19 reads CHR row 1,
  // column 1 and gives bank 2; $12 reads PRG row 1, column 2 and gives bank 1.
  if (V & 8) {
    pc.chr = kChrPerm[(V >> 4) & 7][V & 7];
  } else {
    pc.prg = kPrgPerm[(V >> 4) & 3][V & 3];
  }
  SyncPc();
}
void Power244() {
  pc = {};
  SyncPc();
  SetWriteHandler(0x8000, 0xFFFF, Write244);
  SetReadHandler(0x8000, 0xFFFF, CartBR);
}

void Install(CartInfo* info, void (*power)(), void (*sync)(), SFORMAT* state, uint32 ram = 0) {
  // These boards share reg, so it is cleared here to keep a previous board's value out. Power108
  // and Power170 do not clear it themselves.
  reg = 0;
  InstallBoard(info, {.power = power, .sync = sync, .state = state, .work_ram_kib = ram});
}

}  // namespace

void UNL22211_Init(CartInfo* info) { Init132(info, false, false); }
void Mapper172_Init(CartInfo* info) { Init132(info, true, false); }
void Mapper173_Init(CartInfo* info) { Init132(info, false, true); }
void Mapper99_Init(CartInfo* info) { Install(info, Power99, Sync99, State99); }
void Mapper108_Init(CartInfo* info) { Install(info, Power108, Sync108, StateReg); }
void Mapper120_Init(CartInfo* info) { Install(info, Power120, Sync120, StateReg); }
void Mapper168_Init(CartInfo* info) {
  chr_ram = static_cast<uint8*>(VEKU_gmalloc(kChrRam168));
  SetupCartCHRMapping(0x10, chr_ram, kChrRam168, 1);
  // The CHR RAM contents go into the state because the game can change them. The blank block of
  // 181 and 185 is constant and is rebuilt by Init185 instead.
  AddExState(chr_ram, kChrRam168, 0, "CRAM");
  reg = 0;
  InstallBoard(info,
               {.power = Power168, .close = CloseChrRam, .sync = Sync168, .state = StateRegs});
}
void Mapper170_Init(CartInfo* info) { Install(info, Power170, Sync170, StateRegs); }
void Mapper177_Init(CartInfo* info) { Install(info, Power177, Sync177, StateReg, 8); }
void Mapper185_Init(CartInfo* info) { Init185(info, false); }
void Mapper181_Init(CartInfo* info) { Init185(info, true); }
void Mapper188_Init(CartInfo* info) { Install(info, Power188, Sync188, StateLatc); }
void Mapper216_Init(CartInfo* info) {
  pc = {};
  InstallBoard(info, {.power = Power216, .sync = SyncPc, .state = StatePc});
}
void Mapper244_Init(CartInfo* info) {
  pc = {};
  InstallBoard(info, {.power = Power244, .sync = SyncPc, .state = StatePc});
}
