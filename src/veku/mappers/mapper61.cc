// Mapper 61: the written address alone selects a 32 KiB bank or a 16 KiB bank shown twice, and
// the mirroring.
#include "veku/mappers/old_style.h"

namespace {

void Mapper61Write(uint32 A, uint8 /*V*/) {
  switch (A & 0x30) {
    case 0x00:
    case 0x30:
      ROM_BANK32(A & 15);
      break;
    default: {
      const uint32 bank = ((A & 15) << 1) | ((A & 0x20) >> 4);
      ROM_BANK16(0x8000, bank);
      ROM_BANK16(0xC000, bank);
      break;
    }
  }
  MIRROR_SET((A >> 7) & 1);
}

}  // namespace

void Mapper61_init() { SetWriteHandler(0x8000, 0xFFFF, Mapper61Write); }
