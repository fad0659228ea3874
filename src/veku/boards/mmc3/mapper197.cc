// Board 197: only three of the CHR registers count, as one 4 KiB and two 2 KiB banks.
#include "veku/boards/mmc3/mmc3.h"

namespace {

void M197CW(uint32 A, uint8 V) {
  switch (A) {
    case 0x0000:
      setchr4(0x0000, V >> 1);
      break;
    case 0x1000:
      setchr2(0x1000, V);
      break;
    case 0x1400:
      setchr2(0x1800, V);
      break;
    default:
      break;
  }
}

}  // namespace

void Mapper197_Init(CartInfo* info) {
  GenMMC3_Init(info, 128, 512, 8, 0);
  cwrap = M197CW;
}
