// LH53: a fixed layout with an 8 KiB window at $6000, work RAM inside $B800-$D7FF, and a cycle
// timer that keeps interrupting once it passes its limit until the game stops it.
#include "veku/boards/ks_lh/ks_lh.h"

namespace {

constexpr int32 kCounterLimit = 7560;

uint8 reg = 0;
uint8 IRQa = 0;
int32 IRQCount = 0;
SFORMAT StateRegs[] = {
    {&reg, 1, "REG"}, {&IRQa, 1, "IRQA"}, {&IRQCount, 4, "IRQC"}, {nullptr, 0, nullptr}};

void Sync() {
  setchr8(0);
  setprg8(0x6000, reg);
  setprg8(0x8000, 12);
  setprg4(0xA000, 26);
  setprg2(0xB000, 54);
  for (uint32 i = 0; i < 4; ++i) setprg2r(kWorkRamChip, 0xB800 + 0x800 * i, 4 + i);
  setprg2(0xD800, 59);
  setprg8(0xE000, 15);
}

void WriteRam(uint32 A, uint8 V) { BoardWorkRam()[(A - 0xB800) & 0x1FFF] = V; }

void WriteIrq(uint32 /*A*/, uint8 V) {
  IRQa = V & 2;
  IRQCount = 0;
  if (!(V & 2)) X6502_IRQEnd(IRQ_CART);
}

void WriteBank(uint32 /*A*/, uint8 V) {
  reg = V;
  Sync();
}

// The counter runs on while enabled; it wraps around rather than overflowing.
void CycleHook(int cycles) {
  if (!IRQa) return;
  IRQCount = static_cast<int32>(static_cast<uint32>(IRQCount) + static_cast<uint32>(cycles));
  if (IRQCount > kCounterLimit) X6502_IRQBegin(IRQ_CART);
}

void Power() {
  Sync();
  SetReadHandler(0x6000, 0xFFFF, CartBR);
  SetWriteHandler(0xB800, 0xD7FF, WriteRam);
  SetWriteHandler(0xE000, 0xEFFF, WriteIrq);
  SetWriteHandler(0xF000, 0xFFFF, WriteBank);
}

}  // namespace

void LH53_Init(CartInfo* info) {
  InstallKsBoard(info,
                 {.power = Power, .sync = Sync, .state = StateRegs, .work_ram_kib = kKsWorkRamKib});
  MapIRQHook = CycleHook;
}
