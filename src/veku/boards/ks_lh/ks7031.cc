// KS7031: four 2 KiB windows at $6000-$7FFF, and the last 32 KiB of ROM above in reverse order.
#include "veku/boards/ks_lh/ks_lh.h"

namespace {

uint8 reg[4];
SFORMAT StateRegs[] = {{reg, 4, "REGS"}, {nullptr, 0, nullptr}};

void Sync() {
  for (uint32 i = 0; i < 4; ++i) setprg2(0x6000 + 0x800 * i, reg[i]);
  for (uint32 i = 0; i < 16; ++i) setprg2(0x8000 + 0x800 * i, 15 - i);
  setchr8(0);
}

void Write(uint32 A, uint8 V) {
  reg[(A >> 11) & 3] = V;
  Sync();
}

void Power() {
  Sync();
  SetReadHandler(0x6000, 0xFFFF, CartBR);
  SetWriteHandler(0x8000, 0xFFFF, Write);
}

}  // namespace

void UNLKS7031_Init(CartInfo* info) {
  InstallKsBoard(info, {.power = Power, .sync = Sync, .state = StateRegs});
}
