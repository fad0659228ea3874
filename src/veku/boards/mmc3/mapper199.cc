// Board 199: four more bank registers behind command bit 3, fixed PRG banks of its own, and CHR
// RAM for the banks below 8.
#include "veku/boards/mmc3/mmc3.h"

namespace {

constexpr uint32 kChrRamSize = 8 * 1024;

int ChipOf(uint32 bank) { return bank < 8 ? kWorkRamChip : 0; }

void PW(uint32 A, uint8 V) {
  setprg8(A, V);
  setprg8(0xC000, EXPREGS[0]);
  setprg8(0xE000, EXPREGS[1]);
}

void CW(uint32 A, uint8 V) {
  setchr1r(ChipOf(V), A, V);
  const uint8 banks[4] = {DRegBuf[0], EXPREGS[2], DRegBuf[1], EXPREGS[3]};
  for (uint32 i = 0; i < 4; ++i) setchr1r(ChipOf(banks[i]), i * 0x400, banks[i]);
}

void MW(uint8 V) {
  A000B = V;
  static constexpr int kModes[4] = {MI_V, MI_H, MI_0, MI_1};
  setmirror(kModes[V & 3]);
}

void Write(uint32 A, uint8 V) {
  if (A == 0x8001 && (MMC3_cmd & 8)) {
    EXPREGS[MMC3_cmd & 3] = V;
    FixMMC3PRG(MMC3_cmd);
    FixMMC3CHR(MMC3_cmd);
  } else if (A < 0xC000) {
    MMC3_CMDWrite(A, V);
  } else {
    MMC3_IRQWrite(A, V);
  }
}

void Power() {
  EXPREGS[0] = 0xFE;
  EXPREGS[1] = 0xFF;
  EXPREGS[2] = 1;
  EXPREGS[3] = 3;
  GenMMC3Power();
  SetWriteHandler(0x8000, 0xFFFF, Write);
}

}  // namespace

void Mapper199_Init(CartInfo* info) {
  GenMMC3_Init(info, 512, 256, 8, info->hasBattery);
  MMC3_AddChrRam(kChrRamSize);
  pwrap = PW;
  cwrap = CW;
  mwrap = MW;
  info->powerFn = Power;
  MMC3_SaveExtra(4);
}
