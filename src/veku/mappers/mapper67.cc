// Mapper 67: four 2 KiB CHR banks, a 16 KiB program bank, four mirroring modes and a 16-bit cycle
// counter, written high byte first through one register, that raises the interrupt when it has
// counted down to 0.
#include "veku/mappers/old_style.h"

namespace {

constexpr int32 kCountAfterIrq = 0xFFFF;

enum Byte : int { kLowByteNext = 0 };  // the next counter write sets the low byte

uint8& Toggle() { return old_style::BoardBytes()[kLowByteNext]; }

void Mapper67Write(uint32 A, uint8 V) {
  switch (A & 0xF800) {
    case 0x8800:
      VROM_BANK2(0x0000, V);
      break;
    case 0x9800:
      VROM_BANK2(0x0800, V);
      break;
    case 0xA800:
      VROM_BANK2(0x1000, V);
      break;
    case 0xB800:
      VROM_BANK2(0x1800, V);
      break;
    case 0xC000:
    case 0xC800:
      if (Toggle()) {
        iNESIRQCount = (iNESIRQCount & 0xFF00) | V;
      } else {
        iNESIRQCount = (iNESIRQCount & 0x00FF) | (V << 8);
      }
      Toggle() ^= 1;
      break;
    case 0xD800:
      Toggle() = 0;
      iNESIRQa = V & 0x10;
      old_style::AcknowledgeIrq();
      break;
    case 0xE800:
      switch (V & 3) {
        case 0:
          MIRROR_SET(0);
          break;
        case 1:
          MIRROR_SET(1);
          break;
        default:
          onemir(V & 1);
          break;
      }
      break;
    case 0xF800:
      ROM_BANK16(0x8000, V);
      break;
    default:
      break;
  }
}

void SunIRQHook(int a) {
  if (!iNESIRQa) return;
  // In 64 bits, so that no count from a state can overflow.
  const int64 next = int64{iNESIRQCount} - a;
  if (next <= 0) {
    old_style::RaiseIrq();
    iNESIRQa = 0;
    iNESIRQCount = kCountAfterIrq;
  } else {
    iNESIRQCount = static_cast<int32>(next);
  }
}

}  // namespace

void Mapper67_init() {
  SetWriteHandler(0x8000, 0xFFFF, Mapper67Write);
  MapIRQHook = SunIRQHook;
}
