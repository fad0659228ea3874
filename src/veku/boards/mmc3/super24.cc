// Super24in1SC03: outer banks that reach into several PRG and CHR chips, and an 8 KiB CHR RAM
// mode.
#include "veku/boards/mmc3/mmc3.h"

namespace {

constexpr uint32 kChrRamSize = 8 * 1024;
constexpr uint8 masko8[8] = {63, 31, 15, 1, 3, 0, 0, 0};

uint8& E0 = EXPREGS[0];  // bits 0-2 PRG size, bit 5 CHR RAM
uint8& E1 = EXPREGS[1];  // PRG outer bank
uint8& E2 = EXPREGS[2];  // CHR outer bank

SFORMAT StateRegs[] = {StateBytes("BIG2", EXPREGS, 3), {}};

// A chip the image lacks leaves its windows unmapped.
void PW(uint32 A, uint8 V) {
  const uint32 bank = (V & masko8[E0 & 7]) | (E1 << 1);
  setprg8r(static_cast<int>(bank >> 6), A, bank);
}

void CW(uint32 A, uint8 V) {
  if (E0 & 0x20) {
    setchr1r(kWorkRamChip, A, V);
  } else {
    const uint32 bank = V | (E2 << 3);
    setchr1r(static_cast<int>(bank >> 9), A, bank);
  }
}

void Write(uint32 A, uint8 V) {
  switch (A) {
    case 0x5FF0:
      E0 = V;
      FixMMC3PRG(MMC3_cmd);
      FixMMC3CHR(MMC3_cmd);
      break;
    case 0x5FF1:
      E1 = V;
      FixMMC3PRG(MMC3_cmd);
      break;
    case 0x5FF2:
      E2 = V;
      FixMMC3CHR(MMC3_cmd);
      break;
    default:
      break;
  }
}

void SetOuter() {
  E0 = 0x24;
  E1 = 0x9F;
  E2 = 0;
}

void Power() {
  SetOuter();
  GenMMC3Power();
  SetWriteHandler(0x5000, 0x7FFF, Write);
  SetReadHandler(0x8000, 0xFFFF, CartBR);
}

void Reset() {
  SetOuter();
  MMC3RegReset();
}

}  // namespace

void Super24_Init(CartInfo* info) {
  GenMMC3_Init(info, 128, 256, 0, 0);
  MMC3_AddChrRam(kChrRamSize);
  pwrap = PW;
  cwrap = CW;
  info->powerFn = Power;
  info->resetFn = Reset;
  AddExState(StateRegs, STATE_SIZE_LINK, 0, nullptr);
}
