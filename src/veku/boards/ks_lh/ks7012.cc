// KS7012: a 32 KiB bank switched by writes to two exact addresses, and work RAM at $6000.
#include "veku/boards/ks_lh/ks_lh.h"

namespace {

// Swaps one 32 KiB program bank by address alone: a write to either trigger address picks the bank
// whatever the data byte, and writes elsewhere in ROM space do nothing. Power goes through Reset,
// so both start from the same bank.
uint8 reg = 0;
SFORMAT StateRegs[] = {{&reg, 1, "REGS"}, {nullptr, 0, nullptr}};

void Sync() {
  setprg8r(kWorkRamChip, 0x6000, 0);
  setprg32(0x8000, reg & 1);
  setchr8(0);
}

void Write(uint32 A, uint8 /*V*/) {
  if (A == 0xE0A0) {
    reg = 0;
    Sync();
  } else if (A == 0xEE36) {
    reg = 1;
    Sync();
  }
}

void Reset() {
  // Only bit 0 reaches the mapping, so $FF starts the game in bank 1.
  reg = 0xFF;
  Sync();
}

void Power() {
  Reset();
  SetReadHandler(0x6000, 0x7FFF, CartBR);
  SetWriteHandler(0x6000, 0x7FFF, CartBW);
  SetReadHandler(0x8000, 0xFFFF, CartBR);
  SetWriteHandler(0x8000, 0xFFFF, Write);
}

}  // namespace

void UNLKS7012_Init(CartInfo* info) {
  InstallKsBoard(info, {.power = Power,
                        .reset = Reset,
                        .sync = Sync,
                        .state = StateRegs,
                        .work_ram_kib = kKsWorkRamKib});
}
