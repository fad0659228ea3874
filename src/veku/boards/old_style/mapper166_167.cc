// Mappers 166 and 167: four registers whose XORed pairs pick a 16 KiB layout; they differ in
// which half a 32 KiB pair starts with and in the fixed bank. Old-style boards: the inits run at
// every power-on, after the loader's default layout.
#include "veku/boards/board.h"

namespace {

uint8 DRegs[4];
uint8 mode = 0;  // 1 for 166, 0 for 167
SFORMAT StateRegs[] = {{DRegs, 4, "DREG"}, {nullptr, 0, nullptr}};

void Sync() {
  const uint32 base = ((DRegs[0] ^ DRegs[1]) & 0x10) << 1;
  uint32 bank = (DRegs[2] ^ DRegs[3]) & 0x1F;
  if (DRegs[1] & 8) {
    bank &= 0xFE;
    if (mode) {
      setprg16(0x8000, base + bank);
      setprg16(0xC000, base + bank + 1);
    } else {
      setprg16(0x8000, base + bank + 1);
      setprg16(0xC000, base + bank);
    }
  } else if (DRegs[1] & 4) {
    setprg16(0x8000, 0x1F);
    setprg16(0xC000, base + bank);
  } else {
    setprg16(0x8000, base + bank);
    setprg16(0xC000, mode ? 7 : 0x20);
  }
}

void Write(uint32 A, uint8 V) {
  DRegs[(A >> 13) & 3] = V;
  Sync();
}

void Restore(int /*version*/) { Sync(); }

void Init(uint8 board_mode) {
  mode = board_mode;
  for (uint8& r : DRegs) r = 0;
  Sync();
  SetWriteHandler(0x8000, 0xFFFF, Write);
  GameStateRestore = Restore;
  AddExState(StateRegs, STATE_SIZE_LINK, 0, nullptr);
}

}  // namespace

void Mapper166_init() { Init(1); }
void Mapper167_init() { Init(0); }
