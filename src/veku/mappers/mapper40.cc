// Mapper 40: fixed banks apart from one 8 KiB window at $C000, program ROM at $6000, and a cycle
// counter that raises the interrupt once it has passed 4095.
#include "veku/mappers/old_style.h"

namespace {

constexpr int32 kIrqAfter = 4095;

void Mapper40Write(uint32 A, uint8 V) {
  switch (A & 0xE000) {
    case 0x8000:
      iNESIRQa = 0;
      iNESIRQCount = 0;
      old_style::AcknowledgeIrq();
      break;
    case 0xA000:
      iNESIRQa = 1;
      break;
    case 0xE000:
      ROM_BANK8(0xC000, V & 7);
      break;
    default:
      break;
  }
}

// The interrupt comes at the first hook after the count has passed the limit.
void Mapper40IRQ(int a) {
  if (!iNESIRQa) return;
  if (iNESIRQCount > kIrqAfter) {
    old_style::RaiseIrq();
    iNESIRQa = 0;
  } else {
    iNESIRQCount += a;
  }
}

}  // namespace

void Mapper40_init() {
  ROM_BANK8(0x6000, old_style::FromEnd(2));
  ROM_BANK8(0x8000, old_style::FromEnd(4));
  ROM_BANK8(0xA000, old_style::FromEnd(3));
  SetReadHandler(0x6000, 0x7FFF, CartBR);
  SetWriteHandler(0x8000, 0xFFFF, Mapper40Write);
  MapIRQHook = Mapper40IRQ;
}
