// Mapper 96: a 32 KiB bank and an outer CHR bit from CPU writes; the inner 4 KiB CHR bank at
// $0000 follows the name table the picture unit last fetched from.
#include "veku/boards/board.h"

namespace {

uint8 reg = 0;
uint8 ppulatch = 0;
SFORMAT StateRegs[] = {{&reg, 1, "REG"}, {&ppulatch, 1, "PPUL"}, {nullptr, 0, nullptr}};

void Sync() {
  setmirror(MI_0);
  setprg32(0x8000, reg & 3);
  setchr4(0x0000, (reg & 4) | ppulatch);
  setchr4(0x1000, (reg & 4) | 3);
}

void Write(uint32 /*A*/, uint8 V) {
  reg = V;
  Sync();
}

void Hook(uint32 A) {
  if ((A & 0x3000) == 0x2000) {
    ppulatch = (A >> 8) & 3;
    Sync();
  }
}

void Power() {
  reg = ppulatch = 0;
  Sync();
  SetReadHandler(0x8000, 0xFFFF, CartBR);
  SetWriteHandler(0x8000, 0xFFFF, Write);
}

}  // namespace

void Mapper96_Init(CartInfo* info) {
  InstallBoard(info, {.power = Power, .sync = Sync, .state = StateRegs});
  PPU_hook = Hook;
}
