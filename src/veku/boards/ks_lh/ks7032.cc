// KS7032: command/data PRG registers and an up-counting cycle timer set a nibble at a time.
#include "veku/boards/ks_lh/ks_lh.h"

namespace {

// Maps four switchable 8 KiB program banks and times an interrupt by CPU cycles. A bank change
// takes two writes, the register number and then the bank, and only the second remaps. The counter
// is loaded in four parts through SetCounterBits, which also acknowledges the interrupt, and a
// separate write starts it; the cycle hook then counts up, fires once and stops itself.
constexpr int32 kCounterEnd = 0xFFFF;

uint8 cmd = 0;
uint8 reg[8];
uint8 IRQa = 0;
int32 IRQCount = 0;
uint8 isirqused = 0;  // the counter has been written since power-on; enabling needs it
SFORMAT StateRegs[] = {{&cmd, 1, "CMD"},       {reg, 8, "REGS"},        {&IRQa, 1, "IRQA"},
                       {&IRQCount, 4, "IRQC"}, {&isirqused, 1, "IRQU"}, {nullptr, 0, nullptr}};

void Sync() {
  setprg8(0x6000, reg[4]);
  setprg8(0x8000, reg[1]);
  setprg8(0xA000, reg[2]);
  setprg8(0xC000, reg[3]);
  setprg8(0xE000, kLastBank);
  setchr8(0);
}

void SetCounterBits(int shift, int32 value, int32 keep_mask) {
  X6502_IRQEnd(IRQ_CART);
  // keep_mask clears the field being replaced: with $1234 loaded, writing 9 at shift 4 gives
  // $1294.
  IRQCount = (IRQCount & keep_mask) | (value << shift);
  isirqused = 1;
}

void Write(uint32 A, uint8 V) {
  switch (A & 0xF000) {
    case 0x8000:
      SetCounterBits(0, V & 0x0F, ~0x000F);
      break;
    case 0x9000:
      SetCounterBits(4, V & 0x0F, ~0x00F0);
      break;
    case 0xA000:
      SetCounterBits(8, V & 0x0F, ~0x0F00);
      break;
    case 0xB000:
      SetCounterBits(12, V, 0x0FFF);
      break;
    case 0xC000:
      if (isirqused) {
        X6502_IRQEnd(IRQ_CART);
        IRQa = 1;
      }
      break;
    case 0xE000:
      cmd = V & 7;
      break;
    case 0xF000:
      reg[cmd & 7] = V;  // a loaded state may hold any command byte
      Sync();
      break;
    default:
      break;
  }
}

void CycleHook(int cycles) {
  if (!IRQa) return;
  IRQCount += cycles;
  // From $FF00 it takes 255 cycles to fire. The count goes back to 0, so enabling again without a
  // reload runs the full length.
  if (IRQCount >= kCounterEnd) {
    IRQa = 0;
    IRQCount = 0;
    X6502_IRQBegin(IRQ_CART);
  }
}

void Power() {
  Sync();
  SetReadHandler(0x6000, 0x7FFF, CartBR);
  SetReadHandler(0x8000, 0xFFFF, CartBR);
  SetWriteHandler(0x4020, 0xFFFF, Write);
}

}  // namespace

void UNLKS7032_Init(CartInfo* info) {
  InstallKsBoard(info, {.power = Power, .sync = Sync, .state = StateRegs});
  MapIRQHook = CycleHook;
}
