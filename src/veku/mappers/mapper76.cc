// Mapper 76: a command register that selects which of four 2 KiB CHR banks or two 8 KiB program
// windows the data register sets.
#include "veku/mappers/old_style.h"

namespace {

constexpr uint8 kSwapPrg = 0x40;  // the first switchable window is at $C000

uint8 command = 0;

SFORMAT StateRegs[] = {StateRow("CMD", command), {}};

void Mapper76Write(uint32 A, uint8 V) {
  switch (A & 0xE001) {
    case 0x8000:
      command = V;
      break;
    case 0x8001:
      switch (command & 7) {
        case 2:
        case 3:
        case 4:
        case 5:
          VROM_BANK2(((command & 7) - 2) * 0x800, V);
          break;
        case 6:
          ROM_BANK8((command & kSwapPrg) ? 0xC000 : 0x8000, V);
          break;
        case 7:
          ROM_BANK8(0xA000, V);
          break;
        default:
          break;
      }
      break;
    case 0xA000:
      MIRROR_SET(V & 1);
      break;
    default:
      break;
  }
}

}  // namespace

void Mapper76_init() {
  command = 0;
  SetWriteHandler(0x8000, 0xFFFF, Mapper76Write);
  AddExState(StateRegs, STATE_SIZE_LINK, 0, nullptr);
}
