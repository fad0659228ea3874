// KS7017: a 16 KiB bank chosen by the address of one write and applied by another, and a
// down-counting cycle timer whose interrupt is read back at $4030.
#include "veku/boards/ks_lh/ks_lh.h"

namespace {

uint8 reg = 0;
uint8 mirr = 0;
int32 IRQa = 0;
int32 IRQCount = 0;
int32 IRQLatch = 0;  // kept in the state; the board never uses it
SFORMAT StateRegs[] = {{&mirr, 1, "MIRR"},     {&reg, 1, "REGS"},      {&IRQa, 4, "IRQA"},
                       {&IRQCount, 4, "IRQC"}, {&IRQLatch, 4, "IRQL"}, {nullptr, 0, nullptr}};

void Sync() {
  setprg16(0x8000, reg);
  setprg16(0xC000, 2);
  setmirror(mirr);
}

void Write(uint32 A, uint8 V) {
  if ((A & 0xFF00) == 0x4A00) {
    reg = ((A >> 2) & 3) | ((A >> 4) & 4);
  } else if ((A & 0xFF00) == 0x5100) {
    Sync();
  } else if (A == 0x4020) {
    X6502_IRQEnd(IRQ_CART);
    IRQCount = (IRQCount & 0xFF00) | V;
  } else if (A == 0x4021) {
    X6502_IRQEnd(IRQ_CART);
    IRQCount = (IRQCount & 0xFF) | (V << 8);
    IRQa = 1;
  } else if (A == 0x4025) {
    mirr = ((V >> 3) & 1) ^ 1;
  }
}

uint8 ReadStatus(uint32 /*A*/) {
  const uint8 pending = (X.pendingIrq & IRQ_CART) ? 1 : 0;
  X6502_IRQEnd(IRQ_CART);
  return pending;
}

void CycleHook(int cycles) {
  if (!IRQa) return;
  IRQCount -= cycles;
  if (IRQCount <= 0) {
    IRQa = 0;
    X6502_IRQBegin(IRQ_CART);
  }
}

void Power() {
  Sync();
  setchr8(0);
  setprg8r(kWorkRamChip, 0x6000, 0);
  SetReadHandler(0x6000, 0x7FFF, CartBR);
  SetWriteHandler(0x6000, 0x7FFF, CartBW);
  SetReadHandler(0x8000, 0xFFFF, CartBR);
  SetReadHandler(0x4030, 0x4030, ReadStatus);
  SetWriteHandler(0x4020, 0x5FFF, Write);
}

}  // namespace

void UNLKS7017_Init(CartInfo* info) {
  InstallKsBoard(info,
                 {.power = Power, .sync = Sync, .state = StateRegs, .work_ram_kib = kKsWorkRamKib});
  MapIRQHook = CycleHook;
}
