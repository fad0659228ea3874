// H2288: permuted MMC3 commands and a 16/32 KiB PRG mode register at $5800.
#include "veku/boards/mmc3/mmc3.h"

namespace {

uint8& E0 = EXPREGS[0];

void PW(uint32 A, uint8 V) {
  if (E0 & 0x40) {
    // Bits 0 and 2 stay in place, bit 3 moves to bit 1 and bit 5 to bit 3; bit 1 picks the size
    // instead. E0 = 0x6D maps 16 KiB bank 15 twice, and 0x6F maps 32 KiB bank 7.
    const uint32 bank = ((E0 & 8) >> 2) | ((E0 & 0x20) >> 2) | (E0 & 5);
    if (E0 & 2) {
      setprg32(0x8000, bank >> 1);
    } else {
      setprg16(0x8000, bank);
      setprg16(0xC000, bank);
    }
  } else {
    setprg8(A, V & 0x3F);
  }
}

void ExWrite(uint32 A, uint8 V) {
  // Within the handler's range only $5800-$5FFF responds, and A0 picks the register.
  if (!(A & 0x800)) return;
  EXPREGS[A & 1] = V;
  FixMMC3PRG(MMC3_cmd);
}

void Write(uint32 A, uint8 V) {
  if (A & 1) {
    MMC3_CMDWrite(0x8001, V);
  } else {
    // The mode bits 6-7 pass unchanged and only the register index is permuted.
    MMC3_CMDWrite(0x8000, (V & 0xC0) | m114_perm[V & 7]);
  }
}

void Power() {
  EXPREGS[0] = EXPREGS[1] = 0;
  GenMMC3Power();
  SetReadHandler(0x8000, 0xFFFF, CartBR);
  SetWriteHandler(0x5000, 0x5FFF, ExWrite);
  SetWriteHandler(0x8000, 0x9FFF, Write);
}

}  // namespace

void UNLH2288_Init(CartInfo* info) {
  GenMMC3_Init(info, 256, 256, 0, 0);
  pwrap = PW;
  info->powerFn = Power;
  MMC3_SaveExtra(2);
}
