// Mapper 106: sixteen registers at $8000-$800F, and a counter that fires once past $10000.
#include "veku/boards/cycle_irq/cycle_irq.h"

namespace {

// Banks program and pattern ROM from thirteen byte registers and times an interrupt by CPU cycles.
// Writes to the first thirteen addresses store a byte and remap through Sync; the last three
// bypass reg and drive the counter. The high byte write arms the counter, and the cycle hook then
// counts up, raises the interrupt once and disarms.
uint8 reg[16];
uint8 IRQa = 0;
int32 IRQCount = 0;
SFORMAT StateRegs[] = {
    {&IRQa, 1, "IRQA"}, {&IRQCount, 4, "IRQC"}, {reg, 16, "REGS"}, {nullptr, 0, nullptr}};

void Sync() {
  // Bit 0 is forced, even for registers 0 and 2 and odd for 1 and 3, so a 5 in register 0 selects
  // bank 4.
  setchr1(0x0000, reg[0] & 0xFE);
  setchr1(0x0400, reg[1] | 1);
  setchr1(0x0800, reg[2] & 0xFE);
  setchr1(0x0C00, reg[3] | 1);
  for (uint32 i = 0; i < 4; ++i) setchr1(0x1000 + 0x400 * i, reg[4 + i]);
  setprg8r(kWorkRamChip, 0x6000, 0);
  setprg8(0x8000, (reg[8] & 0x0F) | 0x10);
  setprg8(0xA000, reg[9] & 0x1F);
  setprg8(0xC000, reg[10] & 0x1F);
  setprg8(0xE000, (reg[11] & 0x0F) | 0x10);
  setmirror(~reg[12] & 1);
}

void Write(uint32 A, uint8 V) {
  const uint32 r = A & 0x0F;
  if (r <= 12) {
    reg[r] = V;
    Sync();
  } else if (r == 13) {
    IRQa = 0;
    IRQCount = 0;
    X6502_IRQEnd(IRQ_CART);
  } else if (r == 14) {
    IRQCount = (IRQCount & ~0xFF) | V;
  } else {
    IRQCount = (IRQCount & ~0xFF00) | (V << 8);
    IRQa = 1;
  }
}

void CycleHook(int cycles) {
  if (!IRQa) return;
  IRQCount += cycles;
  // Exactly $10000 does not fire: from $FFF0, 16 cycles leave it waiting and a 17th raises the
  // interrupt.
  if (static_cast<uint32>(IRQCount) > 0x10000) {
    X6502_IRQBegin(IRQ_CART);
    IRQa = 0;
  }
}

void Power() {
  for (int i = 8; i <= 11; ++i) reg[i] = 0xFF;
  Sync();
  SetReadHandler(0x6000, 0x7FFF, CartBR);
  SetWriteHandler(0x6000, 0x7FFF, CartBW);
  SetReadHandler(0x8000, 0xFFFF, CartBR);
  SetWriteHandler(0x8000, 0xFFFF, Write);
}

// A game starts from the registers of a freshly started program, whatever ran before it.
void ClearRegisters() {
  for (uint8& r : reg) r = 0;
  IRQa = 0;
  IRQCount = 0;
}

}  // namespace

void Mapper106_Init(CartInfo* info) {
  ClearRegisters();
  InstallCycleBoard(
      info,
      {.power = Power, .sync = Sync, .state = StateRegs, .work_ram_kib = kCycleBoardWorkRamKib},
      CycleHook);
}
