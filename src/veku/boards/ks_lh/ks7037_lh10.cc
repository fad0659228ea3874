// KS7037 and LH10: one pair of command/data registers, mapped two ways, with work RAM in
// windows inside the ROM area.
#include "veku/boards/ks_lh/ks_lh.h"

namespace {

// Drives two boards from one command and data register pair; they differ in where ROM and work RAM
// appear. Init stores the board's mapping in WSync before installing, because RunSync and the
// register writes call through it. A command write only selects a register; the data write stores
// its value and remaps.
uint8 cmd = 0;
uint8 reg[8];
void (*WSync)() = nullptr;
SFORMAT StateRegs[] = {{&cmd, 1, "CMD"}, {reg, 8, "REGS"}, {nullptr, 0, nullptr}};

void SyncKS7037() {
  setprg4r(kWorkRamChip, 0x6000, 0);
  setprg4(0x7000, 15);
  setprg8(0x8000, reg[6]);
  // ~3 is $FFFFFFFC, so reduced to a power-of-two bank count it names the fourth bank from the
  // end, 28 of 32.
  setprg4(0xA000, ~uint32{3});
  setprg4r(kWorkRamChip, 0xB000, 1);
  setprg8(0xC000, reg[7]);
  setprg8(0xE000, kLastBank);
  setchr8(0);
  // The middle two arguments take registers 4 and 3, in that order.
  setmirrorw(reg[2] & 1, reg[4] & 1, reg[3] & 1, reg[5] & 1);
}

void SyncLH10() {
  setprg8(0x6000, ~uint32{1});
  setprg8(0x8000, reg[6]);
  setprg8(0xA000, reg[7]);
  setprg8r(kWorkRamChip, 0xC000, 0);
  setprg8(0xE000, kLastBank);
  setchr8(0);
  setmirror(MI_H);
}

void RunSync() { WSync(); }

void RegisterWrite(uint32 A, uint8 V) {
  // Only $8000-$9FFF can match, split by address bit 0; writes from the higher ranges routed here
  // change nothing.
  switch (A & 0xE001) {
    case 0x8000:
      cmd = V & 7;
      break;
    case 0x8001:
      reg[cmd & 7] = V;  // a loaded state may hold any command byte
      WSync();
      break;
    default:
      break;
  }
}

void ClearAndSync() {
  for (uint8& r : reg) r = 0;
  WSync();
  SetReadHandler(0x6000, 0xFFFF, CartBR);
}

void PowerKS7037() {
  ClearAndSync();
  SetWriteHandler(0x6000, 0x7FFF, CartBW);
  SetWriteHandler(0xA000, 0xBFFF, CartBW);
  SetWriteHandler(0x8000, 0x9FFF, RegisterWrite);
  SetWriteHandler(0xC000, 0xFFFF, RegisterWrite);
}

void PowerLH10() {
  ClearAndSync();
  SetWriteHandler(0x8000, 0xBFFF, RegisterWrite);
  SetWriteHandler(0xE000, 0xFFFF, RegisterWrite);
  SetWriteHandler(0xC000, 0xDFFF, CartBW);
}

void Init(CartInfo* info, void (*sync)(), void (*power)()) {
  WSync = sync;
  InstallKsBoard(
      info, {.power = power, .sync = RunSync, .state = StateRegs, .work_ram_kib = kKsWorkRamKib});
}

}  // namespace

void UNLKS7037_Init(CartInfo* info) { Init(info, SyncKS7037, PowerKS7037); }
void LH10_Init(CartInfo* info) { Init(info, SyncLH10, PowerLH10); }
