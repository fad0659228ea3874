// Mapper 51: a multi-game board with a 4-bit bank and a 2-bit mode that together lay out all five
// 8 KiB windows from $6000 to $FFFF.
#include "veku/mappers/old_style.h"

namespace {

constexpr uint8 kModeSplit = 2;  // the one mode with horizontal mirroring is 3

enum Byte : int { kMode = 0, kBank = 1 };

uint8& At(int byte) { return old_style::BoardBytes()[byte]; }

uint32 WindowBank(uint32 slot) {
  const uint8 mode = At(kMode) & 3;
  uint32 bank = (uint32{At(kBank)} << 2) | ((slot >> 13) & 1);
  if ((slot & 0x4000) && !(mode & 1)) bank |= 0x0C;
  if (slot == 0x6000) bank |= 0x20;
  bank |= mode == kModeSplit ? 2 : ((slot >> 13) & 2);
  return bank;
}

void MapBanks() {
  for (uint32 slot = 0x6000; slot <= 0xE000; slot += 0x2000) setprg8(slot, WindowBank(slot));
}

void Mapper51Write(uint32 A, uint8 V) {
  if (A & 0x8000) {
    At(kBank) = V & 15;
  } else {
    At(kMode) = static_cast<uint8>((At(kMode) & 2) | ((V >> 1) & 1));
  }
  if (A & 0x4000) At(kMode) = static_cast<uint8>((At(kMode) & 1) | ((V >> 3) & 2));
  MIRROR_SET2((At(kMode) & 3) <= kModeSplit ? MI_V : MI_H);
  MapBanks();
}

// The windows are not in the recorded list, which the loader has just mapped over them. Before
// the first write the power-on layout is still in force; the saved mapping record, applied after
// this hook, brings it back, as it brings back the mirroring, still the header's until then.
void Mapper51Restore(int /*version*/) { MapBanks(); }

}  // namespace

void Mapper51_init() {
  At(kMode) = 1;
  At(kBank) = 0;
  SetReadHandler(0x6000, 0xFFFF, CartBR);
  SetWriteHandler(0x6000, 0xFFFF, Mapper51Write);
  MapStateRestore = Mapper51Restore;
  // The loader's power-on layout holds until the first write.
}
