// 3D-BLOCK: fixed banks and a down-counter that pulses its interrupt for 16 cycles, reloading
// from a value that each console reset raises.
#include "veku/boards/cycle_irq/cycle_irq.h"

namespace {

constexpr int16 kPause = 16;

uint8 reg[4];
uint8 IRQa = 0;
int16 IRQCount = 0;
int16 IRQPause = 0;
int16 Count = 0;  // the reload value; only a console reset changes it
SFORMAT StateRegs[] = {{reg, 4, "REGS"},       {&IRQa, 1, "IRQA"},  {&IRQCount, 2, "IRQC"},
                       {&IRQPause, 2, "IRQP"}, {&Count, 2, "CNTR"}, {nullptr, 0, nullptr}};

void Sync() {
  setprg32(0x8000, 0);
  setchr8(0);
}

void Write(uint32 A, uint8 V) {
  switch (A) {
    case 0x4800:
      reg[0] = V;
      break;
    case 0x4900:
      reg[1] = V;
      break;
    case 0x4A00:
      reg[2] = V;
      break;
    case 0x4E00:
      reg[3] = V;
      IRQCount = Count;
      IRQPause = kPause;
      IRQa = 1;
      X6502_IRQEnd(IRQ_CART);
      break;
    default:
      break;
  }
}

void CycleHook(int cycles) {
  if (!IRQa) return;
  if (IRQCount > 0) {
    IRQCount = static_cast<int16>(IRQCount - cycles);
  } else if (IRQPause > 0) {
    IRQPause = static_cast<int16>(IRQPause - cycles);
    X6502_IRQBegin(IRQ_CART);
  } else {
    IRQCount = Count;
    IRQPause = kPause;
    X6502_IRQEnd(IRQ_CART);
  }
}

void Reset() {
  Count = static_cast<int16>(Count + 16);
  VEKU_printf("Count=%04x\n", static_cast<uint16>(Count));
}

void Power() {
  Sync();
  SetReadHandler(0x8000, 0xFFFF, CartBR);
  SetWriteHandler(0x4800, 0x4E00, Write);
}

// A game starts from the registers of a freshly started program, whatever ran before it.
void ClearRegisters() {
  for (uint8& r : reg) r = 0;
  IRQa = 0;
  IRQCount = IRQPause = Count = 0;
}

}  // namespace

void UNL3DBlock_Init(CartInfo* info) {
  ClearRegisters();
  InstallCycleBoard(info, {.power = Power, .reset = Reset, .sync = Sync, .state = StateRegs},
                    CycleHook);
}
