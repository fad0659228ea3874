// Mapper 46: an outer register at $6000-$7FFF and an inner one at $8000-$FFFF, which together
// choose a 32 KiB program bank and an 8 KiB CHR bank.
#include "veku/mappers/old_style.h"

namespace {

enum Byte : int { kOuter = 0, kInner = 1 };

uint8& At(int byte) { return old_style::BoardBytes()[byte]; }

void MapBanks() {
  ROM_BANK32((At(kOuter) & 15) * 2 + (At(kInner) & 1));
  VROM_BANK8((At(kOuter) & 0xF0) / 2 + ((At(kInner) >> 4) & 7));
}

void Mapper46OuterWrite(uint32 /*A*/, uint8 V) {
  At(kOuter) = V;
  MapBanks();
}

void Mapper46InnerWrite(uint32 /*A*/, uint8 V) {
  At(kInner) = V;
  MapBanks();
}

}  // namespace

void Mapper46_init() {
  MIRROR_SET(0);
  ROM_BANK32(0);
  SetWriteHandler(0x6000, 0x7FFF, Mapper46OuterWrite);
  SetWriteHandler(0x8000, 0xFFFF, Mapper46InnerWrite);
}
