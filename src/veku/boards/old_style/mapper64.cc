// Mapper 64: a command/data board with eleven bank registers and one 8-bit counter that counts
// either scanlines or groups of four CPU cycles. It is an old-style board: its init runs at every
// power-on, after the loader's default layout.
#include "veku/boards/board.h"

namespace {

constexpr int kCyclesPerCount = 4;

uint8 DRegs[11];
uint8 cmd = 0;
uint8 mir = 0;
uint8 rmode = 0;
uint8 IRQmode = 0;
uint8 IRQCount = 0;
uint8 IRQa = 0;
uint8 IRQLatch = 0;
int32 smallcount = 0;  // cycles not yet counted in cycle mode
void (*setchr1wrap)(uint32, uint32) = setchr1;

// The counter tags are the board's own: the loader keeps its own counter state beside them.
SFORMAT Rambo_StateRegs[] = {
    {&cmd, 1, "CMD"},         {&mir, 1, "MIR"},     {&rmode, 1, "RMOD"},    {&IRQmode, 1, "IRQM"},
    {&IRQCount, 1, "RBIC"},   {&IRQa, 1, "RBIA"},   {&IRQLatch, 1, "IRQL"}, {DRegs, 11, "DREG"},
    {&smallcount, 4, "RBSC"}, {nullptr, 0, nullptr}};

void Synco() {
  if (cmd & 0x20) {
    setchr1wrap(0x0000, DRegs[0]);
    setchr1wrap(0x0800, DRegs[1]);
    setchr1wrap(0x0400, DRegs[8]);
    setchr1wrap(0x0C00, DRegs[9]);
  } else {
    setchr1wrap(0x0000, DRegs[0] & 0xFE);
    setchr1wrap(0x0400, DRegs[0] | 1);
    setchr1wrap(0x0800, DRegs[1] & 0xFE);
    setchr1wrap(0x0C00, DRegs[1] | 1);
  }
  for (uint32 i = 0; i < 4; ++i) setchr1wrap(0x1000 + 0x400 * i, DRegs[2 + i]);
  setprg8(0x8000, DRegs[6]);
  setprg8(0xA000, DRegs[7]);
  setprg8(0xC000, DRegs[10]);
}

void ApplyMirroring() { setmirror(mir ^ 1); }

void RamboWrite(uint32 A, uint8 V) {
  switch (A & 0xF001) {
    case 0x8000:
      cmd = V;
      break;
    case 0x8001: {
      const uint8 c = cmd & 0x0F;
      if (c <= 9) {
        DRegs[c] = V;
      } else if (c == 15) {
        DRegs[10] = V;
      }
      Synco();
      break;
    }
    case 0xA000:
      mir = V & 1;
      ApplyMirroring();
      break;
    case 0xC000:
      IRQLatch = V;
      if (rmode == 1) IRQCount = V;
      break;
    case 0xC001:
      rmode = 1;
      IRQCount = IRQLatch;
      IRQmode = V & 1;
      break;
    case 0xE000:
      IRQa = 0;
      X6502_IRQEnd(IRQ_CART);
      if (rmode == 1) IRQCount = IRQLatch;
      break;
    case 0xE001:
      IRQa = 1;
      if (rmode == 1) IRQCount = IRQLatch;
      break;
    default:
      break;
  }
}

// Steps the counter down by one; true when it passed below zero.
bool CountDown() { return IRQCount-- == 0; }

void RAMBO1_IRQHook(int cycles) {
  if (IRQmode != 1) return;
  smallcount += cycles;
  while (smallcount >= kCyclesPerCount) {
    smallcount -= kCyclesPerCount;
    if (CountDown() && IRQa) X6502_IRQBegin(IRQ_CART);
  }
}

void RAMBO1_hb() {
  if (IRQmode != 0 || scanline == 240) return;
  rmode = 0;
  if (CountDown() && IRQa) {
    rmode = 1;
    X6502_IRQBegin(IRQ_CART);
  }
}

void RamboRestore(int /*version*/) {
  Synco();
  ApplyMirroring();
}

}  // namespace

void Mapper64_init() {
  setchr1wrap = setchr1;
  for (uint8& r : DRegs) r = 0xFF;
  mir = 0;
  cmd = 0;
  rmode = IRQmode = IRQCount = IRQa = IRQLatch = 0;
  smallcount = 0;
  setmirror(MI_V);
  Synco();
  GameHBIRQHook = RAMBO1_hb;
  MapIRQHook = RAMBO1_IRQHook;
  GameStateRestore = RamboRestore;
  SetWriteHandler(0x8000, 0xFFFF, RamboWrite);
  AddExState(Rambo_StateRegs, STATE_SIZE_LINK, 0, nullptr);
}
