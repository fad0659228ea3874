// SHERO: the high CHR bits per quarter of the pattern space, an 8 KiB CHR RAM mode and a
// solder-pad byte at $4100 that each console reset inverts.
#include "veku/boards/mmc3/mmc3.h"

namespace {

constexpr uint32 kChrRamSize = 8 * 1024;
uint8 tekker = 0;

SFORMAT StateRegs[] = {StateRow("DIPSW", tekker), {}};

uint8& E0 = EXPREGS[0];

void CW(uint32 A, uint8 V) {
  if (E0 & 0x40) {
    setchr8r(kWorkRamChip, 0);
  } else if (A < 0x0800) {
    setchr1(A, V | ((E0 & 8) << 5));
  } else if (A < 0x1000) {
    setchr1(A, V | ((E0 & 4) << 6));
  } else if (A < 0x1800) {
    setchr1(A, V | ((E0 & 1) << 8));
  } else {
    setchr1(A, V | ((E0 & 2) << 7));
  }
}

void Write(uint32 /*A*/, uint8 V) {
  E0 = V;
  FixMMC3CHR(MMC3_cmd);
}

uint8 Read(uint32 /*A*/) { return tekker; }

void Power() {
  GenMMC3Power();
  tekker = 0;
  SetWriteHandler(0x4100, 0x4100, Write);
  SetReadHandler(0x4100, 0x4100, Read);
}

void Reset() {
  MMC3RegReset();
  tekker = static_cast<uint8>(~tekker);
}

}  // namespace

void UNLSHeroes_Init(CartInfo* info) {
  GenMMC3_Init(info, 256, 512, 0, 0);
  tekker = 0;
  MMC3_AddChrRam(kChrRamSize);
  cwrap = CW;
  info->powerFn = Power;
  info->resetFn = Reset;
  MMC3_SaveExtra(4);
  AddExState(StateRegs, STATE_SIZE_LINK, 0, nullptr);
}
