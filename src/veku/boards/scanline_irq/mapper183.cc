// Mapper 183: PRG registers, eight CHR registers written by nibbles, and an up-counting line
// counter with a preset offset.
#include "veku/boards/scanline_irq/scanline_irq.h"

namespace {

constexpr uint8 kMirroringUnset = 0xFF;

uint8 prg[4];
uint8 chr[8];
uint8 IRQCount = 0;
uint8 IRQPre = 0;
uint8 IRQa = 0;
// The last mirroring written, so that a state load brings it back; unset until the first write.
uint8 mirr = kMirroringUnset;
SFORMAT StateRegs[] = {{prg, 4, "PRG"},      {chr, 8, "CHR"},    {&IRQCount, 1, "IRQC"},
                       {&IRQPre, 1, "IRQP"}, {&IRQa, 1, "IRQA"}, {&mirr, 1, "MIRR"},
                       {nullptr, 0, nullptr}};

void SyncPrg() {
  setprg8(0x6000, 0);
  setprg8(0x8000, prg[0]);
  setprg8(0xA000, prg[1]);
  setprg8(0xC000, prg[2]);
  setprg8(0xE000, kLastBank);
}

void SyncChr() {
  for (uint32 i = 0; i < 8; ++i) setchr1(0x400 * i, chr[i]);
}

void ApplyMirroring() {
  constexpr int kMirroring[4] = {MI_V, MI_H, MI_0, MI_1};
  if (mirr != kMirroringUnset) setmirror(kMirroring[mirr & 3]);
}

void Restore() {
  SyncPrg();
  SyncChr();
  ApplyMirroring();
}

void Write(uint32 A, uint8 V) {
  const uint32 a = A & 0xF80C;
  if (a >= 0xB000 && a <= 0xE00C) {
    const uint32 i = (((A >> 11) - 6) | (A >> 3)) & 7;
    SetNibble(chr[i], V, a & 4);
    SyncChr();
    return;
  }
  switch (a) {
    case 0x8800:
      prg[0] = V;
      SyncPrg();
      break;
    case 0xA800:
      prg[1] = V;
      SyncPrg();
      break;
    case 0xA000:
      prg[2] = V;
      SyncPrg();
      break;
    case 0x9800:
      mirr = V & 3;
      ApplyMirroring();
      break;
    case 0xF000:
      IRQCount = (IRQCount & 0xF0) | (V & 0x0F);
      break;
    case 0xF004:
      IRQCount = static_cast<uint8>((IRQCount & 0x0F) | ((V & 0x0F) << 4));
      break;
    case 0xF008:
      IRQa = V;
      if (!V) IRQPre = 0;
      X6502_IRQEnd(IRQ_CART);
      break;
    case 0xF00C:
      IRQPre = 16;
      break;
    default:
      break;
  }
}

void LineHook() {
  if (!IRQa) return;
  ++IRQCount;
  if (static_cast<uint8>(IRQCount - IRQPre) == 238) X6502_IRQBegin(IRQ_CART);
}

void Power() {
  IRQa = IRQCount = IRQPre = 0;
  SetReadHandler(0x8000, 0xFFFF, CartBR);
  SetReadHandler(0x6000, 0x7FFF, CartBR);
  SetWriteHandler(0x8000, 0xFFFF, Write);
  SyncPrg();
  SyncChr();
}

// A game starts from the registers of a freshly started program, whatever ran before it.
void ClearRegisters() {
  for (uint8& r : prg) r = 0;
  for (uint8& r : chr) r = 0;
  mirr = kMirroringUnset;
}

}  // namespace

void Mapper183_Init(CartInfo* info) {
  ClearRegisters();
  InstallScanlineBoard(info, {.power = Power, .sync = Restore, .state = StateRegs}, LineHook);
}
