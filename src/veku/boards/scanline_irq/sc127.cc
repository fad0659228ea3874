// SC-127: three 8 KiB PRG and eight 1 KiB CHR registers at exact addresses, work RAM, and a
// 16-bit line counter that counts down to its interrupt.
#include "veku/boards/scanline_irq/scanline_irq.h"

namespace {

constexpr uint32 kWorkRamKib = 8;

uint8 reg[8];  // 0-2 PRG, 3 mirroring
uint8 chr[8];
int16 IRQCount = 0;
uint8 IRQa = 0;
SFORMAT StateRegs[] = {{reg, 8, "REGS"},
                       {chr, 8, "CHRS"},
                       {&IRQCount, 2, "IRQc"},
                       {&IRQa, 1, "IRQa"},
                       {nullptr, 0, nullptr}};

void Sync() {
  setprg8(0x8000, reg[0]);
  setprg8(0xA000, reg[1]);
  setprg8(0xC000, reg[2]);
  for (uint32 i = 0; i < 8; ++i) setchr1(0x400 * i, chr[i]);
  setmirror(reg[3] ^ 1);
}

void Write(uint32 A, uint8 V) {
  switch (A) {
    case 0x8000:
    case 0x8001:
    case 0x8002:
      reg[A & 3] = V;
      break;
    case 0xC002:
      IRQa = 0;
      X6502_IRQEnd(IRQ_CART);
      break;
    case 0xC003:
      IRQa = 1;
      break;
    case 0xC005:
      IRQCount = V;
      break;
    case 0xD001:
      reg[3] = V;
      break;
    default:
      if (A >= 0x9000 && A <= 0x9007) chr[A & 7] = V;
      break;
  }
  Sync();
}

void LineHook() {
  if (!IRQa) return;
  const int16 before = IRQCount;
  IRQCount = static_cast<int16>(IRQCount - 1);
  if (before == 1) {
    X6502_IRQBegin(IRQ_CART);
    IRQa = 0;
  }
}

void Power() {
  Sync();
  setprg8r(kWorkRamChip, 0x6000, 0);
  setprg8(0xE000, kLastBank);
  SetReadHandler(0x6000, 0x7FFF, CartBR);
  SetWriteHandler(0x6000, 0x7FFF, CartBW);
  SetReadHandler(0x8000, 0xFFFF, CartBR);
  SetWriteHandler(0x8000, 0xFFFF, Write);
}

// A game starts from the registers of a freshly started program, whatever ran before it.
void ClearRegisters() {
  for (uint8& r : reg) r = 0;
  for (uint8& r : chr) r = 0;
  IRQCount = 0;
  IRQa = 0;
}

}  // namespace

void UNLSC127_Init(CartInfo* info) {
  ClearRegisters();
  InstallScanlineBoard(
      info, {.power = Power, .sync = Sync, .state = StateRegs, .work_ram_kib = kWorkRamKib},
      LineHook);
}
