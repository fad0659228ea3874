// DANCE2000: a PRG register with a 16/32 KiB mode, a register that can hide the ROM behind open
// bus, and the CHR half at $0000 switched below line 174.
#include "veku/boards/board.h"

namespace {

constexpr uint32 kWorkRamKib = 8;

uint8 prg = 0;
uint8 mirr = 0;
uint8 prgmode = 0;
SFORMAT StateRegs[] = {
    {&prg, 1, "REGS"}, {&mirr, 1, "MIRR"}, {&prgmode, 1, "PMOD"}, {nullptr, 0, nullptr}};

void Sync() {
  setmirror(mirr);
  setprg8r(kWorkRamChip, 0x6000, 0);
  setchr8(0);
  if (prgmode) {
    setprg32(0x8000, prg & 7);
  } else {
    setprg16(0x8000, prg & 0x0F);
    setprg16(0xC000, 0);
  }
}

void Write(uint32 A, uint8 V) {
  if (A == 0x5000) {
    prg = V;
    Sync();
  } else if (A == 0x5200) {
    mirr = ~V & 1;
    prgmode = V & 4;
    Sync();
  }
}

uint8 Read(uint32 A) { return prg & 0x40 ? X.dataBus : CartBR(A); }

void LineHook() { setchr4(0x0000, scanline > 174 ? 1 : 0); }

void Power() {
  prgmode = prg = 0;
  Sync();
  SetReadHandler(0x6000, 0x7FFF, CartBR);
  SetWriteHandler(0x6000, 0x7FFF, CartBW);
  SetReadHandler(0x8000, 0xFFFF, Read);
  SetWriteHandler(0x4020, 0x5FFF, Write);
}

}  // namespace

void UNLD2000_Init(CartInfo* info) {
  mirr = 0;
  const int battery = info->hasBattery;  // this board's work RAM is never battery RAM
  info->hasBattery = 0;
  InstallBoard(info,
               {.power = Power, .sync = Sync, .state = StateRegs, .work_ram_kib = kWorkRamKib});
  info->hasBattery = battery;
  GameHBIRQHook = LineHook;
}
