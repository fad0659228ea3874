// SMB2J: a 32 KiB bank bit, the image's second PRG chip at $5000-$7FFF, and a counter that runs
// three times the cycle rate and interrupts while its top bits equal the enabling byte.
#include "veku/boards/cycle_irq/cycle_irq.h"

namespace {

uint8 prg = 0;
uint8 IRQa = 0;
uint16 IRQCount = 0;
SFORMAT StateRegs[] = {
    {&prg, 1, "PRG"}, {&IRQa, 1, "IRQA"}, {&IRQCount, 2, "IRQC"}, {nullptr, 0, nullptr}};

void Sync() {
  setprg4r(1, 0x5000, 1);
  setprg8r(1, 0x6000, 1);
  setprg32(0x8000, prg);
  setchr8(0);
}

void Write(uint32 A, uint8 V) {
  if (A == 0x4022) {
    prg = V & 1;
    Sync();
  } else if (A == 0x4122) {
    IRQa = V;
    IRQCount = 0;
    X6502_IRQEnd(IRQ_CART);
  }
}

void CycleHook(int cycles) {
  if (!IRQa) return;
  IRQCount = static_cast<uint16>(IRQCount + 3 * cycles);
  if ((IRQCount >> 12) == IRQa) X6502_IRQBegin(IRQ_CART);
}

void Reset() {
  prg = 0xFF;
  Sync();
}

void Power() {
  Reset();
  SetReadHandler(0x5000, 0x7FFF, CartBR);
  SetReadHandler(0x8000, 0xFFFF, CartBR);
  SetWriteHandler(0x4020, 0xFFFF, Write);
}

// A game starts from the registers of a freshly started program, whatever ran before it.
void ClearRegisters() {
  prg = IRQa = 0;
  IRQCount = 0;
}

}  // namespace

void UNLSMB2J_Init(CartInfo* info) {
  ClearRegisters();
  InstallCycleBoard(info, {.power = Power, .reset = Reset, .sync = Sync, .state = StateRegs},
                    CycleHook);
}
