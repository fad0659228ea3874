// A board with the VRC7's banking and counter but no sound chip: three 8 KiB program registers,
// eight 1 KiB pattern registers, mirroring, and a scanline counter in CPU cycles that interrupts
// when it reaches 248.
#include <array>

#include "veku/boards/board.h"
#include "veku/boards/vrc_counter.h"

namespace {

constexpr int kInterruptAt = 248;

struct Registers {
  std::array<uint8, 3> prg{};
  std::array<uint8, 8> chr{};
  uint8 mirr = 0;
  uint8 irq_enabled = 0;
  uint8 irq_on_ack = 0;  // enable again on acknowledge
  uint8 irq_latch = 0;
  int irq_count = 0;    // counts up from the latch
  int cycle_count = 0;  // the prescaler, in dots
} regs;

SFORMAT StateRegs[] = {StateRow("PRG", regs.prg),
                       StateRow("CHR", regs.chr),
                       StateRow("MIRR", regs.mirr),
                       StateRow("IRQA", regs.irq_enabled),
                       StateRow("IRQD", regs.irq_on_ack),
                       StateRow("IRQL", regs.irq_latch),
                       StateRow("IRQC", regs.irq_count),
                       StateRow("CYCC", regs.cycle_count),
                       {}};

constexpr std::array<int, 4> kMirroring = {MI_V, MI_H, MI_0, MI_1};

void Sync() {
  setprg8(0x8000, regs.prg[0]);
  setprg8(0xA000, regs.prg[1]);
  setprg8(0xC000, regs.prg[2]);
  setprg8(0xE000, kLastBank);
  for (uint32 i = 0; i < 8; ++i) setchr1(i * 0x400, regs.chr[i]);
  setmirror(kMirroring[regs.mirr & 3]);
}

void UNLVRC7Write(uint32 A, uint8 V) {
  const uint32 a = A & 0xF008;
  switch (a) {
    case 0x8000:
      regs.prg[0] = V;
      break;
    case 0x8008:
      regs.prg[1] = V;
      break;
    case 0x9000:
      regs.prg[2] = V;
      break;
    case 0xA000:
    case 0xA008:
    case 0xB000:
    case 0xB008:
    case 0xC000:
    case 0xC008:
    case 0xD000:
    case 0xD008:
      regs.chr[((a - 0xA000) >> 11) | ((a >> 3) & 1)] = V;
      break;
    case 0xE000:
      regs.mirr = V;
      break;
    case 0xE008:
      regs.irq_latch = V;
      X6502_IRQEnd(IRQ_CART);
      return;
    case 0xF000:
      regs.irq_enabled = V & 2;
      regs.irq_on_ack = V & 1;
      if (V & 2) {
        regs.irq_count = regs.irq_latch;
        regs.cycle_count = 0;
      }
      X6502_IRQEnd(IRQ_CART);
      return;
    case 0xF008:
      regs.irq_enabled = regs.irq_on_ack != 0;
      X6502_IRQEnd(IRQ_CART);
      return;
    default:
      return;
  }
  Sync();
}

void UNLVRC7IRQHook(int cycles) {
  if (!regs.irq_enabled) return;
  ClockVrcPrescaler(regs.cycle_count, cycles, [] {
    // The counter is a plain int: from a latch above 248 it never comes round to 248. It steps
    // in unsigned arithmetic so that a count from a state cannot overflow.
    regs.irq_count = static_cast<int>(static_cast<uint32>(regs.irq_count) + 1);
    if (regs.irq_count == kInterruptAt) {
      X6502_IRQBegin(IRQ_CART);
      regs.irq_count = regs.irq_latch;
    }
  });
}

void UNLVRC7Power() {
  Sync();
  SetReadHandler(0x8000, 0xFFFF, CartBR);
  SetWriteHandler(0x8000, 0xFFFF, UNLVRC7Write);
}

}  // namespace

void UNLVRC7_Init(CartInfo* info) {
  regs = {};
  MapIRQHook = UNLVRC7IRQHook;
  InstallBoard(info, {.power = UNLVRC7Power, .sync = Sync, .state = StateRegs});
}
