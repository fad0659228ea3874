// Taito's boards 33 and 48: two 8 KiB program banks, two 2 KiB and four 1 KiB pattern banks.
// Board 33 keeps its mirroring bit in the first program register; board 48 has a register of its
// own for it and a scanline counter.
#include <array>

#include "veku/boards/board.h"

namespace {

// Sixteen-bit counter fields let the count hold this value. An 8-bit count would wrap to 0 first
// and the comparison in M48IRQ would not match.
constexpr uint16 kCounterOverflow = 0x100;

struct Registers {
  std::array<uint8, 8> regs{};
  uint8 mirr = 0;  // as setmirror: 0 horizontal, 1 vertical
  uint8 irq_enabled = 0;
  uint16 irq_count = 0;
  uint16 irq_latch = 0;
} r;

bool is48 = false;

SFORMAT StateRegs[] = {StateRow("PREG", r.regs),        StateRow("MIRR", r.mirr),
                       StateRow("IRQA", r.irq_enabled), StateRow("IRQC", r.irq_count),
                       StateRow("IRQL", r.irq_latch),   {}};

void Sync() {
  setmirror(r.mirr);
  setprg8(0x8000, r.regs[0]);
  setprg8(0xA000, r.regs[1]);
  setprg8(0xC000, kLastBank - 1);
  setprg8(0xE000, kLastBank);
  setchr2(0x0000, r.regs[2]);
  setchr2(0x0800, r.regs[3]);
  for (uint32 i = 0; i < 4; ++i) setchr1(0x1000 + i * 0x400, r.regs[4 + i]);
}

uint8 VerticalUnlessBit6(uint8 V) { return (V & 0x40) ? MI_H : MI_V; }

void M33Write(uint32 A, uint8 V) {
  switch (A & 0xF003) {
    case 0x8000:
      r.regs[0] = V & 0x3F;
      // Bit 6 means mirroring on board 33 alone. On board 48 it must be ignored here, or a program
      // bank write would undo what $E000 set.
      if (!is48) r.mirr = VerticalUnlessBit6(V);
      break;
    case 0x8001:
      r.regs[1] = V & 0x3F;
      break;
    case 0x8002:
      r.regs[2] = V;
      break;
    case 0x8003:
      r.regs[3] = V;
      break;
    case 0xA000:
    case 0xA001:
    case 0xA002:
    case 0xA003:
      r.regs[4 + (A & 3)] = V;
      break;
    default:
      return;
  }
  Sync();
}

void M48Write(uint32 A, uint8 V) {
  switch (A & 0xF003) {
    case 0xC000:
      r.irq_latch = V;
      break;
    case 0xC001:
      // A write to $C000 changes just the latch; the running count takes it over here, whatever
      // value is written.
      r.irq_count = r.irq_latch;
      break;
    case 0xC002:
      r.irq_enabled = 1;
      break;
    case 0xC003:
      r.irq_enabled = 0;
      X6502_IRQEnd(IRQ_CART);
      break;
    case 0xE000:
      r.mirr = VerticalUnlessBit6(V);
      Sync();
      break;
    default:
      break;
  }
}

void M48IRQ() {
  if (!r.irq_enabled) return;
  // With a latch of 0xF0 the sixteenth enabled clock reaches 0x100 and raises the interrupt.
  // Counting then stops, so another interrupt takes a reload through $C001 and an enable through
  // $C002.
  if (++r.irq_count == kCounterOverflow) {
    X6502_IRQBegin(IRQ_CART);
    r.irq_enabled = 0;
  }
}

void M33Power() {
  Sync();
  SetReadHandler(0x8000, 0xFFFF, CartBR);
  SetWriteHandler(0x8000, 0xFFFF, M33Write);
}

void M48Power() {
  Sync();
  SetReadHandler(0x8000, 0xFFFF, CartBR);
  SetWriteHandler(0x8000, 0xBFFF, M33Write);
  SetWriteHandler(0xC000, 0xFFFF, M48Write);
}

}  // namespace

void Mapper33_Init(CartInfo* info) {
  r = {};
  is48 = false;
  InstallBoard(info, {.power = M33Power, .sync = Sync, .state = StateRegs});
}

void Mapper48_Init(CartInfo* info) {
  r = {};
  // The flag outlives a cartridge, so both init functions set it, and do so before the board is
  // installed.
  is48 = true;
  GameHBIRQHook = M48IRQ;
  InstallBoard(info, {.power = M48Power, .sync = Sync, .state = StateRegs});
}
