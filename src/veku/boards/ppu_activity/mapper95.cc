// Mapper 95: command/data bank registers whose CHR bank numbers also carry a name-table bit;
// the board follows the picture unit's pattern fetches and switches the one-screen mirroring to
// the bit of the CHR slot being fetched.
#include "veku/boards/board.h"
#include "veku/loaders/ines.h"

namespace {

uint8 cmd = 0;
uint8 DRegs[8];
uint8 lastA = 0;
uint8 MirCache[8];
int32 applied = -1;  // the mirroring the hook last applied, -1 before the first
SFORMAT DB_StateRegs[] = {{DRegs, 8, "DREG"},
                          {&cmd, 1, "CMD"},
                          {&lastA, 1, "LAST"},
                          {&applied, 4, "LMIR"},
                          {nullptr, 0, nullptr}};

void Sync() {
  setchr2(0x0000, DRegs[0] & 0x1F);
  setchr2(0x0800, DRegs[1] & 0x1F);
  for (uint32 i = 0; i < 4; ++i) setchr1(0x1000 + 0x400 * i, DRegs[2 + i] & 0x1F);
  setprg8(0x8000, DRegs[6] & 0x1F);
  setprg8(0xA000, DRegs[7] & 0x1F);
  MirCache[0] = MirCache[1] = (DRegs[0] >> 4) & 1;
  MirCache[2] = MirCache[3] = (DRegs[1] >> 4) & 1;
  for (uint32 i = 0; i < 4; ++i) MirCache[4 + i] = (DRegs[2 + i] >> 5) & 1;
  onemir(MirCache[lastA & 7]);  // a loaded state may hold any byte there
}

void Write(uint32 A, uint8 V) {
  switch (A & 0xF001) {
    case 0x8000:
      cmd = V;
      break;
    case 0x8001:
      DRegs[cmd & 7] = (cmd & 7) < 2 ? (V >> 1) & 0x1F : V & 0x3F;
      break;
    default:
      break;
  }
  Sync();
}

void dragonbust_ppu(uint32 A) {
  if (A >= 0x2000) return;
  lastA = static_cast<uint8>(A >> 10);
  const int32 z = MirCache[lastA];
  if (z != applied) {
    onemir(static_cast<uint8>(z));
    applied = z;
  }
}

void DBPower() {
  for (uint8& r : DRegs) r = 0x3F;
  DRegs[0] = DRegs[1] = 0x1F;
  Sync();
  setprg8(0xC000, 0x3E);
  setprg8(0xE000, 0x3F);
  SetReadHandler(0x8000, 0xFFFF, CartBR);
  SetWriteHandler(0x8000, 0xFFFF, Write);
}

}  // namespace

void Mapper95_Init(CartInfo* info) {
  cmd = lastA = 0;
  applied = -1;
  InstallBoard(info, {.power = DBPower, .sync = Sync, .state = DB_StateRegs});
  PPU_hook = dragonbust_ppu;
}
