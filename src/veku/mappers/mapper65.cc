// Mapper 65: three 8 KiB program windows, eight 1 KiB CHR banks and a 16-bit cycle counter that
// counts down from a latch and raises the interrupt once it is below -4.
#include "veku/mappers/old_style.h"

namespace {

constexpr int32 kIrqBelow = -4;
constexpr int32 kCountAfterIrq = 0xFFFF;

void Mapper65Write(uint32 A, uint8 V) {
  switch (A) {
    case 0x8000:
    case 0xA000:
    case 0xC000:
      ROM_BANK8(A, V);
      break;
    case 0x9001:
      MIRROR_SET(V >> 7);
      break;
    case 0x9003:
      iNESIRQa = V & 0x80;
      old_style::AcknowledgeIrq();
      break;
    case 0x9004:
      iNESIRQCount = iNESIRQLatch;
      break;
    case 0x9005:
      iNESIRQLatch = (iNESIRQLatch & 0x00FF) | (V << 8);
      break;
    case 0x9006:
      iNESIRQLatch = (iNESIRQLatch & 0xFF00) | V;
      break;
    default:
      if (A >= 0xB000 && A <= 0xB007) VROM_BANK1((A & 7) * 0x400, V);
      break;
  }
}

void IREMIRQHook(int a) {
  if (!iNESIRQa) return;
  // In 64 bits, so that no count from a state can overflow.
  const int64 next = int64{iNESIRQCount} - a;
  if (next < kIrqBelow) {
    old_style::RaiseIrq();
    iNESIRQa = 0;
    iNESIRQCount = kCountAfterIrq;
  } else {
    iNESIRQCount = static_cast<int32>(next);
  }
}

}  // namespace

void Mapper65_init() {
  SetWriteHandler(0x8000, 0xFFFF, Mapper65Write);
  MapIRQHook = IREMIRQHook;
}
