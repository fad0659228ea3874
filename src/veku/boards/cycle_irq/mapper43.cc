// Mapper 43: one PRG register chosen through a table, and a free-running counter that
// interrupts past $FFF while enabled.
#include "veku/boards/cycle_irq/cycle_irq.h"

namespace {

constexpr uint8 kBanks[8] = {4, 3, 5, 3, 6, 3, 7, 3};

uint8 reg = 0;
int32 IRQa = 0;
int32 IRQCount = 0;
SFORMAT StateRegs[] = {
    {&IRQCount, 4, "IRQC"}, {&IRQa, 4, "IRQA"}, {&reg, 1, "REG"}, {nullptr, 0, nullptr}};

void Sync() {
  setprg4(0x5000, 16);
  setprg8(0x6000, 2);
  setprg8(0x8000, 1);
  setprg8(0xA000, 0);
  setprg8(0xC000, reg);
  setprg8(0xE000, 9);
  setchr8(0);
}

void Write(uint32 A, uint8 V) {
  switch (A & 0xF1FF) {
    case 0x4022:
      reg = kBanks[V & 7];
      Sync();
      break;
    case 0x4122:
    case 0x8122:
      IRQa = V & 1;
      X6502_IRQEnd(IRQ_CART);
      IRQCount = 0;
      break;
    default:
      break;
  }
}

void CycleHook(int cycles) {
  IRQCount = AddWrapping(IRQCount, cycles);
  if (IRQa && static_cast<uint32>(IRQCount) > 0xFFF) {
    IRQa = 0;
    X6502_IRQBegin(IRQ_CART);
  }
}

void Power() {
  reg = 0;
  Sync();
  SetReadHandler(0x5000, 0xFFFF, CartBR);
  SetWriteHandler(0x4020, 0xFFFF, Write);
}

// A game starts from the registers of a freshly started program, whatever ran before it.
void ClearRegisters() {
  reg = 0;
  IRQa = 0;
  IRQCount = 0;
}

}  // namespace

void Mapper43_Init(CartInfo* info) {
  ClearRegisters();
  InstallCycleBoard(info, {.power = Power, .sync = Sync, .state = StateRegs}, CycleHook);
}
