// Mapper 79: every register write selects the 8 KiB CHR bank; one at $4100 also selects the
// 32 KiB program bank.
#include "veku/mappers/old_style.h"

namespace {

void Mapper79Write(uint32 A, uint8 V) {
  if (A == 0x4100) ROM_BANK32((V >> 3) & 1);
  VROM_BANK8(V);
}

}  // namespace

void Mapper79_init() {
  ROM_BANK32(old_style::FromEnd(1));
  SetWriteHandler(0x4020, 0x5FFF, Mapper79Write);
  SetWriteHandler(0x8000, 0xFFFF, Mapper79Write);
}
