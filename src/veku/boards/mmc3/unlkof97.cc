// KOF97: the data bits of a register write are scrambled and some register addresses moved.
#include "veku/boards/mmc3/mmc3.h"

namespace {

uint8 Unscramble(uint8 V) {
  return (V & 0xD8) | ((V & 0x20) >> 4) | ((V & 4) << 3) | ((V & 2) >> 1) | ((V & 1) << 2);
}

void Write(uint32 A, uint8 V) { MMC3_CMDWrite(A == 0x9000 ? 0x8001 : A, Unscramble(V)); }

void IrqWrite(uint32 A, uint8 V) {
  if (A == 0xD000) A = 0xC001;
  if (A == 0xF000) A = 0xE001;
  MMC3_IRQWrite(A, Unscramble(V));
}

void Power() {
  GenMMC3Power();
  SetWriteHandler(0x8000, 0xA000, Write);
  SetWriteHandler(0xC000, 0xF000, IrqWrite);
}

}  // namespace

void UNLKOF97_Init(CartInfo* info) {
  GenMMC3_Init(info, 128, 256, 0, 0);
  info->powerFn = Power;
}
