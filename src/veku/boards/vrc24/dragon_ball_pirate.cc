// Board 253, a pirate VRC4 with 2 KiB of pattern RAM behind pattern bank numbers 4 and 5, a
// ninth bank bit per pattern register, and a lock: bank value 0x88 in any register hides the
// pattern RAM (those numbers then select ROM) until a value 0xC8 shows it again.
#include <array>

#include "veku/boards/board.h"

namespace {

constexpr uint32 kWorkRamKib = 8;
constexpr uint32 kChrRamSize = 2048;
constexpr int kDotsPerCpuCycle = 3;
constexpr int kDotsPerLine = 341;
constexpr int kCounterOverflow = 0x100;
constexpr uint8 kUnlock = 0xC8;
constexpr uint8 kLock = 0x88;

struct Registers {
  std::array<uint8, 8> chrlo{};
  std::array<uint8, 8> chrhi{};
  std::array<uint8, 2> prg{};
  uint8 mirr = 0;
  uint8 vlock = 0;
  int irq_enabled = 0;
  int irq_count = 0;
  int irq_latch = 0;
  int irq_clock = 0;
} regs;

uint8* chr_ram = nullptr;

SFORMAT StateRegs[] = {StateRow("CHRL", regs.chrlo),     StateRow("CHRH", regs.chrhi),
                       StateRow("PRGR", regs.prg),       StateRow("MIRR", regs.mirr),
                       StateRow("VLCK", regs.vlock),     StateRow("IRQA", regs.irq_enabled),
                       StateRow("IRQC", regs.irq_count), StateRow("IRQL", regs.irq_latch),
                       StateRow("IRQK", regs.irq_clock), {}};

constexpr std::array<int, 4> kMirroring = {MI_V, MI_H, MI_0, MI_1};

// Maps from the registers and returns the lock as the pattern registers leave it. A slot that
// holds a lock code keeps what it showed, so the mapping also depends on history; the saved
// mapping covers that across a load.
uint8 MapFrom(uint8 lock) {
  setprg8r(kWorkRamChip, 0x6000, 0);
  setprg8(0x8000, regs.prg[0]);
  setprg8(0xA000, regs.prg[1]);
  setprg8(0xC000, kLastBank - 1);
  setprg8(0xE000, kLastBank);
  for (uint32 i = 0; i < 8; ++i) {
    const uint8 lo = regs.chrlo[i];
    if (lo == kUnlock) {
      lock = 0;
    } else if (lo == kLock) {
      lock = 1;
    } else if ((lo == 4 || lo == 5) && !lock) {
      setchr1r(kWorkRamChip, i * 0x400, lo & 1);
    } else {
      setchr1(i * 0x400, (uint32{regs.chrhi[i]} << 8) | lo);
    }
  }
  setmirror(kMirroring[regs.mirr & 3]);
  return lock;
}

// A state load maps without touching the lock.
void Restore() { MapFrom(regs.vlock); }
void Sync() { regs.vlock = MapFrom(regs.vlock); }

void M253Write(uint32 A, uint8 V) {
  if (A >= 0xB000 && A <= 0xE00C) {
    const uint32 i = ((((A >> 8) | (A & 8)) >> 3) + 2) & 7;
    const uint32 shift = A & 4;
    regs.chrlo[i] = static_cast<uint8>((regs.chrlo[i] & (0xF0 >> shift)) | ((V & 0x0F) << shift));
    if (A & 4) regs.chrhi[i] = V >> 4;
    Sync();
    return;
  }
  switch (A) {
    case 0x8010:
      regs.prg[0] = V;
      Sync();
      break;
    case 0xA010:
      regs.prg[1] = V;
      Sync();
      break;
    case 0x9400:
      regs.mirr = V & 3;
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

void M253IRQ(int cycles) {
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

void M253Power() {
  Sync();
  SetReadHandler(0x6000, 0xFFFF, CartBR);
  SetWriteHandler(0x6000, 0x7FFF, CartBW);
  SetWriteHandler(0x8000, 0xFFFF, M253Write);
}

void M253Close() {
  VEKU_gfree(chr_ram);
  chr_ram = nullptr;
}

}  // namespace

void Mapper253_Init(CartInfo* info) {
  regs = {};
  MapIRQHook = M253IRQ;
  chr_ram = static_cast<uint8*>(VEKU_gmalloc(kChrRamSize));
  SetupCartCHRMapping(kWorkRamChip, chr_ram, kChrRamSize, 1);
  AddExState(chr_ram, kChrRamSize, 0, "CRAM");
  InstallBoard(info, {.power = M253Power,
                      .close = M253Close,
                      .sync = Restore,
                      .state = StateRegs,
                      .work_ram_kib = kWorkRamKib});
}
