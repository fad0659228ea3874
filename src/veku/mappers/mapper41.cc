// Mapper 41: a multi-game board. An address latched from $6000-$67FF selects the 32 KiB program
// bank, the mirroring and the high CHR bits; while its bit 2 is set, writes to $8000-$FFFF set
// the low CHR bits.
#include "veku/mappers/old_style.h"

namespace {

enum Byte : int { kOuter = 0, kChr = 1 };

uint8& At(int byte) { return old_style::BoardBytes()[byte]; }

void Mapper41OuterWrite(uint32 A, uint8 /*V*/) {
  ROM_BANK32(A & 7);
  MIRROR_SET((A >> 5) & 1);
  At(kOuter) = static_cast<uint8>(A);
  At(kChr) = static_cast<uint8>((At(kChr) & 3) | ((A >> 1) & 0x0C));
  VROM_BANK8(At(kChr));
}

void Mapper41InnerWrite(uint32 A, uint8 /*V*/) {
  if (!(At(kOuter) & 4)) return;
  At(kChr) = static_cast<uint8>((At(kChr) & 0x0C) | (A & 3));
  VROM_BANK8(At(kChr));
}

void M41Reset() {
  At(kOuter) = 0;
  At(kChr) = 0;
}

}  // namespace

void Mapper41_init() {
  ROM_BANK32(0);
  SetWriteHandler(0x6000, 0x67FF, Mapper41OuterWrite);
  SetWriteHandler(0x8000, 0xFFFF, Mapper41InnerWrite);
  MapperReset = M41Reset;
}
