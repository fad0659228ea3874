// Mapper 42: a fixed 32 KiB at $8000, a switchable 8 KiB of program ROM at $6000, and a 15-bit
// cycle counter whose interrupt line is up while the count is at 0x6000 or above.
#include "veku/mappers/old_style.h"

namespace {

constexpr int32 kCounterSpan = 0x8000;
constexpr int32 kIrqFrom = 0x6000;

enum Byte : int { kBank6000 = 0 };

void MapBank6000() { setprg8(0x6000, old_style::BoardBytes()[kBank6000] & 15); }

void Mapper42Write(uint32 A, uint8 V) {
  switch (A & 0xE003) {
    case 0x8000:
      VROM_BANK8(V);
      break;
    case 0xE000:
      old_style::BoardBytes()[kBank6000] = V;
      MapBank6000();
      break;
    case 0xE001:
      MIRROR_SET((V >> 3) & 1);
      break;
    case 0xE002:
      iNESIRQa = V & 2;
      if (!iNESIRQa) iNESIRQCount = 0;
      old_style::AcknowledgeIrq();
      break;
    default:
      break;
  }
}

void Mapper42IRQ(int a) {
  if (!iNESIRQa) return;
  // Masked first, so that a count from a state wraps like the counter itself.
  iNESIRQCount = (iNESIRQCount & (kCounterSpan - 1)) + a;
  if (iNESIRQCount >= kCounterSpan) iNESIRQCount -= kCounterSpan;
  if (iNESIRQCount >= kIrqFrom) {
    old_style::RaiseIrq();
  } else {
    old_style::AcknowledgeIrq();
  }
}

void Mapper42Restore(int /*version*/) { MapBank6000(); }

}  // namespace

void Mapper42_init() {
  ROM_BANK8(0x6000, 0);
  ROM_BANK32(old_style::FromEnd(1));
  SetReadHandler(0x6000, 0x7FFF, CartBR);
  SetWriteHandler(0x6000, 0xFFFF, Mapper42Write);
  MapIRQHook = Mapper42IRQ;
  MapStateRestore = Mapper42Restore;
}
