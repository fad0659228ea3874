/*
 * Runs the counter and owns the pattern RAM for boards that keep their own PirateVrc4Counter and
 * pass it in on each call.
 */
#include "veku/boards/vrc24/pirate_vrc4.h"

#include "veku/boards/vrc_counter.h"

namespace {

constexpr uint32 kChrRamSize = 2048;

uint8* chr_ram = nullptr;

void FreeChrRam() {
  VEKU_gfree(chr_ram);
  chr_ram = nullptr;
}

}  // namespace

bool WritePirateVrc4Counter(PirateVrc4Counter& counter, uint32 address, uint8 value) {
  switch (address) {
    case 0xF000:
      X6502_IRQEnd(IRQ_CART);
      counter.irq_latch = (counter.irq_latch & 0xF0) | (value & 0x0F);
      return true;
    case 0xF004:
      X6502_IRQEnd(IRQ_CART);
      // Writing 0xA here after 0x5 to $F000 makes the latch 0xA5; the running count is untouched
      // until $F008.
      counter.irq_latch = (counter.irq_latch & 0x0F) | ((value & 0x0F) << 4);
      return true;
    case 0xF008:
      X6502_IRQEnd(IRQ_CART);
      // Clearing the prescaler makes the first tick a full period away.
      counter.irq_clock = 0;
      counter.irq_count = counter.irq_latch;
      counter.irq_enabled = value & 2;
      return true;
    default:
      return false;
  }
}

void ClockPirateVrc4Counter(PirateVrc4Counter& counter, int cycles) {
  if (counter.irq_enabled) {
    ClockVrcCounter(counter.irq_clock, counter.irq_count, counter.irq_latch, cycles);
  }
}

void InstallPirateVrc4(CartInfo* info, BoardSetup setup, void (*hook)(int)) {
  MapIRQHook = hook;
  chr_ram = static_cast<uint8*>(VEKU_gmalloc(kChrRamSize));
  SetupCartCHRMapping(kWorkRamChip, chr_ram, kChrRamSize, 1);
  AddExState(chr_ram, kChrRamSize, 0, "CRAM");
  // The setup is this function's own copy, so the caller's is unchanged.
  setup.close = FreeChrRam;
  InstallBoard(info, setup);
}
