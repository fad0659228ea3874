// Board 250: the register and the value both come from the address of the write.
#include "veku/boards/mmc3/mmc3.h"

namespace {

uint32 Register(uint32 A) { return (A & 0xE000) | ((A >> 10) & 1); }

void M250Write(uint32 A, uint8 /*V*/) { MMC3_CMDWrite(Register(A), A & 0xFF); }
void M250IRQWrite(uint32 A, uint8 /*V*/) { MMC3_IRQWrite(Register(A), A & 0xFF); }

void M250Power() {
  GenMMC3Power();
  SetWriteHandler(0x8000, 0xBFFF, M250Write);
  SetWriteHandler(0xC000, 0xFFFF, M250IRQWrite);
}

}  // namespace

void Mapper250_Init(CartInfo* info) {
  GenMMC3_Init(info, 512, 256, 8, info->hasBattery);
  info->powerFn = M250Power;
}
