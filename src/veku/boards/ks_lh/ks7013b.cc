// KS7013B: a 16 KiB bank register at $6000 and the mirroring at $8000-$FFFF.
#include "veku/boards/ks_lh/ks_lh.h"

namespace {

// Latches a 16 KiB bank from writes below the ROM and a mirroring bit from writes to the ROM,
// remapping after each; the address within either range does not matter. $C000 stays on the last
// bank.
uint8 reg = 0;
uint8 mirr = 0;
SFORMAT StateRegs[] = {{&reg, 1, "REGS"}, {&mirr, 1, "MIRR"}, {nullptr, 0, nullptr}};

void Sync() {
  setprg16(0x8000, reg);
  setprg16(0xC000, kLastBank);
  setmirror(mirr);
  setchr8(0);
}

void WriteBank(uint32 /*A*/, uint8 V) {
  reg = V;
  Sync();
}
void WriteMirroring(uint32 /*A*/, uint8 V) {
  mirr = ~V & 1;
  Sync();
}

void Reset() {
  // Reset returns to bank 0 but keeps the mirroring, which Power clears too.
  reg = 0;
  Sync();
}

void Power() {
  reg = mirr = 0;
  Sync();
  SetWriteHandler(0x6000, 0x7FFF, WriteBank);
  SetReadHandler(0x8000, 0xFFFF, CartBR);
  SetWriteHandler(0x8000, 0xFFFF, WriteMirroring);
}

}  // namespace

void UNLKS7013B_Init(CartInfo* info) {
  InstallKsBoard(info, {.power = Power, .reset = Reset, .sync = Sync, .state = StateRegs});
}
