// Board 252, a pirate VRC4: the VRC4's program and pattern registers and counter on other
// addresses, and 2 KiB of pattern RAM that pattern bank numbers 6 and 7 select.
#include <array>

#include "veku/boards/board.h"

namespace {

constexpr uint32 kWorkRamKib = 8;
constexpr uint32 kChrRamSize = 2048;
constexpr int kDotsPerCpuCycle = 3;
constexpr int kDotsPerLine = 341;
constexpr int kCounterOverflow = 0x100;

struct Registers {
  std::array<uint8, 8> creg{};
  std::array<uint8, 2> preg{};
  int irq_enabled = 0;
  int irq_count = 0;
  int irq_latch = 0;
  int irq_clock = 0;  // the prescaler, in dots
} regs;

uint8* chr_ram = nullptr;

SFORMAT StateRegs[] = {StateRow("CREG", regs.creg),
                       StateRow("PREG", regs.preg),
                       StateRow("IRQA", regs.irq_enabled),
                       StateRow("IRQC", regs.irq_count),
                       StateRow("IRQL", regs.irq_latch),
                       StateRow("IRQK", regs.irq_clock),
                       {}};

void Sync() {
  setprg8r(kWorkRamChip, 0x6000, 0);
  setprg8(0x8000, regs.preg[0]);
  setprg8(0xA000, regs.preg[1]);
  setprg8(0xC000, kLastBank - 1);
  setprg8(0xE000, kLastBank);
  for (uint32 i = 0; i < 8; ++i) {
    const uint8 bank = regs.creg[i];
    if (bank == 6 || bank == 7) {
      setchr1r(kWorkRamChip, i * 0x400, bank & 1);
    } else {
      setchr1(i * 0x400, bank);
    }
  }
}

void M252Write(uint32 A, uint8 V) {
  if (A >= 0xB000 && A <= 0xEFFF) {
    const uint32 i = ((((A >> 8) | (A & 8)) >> 3) + 2) & 7;
    const uint32 shift = A & 4;
    regs.creg[i] = static_cast<uint8>((regs.creg[i] & (0xF0 >> shift)) | ((V & 0x0F) << shift));
    Sync();
    return;
  }
  switch (A & 0xF00C) {
    case 0x8000:
    case 0x8004:
    case 0x8008:
    case 0x800C:
      regs.preg[0] = V;
      Sync();
      break;
    case 0xA000:
    case 0xA004:
    case 0xA008:
    case 0xA00C:
      regs.preg[1] = V;
      Sync();
      break;
    case 0xF000:
      X6502_IRQEnd(IRQ_CART);
      regs.irq_latch = (regs.irq_latch & 0xF0) | (V & 0x0F);
      break;
    case 0xF004:
      X6502_IRQEnd(IRQ_CART);
      regs.irq_latch = (regs.irq_latch & 0x0F) | ((V & 0x0F) << 4);
      break;
    case 0xF008:
      X6502_IRQEnd(IRQ_CART);
      regs.irq_clock = 0;
      regs.irq_count = regs.irq_latch;
      regs.irq_enabled = V & 2;
      break;
    default:
      break;
  }
}

void M252IRQ(int cycles) {
  if (!regs.irq_enabled) return;
  regs.irq_clock += kDotsPerCpuCycle * cycles;
  while (regs.irq_clock >= kDotsPerLine) {
    regs.irq_clock -= kDotsPerLine;
    if (++regs.irq_count >= kCounterOverflow) {
      X6502_IRQBegin(IRQ_CART);
      regs.irq_count = regs.irq_latch;
    }
  }
}

void M252Power() {
  Sync();
  SetReadHandler(0x6000, 0xFFFF, CartBR);
  SetWriteHandler(0x6000, 0x7FFF, CartBW);
  SetWriteHandler(0x8000, 0xFFFF, M252Write);
}

void M252Close() {
  VEKU_gfree(chr_ram);
  chr_ram = nullptr;
}

}  // namespace

void Mapper252_Init(CartInfo* info) {
  regs = {};
  MapIRQHook = M252IRQ;
  chr_ram = static_cast<uint8*>(VEKU_gmalloc(kChrRamSize));
  SetupCartCHRMapping(kWorkRamChip, chr_ram, kChrRamSize, 1);
  AddExState(chr_ram, kChrRamSize, 0, "CRAM");
  InstallBoard(info, {.power = M252Power,
                      .close = M252Close,
                      .sync = Sync,
                      .state = StateRegs,
                      .work_ram_kib = kWorkRamKib});
}
