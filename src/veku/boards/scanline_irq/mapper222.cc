// Mapper 222: two 8 KiB PRG and eight 1 KiB CHR registers, and an up-counting line counter
// preset from the write; it keeps interrupting on every line past its limit until re-armed.
#include "veku/boards/scanline_irq/scanline_irq.h"

namespace {

uint8 prg_reg[2];
uint8 chr_reg[8];
uint8 mirr = 0;
uint8 IRQa = 0;
uint8 IRQCount = 0;
SFORMAT StateRegs[] = {{&IRQCount, 1, "IRQC"}, {&IRQa, 1, "IRQA"}, {prg_reg, 2, "PRG"},
                       {chr_reg, 8, "CHR"},    {&mirr, 1, "MIRR"}, {nullptr, 0, nullptr}};

void Sync() {
  setprg8(0x8000, prg_reg[0]);
  setprg8(0xA000, prg_reg[1]);
  for (uint32 i = 0; i < 8; ++i) setchr1(0x400 * i, chr_reg[i]);
  setmirror(mirr ^ 1);
}

void Write(uint32 A, uint8 V) {
  const uint32 a = A & 0xF003;
  switch (a) {
    case 0x8000:
      prg_reg[0] = V;
      break;
    case 0x9000:
      mirr = V & 1;
      break;
    case 0xA000:
      prg_reg[1] = V;
      break;
    case 0xB000:
    case 0xB002:
    case 0xC000:
    case 0xC002:
    case 0xD000:
    case 0xD002:
    case 0xE000:
    case 0xE002:
      chr_reg[((a - 0xB000) >> 11) | ((a >> 1) & 1)] = V;
      break;
    case 0xF000:
      IRQa = V;
      IRQCount = static_cast<uint8>(scanline > 239 ? V + 4 : V - 8);
      X6502_IRQEnd(IRQ_CART);
      break;
    default:
      break;
  }
  Sync();
}

void LineHook() {
  if (!IRQa) return;
  ++IRQCount;
  if (IRQCount > 237) X6502_IRQBegin(IRQ_CART);
}

void Power() {
  setprg16(0xC000, kLastBank);
  SetReadHandler(0x8000, 0xFFFF, CartBR);
  SetWriteHandler(0x8000, 0xFFFF, Write);
}

// A game starts from the registers of a freshly started program, whatever ran before it.
void ClearRegisters() {
  prg_reg[0] = prg_reg[1] = 0;
  for (uint8& r : chr_reg) r = 0;
  mirr = IRQa = IRQCount = 0;
}

}  // namespace

void Mapper222_Init(CartInfo* info) {
  ClearRegisters();
  InstallScanlineBoard(info, {.power = Power, .sync = Sync, .state = StateRegs}, LineHook);
}
