// SA-9602B: a PRG chip select in the bank registers, and CHR RAM that keeps its contents on a
// battery.
#include <algorithm>

#include "veku/boards/mmc3/mmc3.h"

namespace {

constexpr uint32 kBatteryChrRam = 32 * 1024;

uint8& E0 = EXPREGS[0];  // last command
uint8& E1 = EXPREGS[1];  // PRG chip

// A chip the image lacks leaves its window unmapped.
void PW(uint32 A, uint8 V) {
  setprg8r(E1, A, V & 0x3F);
  setprg8r(0, (MMC3_cmd & 0x40) ? 0x8000 : 0xC000, 0xFE);
  setprg8r(0, 0xE000, 0xFF);
}

void Write(uint32 A, uint8 V) {
  switch (A & 0xE001) {
    case 0x8000:
      E0 = V;
      break;
    case 0x8001:
      if ((E0 & 7) < 6) {
        E1 = V >> 6;
        FixMMC3PRG(MMC3_cmd);
      }
      break;
    default:
      break;
  }
  MMC3_CMDWrite(A, V);
}

void Power() {
  E0 = E1 = 0;
  GenMMC3Power();
  SetReadHandler(0x8000, 0xFFFF, CartBR);
  SetWriteHandler(0x8000, 0xBFFF, Write);
}

}  // namespace

void SA9602B_Init(CartInfo* info) {
  GenMMC3_Init(info, 512, 0, 0, 0);
  pwrap = PW;
  info->powerFn = Power;
  MMC3_SaveExtra(2);
  // The loader's CHR RAM is the battery block; never more of it than the loader allocated.
  if (UNIFchrrama && CHRptr[0] == UNIFchrrama) {
    mmc3opts |= 2;
    info->saveBlocks[0] = UNIFchrrama;
    info->saveBlockLengths[0] = std::min(kBatteryChrRam, CHRsize[0]);
  }
}
