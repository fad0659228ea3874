// TF1201: two 8 KiB PRG registers with a swap, eight CHR registers written by nibbles with
// address bits 2-3 folded into the decoding, and an up-counting line counter.
#include "veku/boards/scanline_irq/scanline_irq.h"

namespace {

uint8 prg0 = 0;
uint8 prg1 = 0;
uint8 swap = 0;
uint8 mirr = 0;
uint8 chr[8];
uint8 IRQCount = 0;
uint8 IRQPre = 0;
uint8 IRQa = 0;
SFORMAT StateRegs[] = {{&prg0, 1, "PRG0"},   {&prg1, 1, "PRG1"}, {&mirr, 1, "MIRR"},
                       {&swap, 1, "SWAP"},   {chr, 8, "CHR"},    {&IRQCount, 1, "IRQC"},
                       {&IRQPre, 1, "IRQP"}, {&IRQa, 1, "IRQA"}, {nullptr, 0, nullptr}};

void SyncPrg() {
  // Either swap bit exchanges prg0 with the fixed bank between $8000 and $C000; $A000 and $E000
  // stay as they are.
  if (swap & 3) {
    setprg8(0x8000, ~uint32{1});
    setprg8(0xC000, prg0);
  } else {
    setprg8(0x8000, prg0);
    setprg8(0xC000, ~uint32{1});
  }
  setprg8(0xA000, prg1);
  setprg8(0xE000, kLastBank);
}

void SyncChr() {
  for (uint32 i = 0; i < 8; ++i) setchr1(0x400 * i, chr[i]);
  // Mirroring is applied here, so a write to the mirroring register has to run SyncChr.
  setmirror(mirr ^ 1);
}

void Restore() {
  SyncPrg();
  SyncChr();
}

void Write(uint32 A, uint8 V) {
  // ORs address bits 2-3 onto bits 0-1, so $B004 acts as $B001 and $B008 as $B002.
  const uint32 a = (A & 0xF003) | ((A >> 2) & 3);
  if (a >= 0xB000 && a <= 0xE003) {
    // Each $1000 step covers two registers and bit 0 picks between them; bit 1 picks the high
    // nibble. $D003 gives (26 - 6) | 1 = 21, masked to 5, and a shift of 4.
    const uint32 i = (((a >> 11) - 6) | (a & 1)) & 7;
    SetNibble(chr[i], V, (a & 2) * 2);
    SyncChr();
    return;
  }
  switch (a & 0xF003) {
    case 0x8000:
      prg0 = V;
      SyncPrg();
      break;
    case 0x9000:
      mirr = V & 1;
      SyncChr();
      break;
    case 0x9001:
      swap = V & 3;
      SyncPrg();
      break;
    case 0xA000:
      prg1 = V;
      SyncPrg();
      break;
    case 0xF000:
      IRQCount = (IRQCount & 0xF0) | (V & 0x0F);
      break;
    case 0xF002:
      IRQCount = static_cast<uint8>((IRQCount & 0x0F) | ((V & 0x0F) << 4));
      break;
    case 0xF001:
    case 0xF003:
      IRQa = V & 2;
      X6502_IRQEnd(IRQ_CART);
      // Happens whether the write enables or disables counting, and wraps below zero: a count of 4
      // becomes 252.
      if (scanline < 240) IRQCount = static_cast<uint8>(IRQCount - 8);
      break;
    default:
      break;
  }
}

void LineHook() {
  if (!IRQa) return;
  // Fires only on reaching exactly 237, so a count of 230 needs seven enabled lines. Counting then
  // continues through the 8-bit wrap, and the next match comes 256 lines later unless the count is
  // rewritten.
  if (++IRQCount == 237) X6502_IRQBegin(IRQ_CART);
}

void Power() {
  // Only the counter state is cleared; bank and mirroring registers keep their values across a
  // power cycle, since ClearRegisters runs only at init.
  IRQa = IRQCount = IRQPre = 0;
  SetReadHandler(0x8000, 0xFFFF, CartBR);
  SetWriteHandler(0x8000, 0xFFFF, Write);
  SyncPrg();
  SyncChr();
}

// A game starts from the registers of a freshly started program, whatever ran before it.
void ClearRegisters() {
  prg0 = prg1 = swap = mirr = 0;
  for (uint8& r : chr) r = 0;
}

}  // namespace

void UNLTF1201_Init(CartInfo* info) {
  ClearRegisters();
  InstallScanlineBoard(info, {.power = Power, .sync = Restore, .state = StateRegs}, LineHook);
}
