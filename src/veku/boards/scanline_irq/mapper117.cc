// Mapper 117: four 8 KiB PRG and eight 1 KiB CHR registers, and a reload-and-count-down line
// counter that needs both its enable bits.
#include "veku/boards/scanline_irq/scanline_irq.h"

namespace {

uint8 prgreg[4];
uint8 chrreg[8];
uint8 mirror = 0;
uint8 IRQa = 0;
uint8 IRQCount = 0;
uint8 IRQLatch = 0;
SFORMAT StateRegs[] = {{&IRQa, 1, "IRQA"},   {&IRQCount, 1, "IRQC"}, {&IRQLatch, 1, "IRQL"},
                       {prgreg, 4, "PREG"},  {chrreg, 8, "CREG"},    {&mirror, 1, "MREG"},
                       {nullptr, 0, nullptr}};

void Sync() {
  for (uint32 i = 0; i < 4; ++i) setprg8(0x8000 + 0x2000 * i, prgreg[i]);
  for (uint32 i = 0; i < 8; ++i) setchr1(0x400 * i, chrreg[i]);
  setmirror(mirror ^ 1);
}

void Write(uint32 A, uint8 V) {
  if (A <= 0x8003) {
    prgreg[A & 3] = V;
    Sync();
  } else if (A >= 0xA000 && A <= 0xA007) {
    chrreg[A & 7] = V;
    Sync();
  } else if (A == 0xC001) {
    IRQLatch = V;
  } else if (A == 0xC002) {
    X6502_IRQEnd(IRQ_CART);
  } else if (A == 0xC003) {
    IRQCount = IRQLatch;
    IRQa |= 2;
  } else if (A == 0xD000) {
    mirror = V & 1;
    Sync();
  } else if (A == 0xE000) {
    IRQa = (IRQa & ~1) | (V & 1);
    X6502_IRQEnd(IRQ_CART);
  }
}

void LineHook() {
  if (IRQa == 3 && IRQCount) {
    if (--IRQCount == 0) {
      IRQa = 1;
      X6502_IRQBegin(IRQ_CART);
    }
  }
}

void Power() {
  for (uint32 i = 0; i < 4; ++i) prgreg[i] = static_cast<uint8>(0xFC + i);
  Sync();
  SetReadHandler(0x8000, 0xFFFF, CartBR);
  SetWriteHandler(0x8000, 0xFFFF, Write);
}

// A game starts from the registers of a freshly started program, whatever ran before it.
void ClearRegisters() {
  for (uint8& r : chrreg) r = 0;
  mirror = IRQa = IRQCount = IRQLatch = 0;
}

}  // namespace

void Mapper117_Init(CartInfo* info) {
  ClearRegisters();
  InstallScanlineBoard(info, {.power = Power, .sync = Sync, .state = StateRegs}, LineHook);
}
