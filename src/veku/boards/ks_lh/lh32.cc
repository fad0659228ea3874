// LH32: an 8 KiB window at $6000 set by a write to $6000, and work RAM at $C000.
#include "veku/boards/ks_lh/ks_lh.h"

namespace {

uint8 reg = 0;
SFORMAT StateRegs[] = {{&reg, 1, "REG"}, {nullptr, 0, nullptr}};

void Sync() {
  setprg8(0x6000, reg);
  setprg8(0x8000, ~uint32{3});
  setprg8(0xA000, ~uint32{2});
  setprg8r(kWorkRamChip, 0xC000, 0);
  setprg8(0xE000, kLastBank);
  setchr8(0);
}

void Write(uint32 /*A*/, uint8 V) {
  reg = V;
  Sync();
}

void Power() {
  Sync();
  SetReadHandler(0x6000, 0xFFFF, CartBR);
  SetWriteHandler(0xC000, 0xDFFF, CartBW);
  SetWriteHandler(0x6000, 0x6000, Write);
}

}  // namespace

void LH32_Init(CartInfo* info) {
  InstallKsBoard(info,
                 {.power = Power, .sync = Sync, .state = StateRegs, .work_ram_kib = kKsWorkRamKib});
}
