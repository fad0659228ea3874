// Board 253, a pirate VRC4 with 2 KiB of pattern RAM behind pattern bank numbers 4 and 5, a
// ninth bank bit per pattern register, and a lock: bank value 0x88 in any register hides the
// pattern RAM (those numbers then select ROM) until a value 0xC8 shows it again.
#include <array>

#include "veku/boards/vrc24/pirate_vrc4.h"

namespace {

constexpr uint32 kWorkRamKib = 8;
constexpr uint8 kUnlock = 0xC8;
constexpr uint8 kLock = 0x88;

struct Registers {
  std::array<uint8, 8> chrlo{};
  std::array<uint8, 8> chrhi{};
  std::array<uint8, 2> prg{};
  uint8 mirr = 0;
  uint8 vlock = 0;
  PirateVrc4Counter irq;
} regs;

SFORMAT StateRegs[] = {StateRow("CHRL", regs.chrlo),         StateRow("CHRH", regs.chrhi),
                       StateRow("PRGR", regs.prg),           StateRow("MIRR", regs.mirr),
                       StateRow("VLCK", regs.vlock),         StateRow("IRQA", regs.irq.irq_enabled),
                       StateRow("IRQC", regs.irq.irq_count), StateRow("IRQL", regs.irq.irq_latch),
                       StateRow("IRQK", regs.irq.irq_clock), {}};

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
    const uint32 i = PirateVrc4PatternSlot(A);
    regs.chrlo[i] = PirateVrc4PatternNibble(regs.chrlo[i], A, V);
    if (A & 4) regs.chrhi[i] = V >> 4;
    Sync();
    return;
  }
  if (WritePirateVrc4Counter(regs.irq, A, V)) return;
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
    default:
      break;
  }
}

void M253IRQ(int cycles) { ClockPirateVrc4Counter(regs.irq, cycles); }

void M253Power() {
  Sync();
  SetReadHandler(0x6000, 0xFFFF, CartBR);
  SetWriteHandler(0x6000, 0x7FFF, CartBW);
  SetWriteHandler(0x8000, 0xFFFF, M253Write);
}

}  // namespace

void Mapper253_Init(CartInfo* info) {
  regs = {};
  InstallPirateVrc4(
      info, {.power = M253Power, .sync = Restore, .state = StateRegs, .work_ram_kib = kWorkRamKib},
      M253IRQ);
}
