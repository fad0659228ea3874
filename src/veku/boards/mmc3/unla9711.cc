// A9711: one $5000 register; one value of it maps a fixed PRG pattern.
#include "veku/boards/mmc3/mmc3.h"

namespace {

constexpr uint8 kPatternValue = 0x37;

// While the register holds kPatternValue, the bank the MMC3 asks for is ignored and each call maps
// the same four windows. Otherwise six bits of V reach 512 KiB.
void PW(uint32 A, uint8 V) {
  if (EXPREGS[0] == kPatternValue) {
    setprg8(0x8000, 0x13);
    setprg8(0xA000, 0x13);
    setprg8(0xC000, 0x13);
    setprg8(0xE000, 0);
  } else {
    setprg8(A, V & 0x3F);
  }
}

void Write(uint32 A, uint8 V) {
  VEKU_printf("bs %04x %02x\n", A, V);
  // Stored before the remap, because PW reads it to choose the layout.
  EXPREGS[0] = V;
  FixMMC3PRG(MMC3_cmd);
}

void Power() {
  EXPREGS[0] = EXPREGS[1] = EXPREGS[2] = 0;
  GenMMC3Power();
  SetWriteHandler(0x5000, 0x5FFF, Write);
}

}  // namespace

void UNLA9711_Init(CartInfo* info) {
  GenMMC3_Init(info, 256, 256, 0, 0);
  pwrap = PW;
  info->powerFn = Power;
  MMC3_SaveExtra(3);
}
