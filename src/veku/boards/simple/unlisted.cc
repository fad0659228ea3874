// Boards built in but selected by no table row yet, among them the template that shows the shape
// of every board: registers, a power function that installs the handlers, and one sync.
#include "veku/boards/board.h"

namespace {

uint8 regs[8];

// 179: a PRG register at exactly $5FF1 and a mirroring bit at exactly $A000.
SFORMAT State179[] = {StateBytes("REG", regs, 2), {}};
void Sync179() {
  setchr8(0);
  setprg8r(kWorkRamChip, 0x6000, 0);
  setprg32(0x8000, regs[1] >> 1);
  setmirror(~regs[0] & 1);
}
void WriteLow179(uint32 A, uint8 V) {
  if (A == 0x5FF1) regs[1] = V;
  Sync179();
}
void WriteHigh179(uint32 A, uint8 V) {
  if (A == 0xA000) regs[0] = V;
  Sync179();
}
void Power179() {
  regs[0] = regs[1] = 0;
  Sync179();
  SetWriteHandler(0x4020, 0x5FFF, WriteLow179);
  SetWriteHandler(0x8000, 0xFFFF, WriteHigh179);
  SetReadHandler(0x6000, 0x7FFF, CartBR);
  SetWriteHandler(0x6000, 0x7FFF, CartBW);
  SetReadHandler(0x8000, 0xFFFF, CartBR);
}

// N-C22M: seven registers at exact addresses.
SFORMAT StateCn22m[] = {StateBytes("REGS", regs, 8), {}};
void SyncCn22m() {
  setprg8(0x8000, regs[0]);
  setprg8(0xA000, regs[1]);
  setprg8(0xC000, regs[2]);
  setprg8(0xE000, kLastBank);
  for (int i = 0; i < 4; i++) setchr2(0x800 * i, regs[3 + i]);
}
void WriteCn22m(uint32 A, uint8 V) {
  switch (A) {
    case 0x8C00:
    case 0x8C01:
    case 0x8C02:
      regs[A & 3] = V;
      break;
    case 0x8D10:
    case 0x8D11:
      regs[3 + (A & 1)] = V;
      break;
    case 0x8D16:
    case 0x8D17:
      regs[5 + (A & 1)] = V;
      break;
    default:
      break;
  }
  SyncCn22m();
}
void PowerCn22m() {
  regs[0] = regs[1] = regs[2] = 0;
  SyncCn22m();
  SetReadHandler(0x8000, 0xFFFF, CartBR);
  SetWriteHandler(0x8000, 0xFFFF, WriteCn22m);
}

// The template: state rows that nothing changes, writes that do nothing, and a line interrupt
// that nothing acknowledges.
uint8 irq_a;
uint16 irq_c, irq_l;
SFORMAT StateTemplate[] = {StateBytes("REGS", regs, 8),
                           StateRow("IRQA", irq_a),
                           StateRow("IRQC", irq_c),
                           StateRow("IRQL", irq_l),
                           {}};
void Ignore(uint32 /*A*/, uint8 /*V*/) {}
void Nothing() {}
void LineTemplate() { X6502_IRQBegin(1); }
void PowerTemplate() {
  SetReadHandler(0x8000, 0xFFFF, CartBR);
  SetWriteHandler(0x8000, 0xFFFF, Ignore);
}

void Install(CartInfo* info, const BoardSetup& setup) {
  for (uint8& r : regs) r = 0;
  InstallBoard(info, setup);
}

}  // namespace

void Mapper179_Init(CartInfo* info) {
  Install(info, {.power = Power179, .sync = Sync179, .state = State179, .work_ram_kib = 8});
}
void UNLCN22M_Init(CartInfo* info) {
  Install(info, {.power = PowerCn22m, .sync = SyncCn22m, .state = StateCn22m});
}
void MapperNNN_Init(CartInfo* info) {
  irq_a = 0;
  irq_c = irq_l = 0;
  Install(info,
          {.power = PowerTemplate, .reset = Nothing, .sync = Nothing, .state = StateTemplate});
  GameHBIRQHook = LineTemplate;
}
