// Board 252, a pirate VRC4: the VRC4's program and pattern registers and counter on other
// addresses, and 2 KiB of pattern RAM that pattern bank numbers 6 and 7 select.
#include <array>

#include "veku/boards/vrc24/pirate_vrc4.h"

namespace {

constexpr uint32 kWorkRamKib = 8;

struct Registers {
  std::array<uint8, 8> creg{};
  std::array<uint8, 2> preg{};
  PirateVrc4Counter irq;
} regs;

SFORMAT StateRegs[] = {StateRow("CREG", regs.creg),
                       StateRow("PREG", regs.preg),
                       StateRow("IRQA", regs.irq.irq_enabled),
                       StateRow("IRQC", regs.irq.irq_count),
                       StateRow("IRQL", regs.irq.irq_latch),
                       StateRow("IRQK", regs.irq.irq_clock),
                       {}};

// The mapping follows from the registers alone, with no memory of earlier banks, so the same
// function serves writes, power and state loads.
void Sync() {
  setprg8r(kWorkRamChip, 0x6000, 0);
  setprg8(0x8000, regs.preg[0]);
  setprg8(0xA000, regs.preg[1]);
  setprg8(0xC000, kLastBank - 1);
  setprg8(0xE000, kLastBank);
  for (uint32 i = 0; i < 8; ++i) {
    const uint8 bank = regs.creg[i];
    if (bank == 6 || bank == 7) {
      // Bank 6 shows the first 1 KiB of the pattern RAM and bank 7 the second. Several slots may
      // show the same page.
      setchr1r(kWorkRamChip, i * 0x400, bank & 1);
    } else {
      setchr1(i * 0x400, bank);
    }
  }
}

void M252Write(uint32 A, uint8 V) {
  if (A >= 0xB000 && A <= 0xEFFF) {
    // $B000 and $B004 reach slot 0, $B008 slot 1, $C000 slot 2 and $E008 slot 7.
    const uint32 i = PirateVrc4PatternSlot(A);
    regs.creg[i] = PirateVrc4PatternNibble(regs.creg[i], A, V);
    // Mapping follows each nibble. Going from 0x00 to 0x16 low nibble first, the slot holds 6 and
    // shows pattern RAM until the high nibble arrives.
    Sync();
    return;
  }
  // The counter's registers, like the program registers, ignore all but address lines 2, 3 and
  // 12-15.
  if (WritePirateVrc4Counter(regs.irq, A & 0xF00C, V)) return;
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
    default:
      break;
  }
}

void M252IRQ(int cycles) { ClockPirateVrc4Counter(regs.irq, cycles); }

void M252Power() {
  // Init cleared the registers, so both switchable program slots start on bank 0.
  Sync();
  SetReadHandler(0x6000, 0xFFFF, CartBR);
  SetWriteHandler(0x6000, 0x7FFF, CartBW);
  SetWriteHandler(0x8000, 0xFFFF, M252Write);
}

}  // namespace

void Mapper252_Init(CartInfo* info) {
  // Clears the counter too, which leaves its interrupt disabled until the game writes $F008.
  regs = {};
  InstallPirateVrc4(
      info, {.power = M252Power, .sync = Sync, .state = StateRegs, .work_ram_kib = kWorkRamKib},
      M252IRQ);
}
