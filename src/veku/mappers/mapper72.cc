// Mapper 72: one register whose bits 7 and 6 say whether its low bits are a new 16 KiB program
// bank at $8000, a new 8 KiB CHR bank, or both.
#include "veku/mappers/old_style.h"

namespace {

void Mapper72Write(uint32 /*A*/, uint8 V) {
  old_style::BoardBytes()[0] = V;
  if (V & 0x80) ROM_BANK16(0x8000, V & 15);
  if (V & 0x40) VROM_BANK8(V & 15);
}

}  // namespace

void Mapper72_init() { SetWriteHandler(0x6000, 0xFFFF, Mapper72Write); }
