// Board 18: program and pattern registers written a nibble at a time, and a 16-bit counter of CPU
// cycles that counts down to an interrupt and then stops.
#include <array>

#include "veku/boards/board.h"

namespace {

struct Registers {
  std::array<uint8, 4> preg{};
  std::array<uint8, 8> creg{};
  uint8 mirr = 0;
  uint8 irq_enabled = 0;
  int irq_count = 0;
  int irq_latch = 0;
} regs;

SFORMAT StateRegs[] = {StateRow("PREG", regs.preg),
                       StateRow("CREG", regs.creg),
                       StateRow("MIRR", regs.mirr),
                       StateRow("IRQA", regs.irq_enabled),
                       StateRow("IRQC", regs.irq_count),
                       StateRow("IRQL", regs.irq_latch),
                       {}};

void Sync() {
  for (uint32 i = 0; i < 8; ++i) setchr1(i * 0x400, regs.creg[i]);
  setprg8(0x8000, regs.preg[0]);
  setprg8(0xA000, regs.preg[1]);
  setprg8(0xC000, regs.preg[2]);
  setprg8(0xE000, kLastBank);
  // Bit 1 takes priority, so 2 and 3 both select MI_0; bit 0 matters only when bit 1 is clear.
  if (regs.mirr & 2) {
    setmirror(MI_0);
  } else {
    setmirror(regs.mirr & 1 ? MI_V : MI_H);
  }
}

// An even address writes the low nibble, an odd one the high nibble.
void WriteNibble(uint8& reg, uint32 A, uint8 V) {
  if (A & 1) {
    reg = static_cast<uint8>((reg & 0x0F) | ((V & 0x0F) << 4));
  } else {
    reg = static_cast<uint8>((reg & 0xF0) | (V & 0x0F));
  }
}

void M18WritePrg(uint32 A, uint8 V) {
  // Each $1000 step advances two registers and address bit 1 picks within the pair: $8000 is 0,
  // $8002 is 1, $9000 is 2, $9002 is 3. Bit 0 is left to WriteNibble.
  WriteNibble(regs.preg[(((A - 0x8000) >> 11) | ((A >> 1) & 1)) & 3], A, V);
  Sync();
}

void M18WriteChr(uint32 A, uint8 V) {
  WriteNibble(regs.creg[(((A - 0xA000) >> 11) | ((A >> 1) & 1)) & 7], A, V);
  Sync();
}

void M18WriteIrq(uint32 A, uint8 V) {
  switch (A & 0xF003) {
    case 0xE000:
    case 0xE001:
    case 0xE002:
    case 0xE003: {
      // The low address bits choose the nibble. With the latch at $1234, writing $F to $E002
      // shifts by 8 and gives $1F34. The running count is untouched until a write to $F000 copies
      // the latch.
      const int shift = static_cast<int>(A & 3) * 4;
      regs.irq_latch = (regs.irq_latch & ~(0xF << shift)) | ((V & 0x0F) << shift);
      break;
    }
    case 0xF000:
      regs.irq_count = regs.irq_latch;
      break;
    case 0xF001:
      regs.irq_enabled = V & 1;
      // Any write here drops a pending interrupt, whether it enables or disables the counter.
      X6502_IRQEnd(IRQ_CART);
      break;
    case 0xF002:
      regs.mirr = V & 3;
      Sync();
      break;
    default:
      break;
  }
}

void M18IRQHook(int cycles) {
  // A count of zero means stopped, so enabling the counter without loading it raises nothing.
  if (!regs.irq_enabled || regs.irq_count == 0) return;
  regs.irq_count -= cycles;
  if (regs.irq_count <= 0) {
    X6502_IRQBegin(IRQ_CART);
    // Overshoot is discarded: a count of 3 less 5 cycles fires and becomes 0. Another interrupt
    // needs a nonzero reload through $F000 and a new enable through $F001.
    regs.irq_count = 0;
    regs.irq_enabled = 0;
  }
}

void M18Power() {
  regs.preg = {0, 1, 0xFE, 0xFF};
  Sync();
  SetReadHandler(0x8000, 0xFFFF, CartBR);
  SetWriteHandler(0x8000, 0x9FFF, M18WritePrg);
  SetWriteHandler(0xA000, 0xDFFF, M18WriteChr);
  SetWriteHandler(0xE000, 0xFFFF, M18WriteIrq);
}

}  // namespace

void Mapper18_Init(CartInfo* info) {
  regs = {};
  MapIRQHook = M18IRQHook;
  InstallBoard(info, {.power = M18Power, .sync = Sync, .state = StateRegs});
}
