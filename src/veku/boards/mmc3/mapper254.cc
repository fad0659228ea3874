// Board 254: work-RAM reads come back XORed with a key until the game first writes $8000.
#include "veku/boards/mmc3/mmc3.h"

namespace {

uint8& unlocked = EXPREGS[0];
uint8& key = EXPREGS[1];

uint8 M254Read(uint32 A) {
  const uint8 v = WRAM[A - 0x6000];
  return unlocked ? v : v ^ key;
}

void M254Write(uint32 A, uint8 V) {
  if (A == 0x8000) unlocked = 0xFF;
  if (A == 0xA001) key = V;
  MMC3_CMDWrite(A, V);
}

void M254Power() {
  GenMMC3Power();
  SetWriteHandler(0x8000, 0xBFFF, M254Write);
  SetReadHandler(0x6000, 0x7FFF, M254Read);
}

}  // namespace

void Mapper254_Init(CartInfo* info) {
  GenMMC3_Init(info, 128, 128, 8, info->hasBattery);
  info->powerFn = M254Power;
  MMC3_SaveExtra(2);
}
