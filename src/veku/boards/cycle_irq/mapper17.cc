// Mapper 17: four 8 KiB PRG and eight 1 KiB CHR registers in $4500-$4517, and a counter that
// fires when it reaches $10000.
#include "veku/boards/cycle_irq/cycle_irq.h"

namespace {

uint8 preg[4];
uint8 creg[8];
uint8 mirr = 0;
uint8 IRQa = 0;
int32 IRQCount = 0;
int32 IRQLatch = 0;  // kept in the state; the board never uses it
SFORMAT StateRegs[] = {{preg, 4, "PREG"},    {creg, 8, "CREG"},      {&mirr, 1, "MIRR"},
                       {&IRQa, 1, "IRQA"},   {&IRQCount, 4, "IRQC"}, {&IRQLatch, 4, "IRQL"},
                       {nullptr, 0, nullptr}};

void Sync() {
  for (uint32 i = 0; i < 8; ++i) setchr1(0x400 * i, creg[i]);
  for (uint32 i = 0; i < 4; ++i) setprg8(0x8000 + 0x2000 * i, preg[i]);
  constexpr int kMirroring[4] = {MI_0, MI_1, MI_H, MI_V};
  setmirror(kMirroring[mirr & 3]);
}

void Write(uint32 A, uint8 V) {
  if (A == 0x42FE || A == 0x42FF) {
    mirr = ((A << 1) & 2) | ((V >> 4) & 1);
    Sync();
  } else if (A == 0x4501) {
    IRQa = 0;
    X6502_IRQEnd(IRQ_CART);
  } else if (A == 0x4502) {
    IRQCount = (IRQCount & ~0xFF) | V;
  } else if (A == 0x4503) {
    IRQCount = (IRQCount & ~0xFF00) | (V << 8);
    IRQa = 1;
  } else if (A >= 0x4504 && A <= 0x4507) {
    preg[A & 3] = V;
    Sync();
  } else if (A >= 0x4510 && A <= 0x4517) {
    creg[A & 7] = V;
    Sync();
  }
}

void CycleHook(int cycles) {
  if (!IRQa) return;
  IRQCount += cycles;
  if (IRQCount >= 0x10000) {
    X6502_IRQBegin(IRQ_CART);
    IRQa = 0;
    IRQCount = 0;
  }
}

void Power() {
  preg[3] = 0xFF;
  Sync();
  SetReadHandler(0x8000, 0xFFFF, CartBR);
  SetWriteHandler(0x42FE, 0x4517, Write);
}

// A game starts from the registers of a freshly started program, whatever ran before it.
void ClearRegisters() {
  for (uint8& r : preg) r = 0;
  for (uint8& r : creg) r = 0;
  mirr = IRQa = 0;
  IRQCount = IRQLatch = 0;
}

}  // namespace

void Mapper17_Init(CartInfo* info) {
  ClearRegisters();
  InstallCycleBoard(info, {.power = Power, .sync = Sync, .state = StateRegs}, CycleHook);
}
