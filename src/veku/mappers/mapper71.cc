// Mapper 71: a 16 KiB program bank at $8000 and, on some boards, a one-screen mirroring bit.
#include "veku/mappers/old_style.h"

namespace {

void Mapper71Write(uint32 A, uint8 V) {
  switch (A & 0xF000) {
    case 0x9000:
      onemir((V >> 4) & 1);
      break;
    case 0xC000:
    case 0xD000:
    case 0xE000:
    case 0xF000:
      ROM_BANK16(0x8000, V);
      break;
    default:
      break;
  }
}

}  // namespace

void Mapper71_init() { SetWriteHandler(0x4020, 0xFFFF, Mapper71Write); }
