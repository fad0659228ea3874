// MMC2 (mapper 9) and MMC4 (mapper 10): each 4 KiB half of the pattern memory has two banks, and
// a latch per half picks one of them. The picture unit's fetch of tile $FD or $FE from a half's
// last row of tiles sets that half's latch.
#include "veku/mappers/old_style.h"

namespace {

constexpr uint8 kLatchFD = 0xFD;
constexpr uint8 kLatchFE = 0xFE;

// Board bytes: the four CHR banks, then the two latches.
enum Byte : int {
  kLeftFD = 0,
  kLeftFE = 1,
  kRightFD = 2,
  kRightFE = 3,
  kLeftLatch = 8,
  kRightLatch = 9,
};

uint8& At(int byte) { return old_style::BoardBytes()[byte]; }

// The bank that the half's latch selects.
uint8 LeftBank() { return At(kLeftLatch) == kLatchFD ? At(kLeftFD) : At(kLeftFE); }
uint8 RightBank() { return At(kRightLatch) == kLatchFD ? At(kRightFD) : At(kRightFE); }

void Mapper9and10_write(uint32 A, uint8 V) {
  switch (A & 0xF000) {
    case 0xB000:
      At(kLeftFD) = V;
      if (At(kLeftLatch) == kLatchFD) VROM_BANK4(0x0000, V);
      break;
    case 0xC000:
      At(kLeftFE) = V;
      if (At(kLeftLatch) == kLatchFE) VROM_BANK4(0x0000, V);
      break;
    case 0xD000:
      At(kRightFD) = V;
      if (At(kRightLatch) == kLatchFD) VROM_BANK4(0x1000, V);
      break;
    case 0xE000:
      At(kRightFE) = V;
      if (At(kRightLatch) == kLatchFE) VROM_BANK4(0x1000, V);
      break;
    case 0xF000:
      MIRROR_SET(V & 1);
      break;
    default:
      break;
  }
}

// Fetches from $0FD0-$0FEF and $1FD0-$1FEF switch; a latch that keeps its value maps nothing new,
// since the write handler already mapped the bank it selects.
void latchcheck(uint32 A) {
  const uint32 high = (A >> 8) & 0x3F;
  if (high != 0x0F && high != 0x1F) return;
  uint8 latch;
  switch (A & 0xF0) {
    case 0xD0:
      latch = kLatchFD;
      break;
    case 0xE0:
      latch = kLatchFE;
      break;
    default:
      return;
  }
  if (high == 0x0F) {
    if (At(kLeftLatch) == latch) return;
    At(kLeftLatch) = latch;
    VROM_BANK4(0x0000, LeftBank());
  } else {
    if (At(kRightLatch) == latch) return;
    At(kRightLatch) = latch;
    VROM_BANK4(0x1000, RightBank());
  }
}

void Mmc2PrgWrite(uint32 /*A*/, uint8 V) { ROM_BANK8(0x8000, V); }
void Mmc4PrgWrite(uint32 /*A*/, uint8 V) { ROM_BANK16(0x8000, V); }

void CommonInit() {
  At(kLeftLatch) = kLatchFE;
  At(kRightLatch) = kLatchFE;
  SetWriteHandler(0xB000, 0xFFFF, Mapper9and10_write);
  PPU_hook = latchcheck;
}

}  // namespace

void Mapper9_init() {
  ROM_BANK8(0xA000, old_style::FromEnd(3));
  ROM_BANK8(0x8000, 0);
  SetWriteHandler(0xA000, 0xAFFF, Mmc2PrgWrite);
  CommonInit();
}

void Mapper10_init() {
  SetWriteHandler(0xA000, 0xAFFF, Mmc4PrgWrite);
  CommonInit();
}
