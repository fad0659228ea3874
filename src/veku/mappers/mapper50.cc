// Mapper 50: fixed 8 KiB banks but one at $C000, whose number comes from a register with its
// bits shuffled, and a cycle counter that raises the interrupt once it has passed 4095.
#include "veku/mappers/old_style.h"

namespace {

constexpr int32 kIrqAfter = 4095;

enum Byte : int { kBankC000 = 0 };

void MapBanks() {
  setprg8(0x6000, 15);
  setprg8(0x8000, 8);
  setprg8(0xA000, 9);
  setprg8(0xC000, old_style::BoardBytes()[kBankC000]);
  setprg8(0xE000, 11);
}

// Register bits 0-3 are bank bits 2, 0, 1 and 3.
uint8 Unshuffle(uint8 V) {
  return static_cast<uint8>(((V & 1) << 2) | ((V >> 1) & 1) | (((V >> 2) & 1) << 1) | (V & 8));
}

void Mapper50Write(uint32 A, uint8 V) {
  if ((A & 0xD060) != 0x4020) return;
  if (A & 0x100) {
    iNESIRQa = V & 1;
    if (!iNESIRQa) iNESIRQCount = 0;
    old_style::AcknowledgeIrq();
  } else {
    old_style::BoardBytes()[kBankC000] = Unshuffle(V);
    setprg8(0xC000, old_style::BoardBytes()[kBankC000]);
  }
}

void Mapper50IRQ(int a) {
  if (!iNESIRQa) return;
  if (iNESIRQCount > kIrqAfter) {
    old_style::RaiseIrq();
    iNESIRQa = 0;
  } else {
    iNESIRQCount += a;
  }
}

// The banks are not in the recorded list, which the loader has just mapped over them.
void Mapper50Restore(int /*version*/) { MapBanks(); }

}  // namespace

void Mapper50_init() {
  MapBanks();
  SetReadHandler(0x6000, 0xFFFF, CartBR);
  SetWriteHandler(0x4020, 0x5FFF, Mapper50Write);
  MapIRQHook = Mapper50IRQ;
  MapStateRestore = Mapper50Restore;
}
