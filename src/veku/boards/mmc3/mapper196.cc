// Board 196: the MMC3's registers answer at scrambled addresses, and a $6000 register selects a
// 32 KiB PRG bank.
#include "veku/boards/mmc3/mmc3.h"

namespace {

uint8& E0 = EXPREGS[0];  // 32 KiB mode
uint8& E1 = EXPREGS[1];  // its bank

void M196PW(uint32 A, uint8 V) {
  if (E0) {
    setprg32(0x8000, E1);
  } else {
    setprg8(A, V);
  }
}

void M196Write(uint32 A, uint8 V) {
  const uint32 moved = (A & 0xFFFE) | (((A >> 2) | (A >> 3)) & 1);
  if (A < 0xC000) {
    MMC3_CMDWrite(moved | ((A >> 1) & 1), V);
  } else {
    MMC3_IRQWrite(moved, V);
  }
}

void M196PrgWrite(uint32 /*A*/, uint8 V) {
  E0 = 1;
  E1 = (V & 0x0F) | (V >> 4);
  FixMMC3PRG(MMC3_cmd);
}

void M196Power() {
  GenMMC3Power();
  E0 = E1 = 0;
  SetWriteHandler(0x6000, 0x6FFF, M196PrgWrite);
  SetWriteHandler(0x8000, 0xFFFF, M196Write);
}

}  // namespace

void Mapper196_Init(CartInfo* info) {
  GenMMC3_Init(info, 128, 128, 0, 0);
  pwrap = M196PW;
  info->powerFn = M196Power;
  MMC3_SaveExtra(2);
}
