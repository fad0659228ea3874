// KS7057: eight 2 KiB windows whose bank numbers are written a nibble at a time.
#include "veku/boards/ks_lh/ks_lh.h"

namespace {

uint8 reg[8];
uint8 mirror = 0;
SFORMAT StateRegs[] = {{reg, 8, "PRG"}, {&mirror, 1, "MIRR"}, {nullptr, 0, nullptr}};

void Sync() {
  // Registers 4-7 fill $6000-$7FFF, registers 0-3 fill $8000-$9FFF.
  for (uint32 i = 0; i < 4; ++i) {
    setprg2(0x6000 + 0x800 * i, reg[4 + i]);
    setprg2(0x8000 + 0x800 * i, reg[i]);
  }
  setprg8(0xA000, 13);
  setprg16(0xC000, 7);
  setchr8(0);
  setmirror(mirror);
}

void Write(uint32 A, uint8 V) {
  const uint32 a = A & 0xF003;
  if (a >= 0x8000 && a < 0xA000) {
    if ((a & 0x0FFF) <= 3) {
      mirror = V & 1;
      Sync();
    }
    return;
  }
  if (a < 0xB000 || a >= 0xF000) return;
  // $B000-$E003: two registers to each $1000 page, a low and a high nibble to each.
  const uint32 index = ((a - 0xB000) >> 12) * 2 + ((a >> 1) & 1);
  uint8& r = reg[index];
  if (a & 1) {
    r = static_cast<uint8>((V << 4) | (r & 0x0F));
  } else {
    r = (r & 0xF0) | (V & 0x0F);
  }
  Sync();
}

void Power() {
  Sync();
  SetReadHandler(0x6000, 0xFFFF, CartBR);
  SetWriteHandler(0x8000, 0xFFFF, Write);
}

}  // namespace

void UNLKS7057_Init(CartInfo* info) {
  InstallKsBoard(info, {.power = Power, .reset = Sync, .sync = Sync, .state = StateRegs});
}
