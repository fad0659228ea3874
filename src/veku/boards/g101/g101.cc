// Irem's G-101: two 8 KiB program registers, one of them swappable with the fixed second-last
// bank, eight 1 KiB pattern registers, mirroring, and 8 KiB of work RAM without a battery.
#include <array>

#include "veku/boards/board.h"

namespace {

constexpr uint32 kWorkRamKib = 8;

struct Registers {
  std::array<uint8, 4> preg{};  // two used
  std::array<uint8, 8> creg{};
  uint8 mirr = 0;  // bit 0 horizontal, bit 1 swaps $8000 and $C000
} regs;

SFORMAT StateRegs[] = {
    StateRow("PREG", regs.preg), StateRow("CREG", regs.creg), StateRow("MIRR", regs.mirr), {}};

void Sync() {
  setmirror(regs.mirr & 1 ? MI_H : MI_V);
  setprg8r(kWorkRamChip, 0x6000, 0);
  const uint32 swap = (regs.mirr & 2) << 13;
  setprg8(0x8000 + swap, regs.preg[0]);
  setprg8(0xA000, regs.preg[1]);
  setprg8(0xC000 ^ swap, kLastBank - 1);
  setprg8(0xE000, kLastBank);
  for (uint32 i = 0; i < 8; ++i) setchr1(i * 0x400, regs.creg[i]);
}

void M32Write(uint32 A, uint8 V) {
  switch (A & 0xF000) {
    case 0x8000:
      regs.preg[0] = V;
      break;
    case 0x9000:
      regs.mirr = V;
      break;
    case 0xA000:
      regs.preg[1] = V;
      break;
    case 0xB000:
      regs.creg[A & 7] = V;
      break;
    default:
      return;
  }
  Sync();
}

void M32Power() {
  Sync();
  SetReadHandler(0x6000, 0x7FFF, CartBR);
  SetWriteHandler(0x6000, 0x7FFF, CartBW);
  SetReadHandler(0x8000, 0xFFFF, CartBR);
  SetWriteHandler(0x8000, 0xBFFF, M32Write);
}

}  // namespace

void Mapper32_Init(CartInfo* info) {
  regs = {};
  InstallBoard(info,
               {.power = M32Power, .sync = Sync, .state = StateRegs, .work_ram_kib = kWorkRamKib});
  // The board's RAM has no battery, whatever the image's header says.
  info->saveBlocks[0] = nullptr;
  info->saveBlockLengths[0] = 0;
}
