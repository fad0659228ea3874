// 411120-C: a multicart whose outer bank comes from the address of a $6000-$7FFF write; each
// console reset toggles whether bit 2 of it also selects the 32 KiB mode.
#include "veku/boards/mmc3/mmc3.h"

namespace {

uint8 reset_flag = 0;

SFORMAT StateRegs[] = {StateRow("RSTF", reset_flag), {}};

uint8& E0 = EXPREGS[0];

void PW(uint32 A, uint8 V) {
  if (E0 & (reset_flag | 8)) {
    setprg32(0x8000, ((E0 >> 4) & 3) | 0x0C);
  } else {
    setprg8(A, (V & 0x0F) | ((E0 & 3) << 4));
  }
}

void CW(uint32 A, uint8 V) { setchr1(A, V | ((E0 & 3) << 7)); }

void Write(uint32 A, uint8 /*V*/) {
  E0 = A & 0xFF;
  FixMMC3PRG(MMC3_cmd);
  FixMMC3CHR(MMC3_cmd);
}

void Power() {
  E0 = 0;
  GenMMC3Power();
  SetWriteHandler(0x6000, 0x7FFF, Write);
}

void Reset() {
  E0 = 0;
  reset_flag ^= 4;
  MMC3RegReset();
}

}  // namespace

void BMC411120C_Init(CartInfo* info) {
  GenMMC3_Init(info, 128, 128, 8, 0);
  reset_flag = 0;
  pwrap = PW;
  cwrap = CW;
  info->powerFn = Power;
  info->resetFn = Reset;
  MMC3_SaveExtra(1);
  AddExState(StateRegs, STATE_SIZE_LINK, 0, nullptr);
}
