// 603-5052: a protection register at $4020-$7FFF that reads back a function of the last write.
#include "veku/boards/mmc3/mmc3.h"

namespace {

constexpr uint8 kLut[4] = {0, 2, 2, 3};

void Write(uint32 /*A*/, uint8 V) { EXPREGS[0] = kLut[V & 3]; }
uint8 Read(uint32 /*A*/) { return EXPREGS[0]; }

void Power() {
  GenMMC3Power();
  SetWriteHandler(0x4020, 0x7FFF, Write);
  SetReadHandler(0x4020, 0x7FFF, Read);
}

}  // namespace

void UNL6035052_Init(CartInfo* info) {
  GenMMC3_Init(info, 128, 256, 0, 0);
  info->powerFn = Power;
  MMC3_SaveExtra(6);
}
