// 830118C: an outer bank register at $6800-$68FF; outer bank 3 has a PRG layout of its own.
#include "veku/boards/mmc3/mmc3.h"

namespace {

uint8& E0 = EXPREGS[0];

void PW(uint32 A, uint8 V) {
  if ((E0 & 0x0C) != 0x0C) {
    setprg8(A, (V & 0x0F) | ((E0 & 0x0C) << 2));
  } else if (A == 0x8000 || A == 0xA000) {
    setprg8(A, (V & 0x0F) | 0x30);
    setprg8(A + 0x4000, (V & 0x0D) | 0x32);
  }
}

void CW(uint32 A, uint8 V) { setchr1(A, (V & 0x7F) | ((E0 & 0x0C) << 5)); }

void Write(uint32 /*A*/, uint8 V) {
  E0 = V;
  FixMMC3PRG(MMC3_cmd);
  FixMMC3CHR(MMC3_cmd);
}

void Power() {
  E0 = 0;
  GenMMC3Power();
  SetWriteHandler(0x6800, 0x68FF, Write);
}

void Reset() {
  E0 = 0;
  MMC3RegReset();
}

}  // namespace

void BMC830118C_Init(CartInfo* info) {
  GenMMC3_Init(info, 128, 128, 8, 0);
  pwrap = PW;
  cwrap = CW;
  info->powerFn = Power;
  info->resetFn = Reset;
  MMC3_SaveExtra(1);
}
