// Mapper 62: address and data together select the CHR bank, a 32 KiB or doubled 16 KiB program
// bank and the mirroring.
#include "veku/mappers/old_style.h"

namespace {

void Mapper62Write(uint32 A, uint8 V) {
  VROM_BANK8(((A & 0x1F) << 2) | (V & 3));
  const uint32 bank = ((A >> 8) & 0x3F) | (A & 0x40);
  if (A & 0x20) {
    ROM_BANK16(0x8000, bank);
    ROM_BANK16(0xC000, bank);
  } else {
    ROM_BANK32(bank >> 1);
  }
  MIRROR_SET((A >> 7) & 1);
}

}  // namespace

void Mapper62_init() {
  ROM_BANK32(0);
  SetWriteHandler(0x8000, 0xFFFF, Mapper62Write);
}
