// Mapper 75: three 8 KiB program windows and two 4 KiB CHR banks whose fifth bits sit in the
// mirroring register.
#include "veku/mappers/old_style.h"

namespace {

enum Byte : int { kControl = 0, kLeftLow = 8, kRightLow = 9 };

uint8& At(int byte) { return old_style::BoardBytes()[byte]; }

void MapLeft() { VROM_BANK4(0x0000, At(kLeftLow) | ((At(kControl) & 2) << 3)); }
void MapRight() { VROM_BANK4(0x1000, At(kRightLow) | ((At(kControl) & 4) << 2)); }

void Mapper75Write(uint32 A, uint8 V) {
  switch (A & 0xF000) {
    case 0x8000:
    case 0xA000:
    case 0xC000:
      ROM_BANK8(A & 0xF000, V);
      break;
    case 0x9000:
      MIRROR_SET(V & 1);
      At(kControl) = V;
      MapLeft();
      MapRight();
      break;
    case 0xE000:
      At(kLeftLow) = V & 15;
      MapLeft();
      break;
    case 0xF000:
      At(kRightLow) = V & 15;
      MapRight();
      break;
    default:
      break;
  }
}

}  // namespace

void Mapper75_init() { SetWriteHandler(0x8000, 0xFFFF, Mapper75Write); }
