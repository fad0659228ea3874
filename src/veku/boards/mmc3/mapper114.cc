// Board 114: the MMC3's register addresses are swapped and its command index permuted; a
// register at $5000-$7FFF selects a 16 KiB PRG mode.
#include "veku/boards/mmc3/mmc3.h"

namespace {

uint8 cmdin = 0;  // a command was written; the next $C000 write is its data

SFORMAT StateRegs[] = {StateRow("CMDI", cmdin), {}};

void M114PW(uint32 A, uint8 V) {
  if (EXPREGS[0] & 0x80) {
    setprg16(0x8000, EXPREGS[0] & 0x0F);
    setprg16(0xC000, EXPREGS[0] & 0x0F);
  } else {
    setprg8(A, V & 0x3F);
  }
}

void M114Write(uint32 A, uint8 V) {
  switch (A & 0xE001) {
    case 0x8001:
      MMC3_CMDWrite(0xA000, V);
      break;
    case 0xA000:
      MMC3_CMDWrite(0x8000, (V & 0xC0) | m114_perm[V & 7]);
      cmdin = 1;
      break;
    case 0xC000:
      if (cmdin) {
        MMC3_CMDWrite(0x8001, V);
        cmdin = 0;
      }
      break;
    case 0xA001:
      IRQLatch = V;
      break;
    case 0xC001:
      IRQReload = 1;
      break;
    case 0xE000:
      X6502_IRQEnd(IRQ_CART);
      IRQa = 0;
      break;
    case 0xE001:
      IRQa = 1;
      break;
    default:  // $8000 does nothing
      break;
  }
}

void M114ExWrite(uint32 /*A*/, uint8 V) {
  EXPREGS[0] = V;
  FixMMC3PRG(MMC3_cmd);
}

void M114Power() {
  GenMMC3Power();
  SetWriteHandler(0x8000, 0xFFFF, M114Write);
  SetWriteHandler(0x5000, 0x7FFF, M114ExWrite);
}

void M114Reset() {
  EXPREGS[0] = 0;
  MMC3RegReset();
}

}  // namespace

void Mapper114_Init(CartInfo* info) {
  GenMMC3_Init(info, 256, 256, 0, 0);
  isRevB = 0;
  cmdin = 0;
  pwrap = M114PW;
  info->powerFn = M114Power;
  info->resetFn = M114Reset;
  MMC3_SaveExtra(1);
  AddExState(StateRegs, STATE_SIZE_LINK, 0, nullptr);
}
