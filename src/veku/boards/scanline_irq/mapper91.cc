// Mapper 91: four 2 KiB CHR and two 8 KiB PRG registers, and a counter of eight lines.
#include "veku/boards/scanline_irq/scanline_irq.h"

namespace {

constexpr uint8 kLines = 8;

uint8 cregs[4];
uint8 pregs[2];
uint8 IRQa = 0;
uint8 IRQCount = 0;
SFORMAT StateRegs[] = {{cregs, 4, "CREG"},
                       {pregs, 2, "PREG"},
                       {&IRQa, 1, "IRQA"},
                       {&IRQCount, 1, "IRQC"},
                       {nullptr, 0, nullptr}};

void Sync() {
  setprg8(0x8000, pregs[0]);
  setprg8(0xA000, pregs[1]);
  setprg8(0xC000, ~uint32{1});
  setprg8(0xE000, kLastBank);
  for (uint32 i = 0; i < 4; ++i) setchr2(0x800 * i, cregs[i]);
}

void WriteChr(uint32 A, uint8 V) {
  cregs[A & 3] = V;
  Sync();
}

void WritePrgIrq(uint32 A, uint8 V) {
  switch (A & 3) {
    case 0:
    case 1:
      pregs[A & 1] = V;
      Sync();
      break;
    case 2:
      IRQCount = 0;
      IRQa = 0;
      X6502_IRQEnd(IRQ_CART);
      break;
    default:
      IRQa = 1;
      X6502_IRQEnd(IRQ_CART);
      break;
  }
}

void LineHook() {
  if (IRQCount < kLines && IRQa) {
    if (++IRQCount == kLines) X6502_IRQBegin(IRQ_CART);
  }
}

void Power() {
  Sync();
  SetWriteHandler(0x6000, 0x6FFF, WriteChr);
  SetWriteHandler(0x7000, 0x7FFF, WritePrgIrq);
  SetReadHandler(0x8000, 0xFFFF, CartBR);
}

// A game starts from the registers of a freshly started program, whatever ran before it.
void ClearRegisters() {
  for (uint8& r : cregs) r = 0;
  pregs[0] = pregs[1] = 0;
  IRQa = IRQCount = 0;
}

}  // namespace

void Mapper91_Init(CartInfo* info) {
  ClearRegisters();
  InstallScanlineBoard(info, {.power = Power, .sync = Sync, .state = StateRegs}, LineHook);
}
