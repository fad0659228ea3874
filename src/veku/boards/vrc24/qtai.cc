// The QTai board, on a VRC5-style chip: sixteen registers at $8000-$FFFF (one per 256-byte
// page), program banks from two chips, 4 KiB pages of pattern RAM and work RAM, a gate on picture
// data writes, an adder read back at $DC00/$DD00, and a counter of CPU cycles.
#include <array>

#include "veku/boards/board.h"

namespace {

constexpr uint32 kChrRamSize = 8 * 1024;
// Two 4 KiB pages switch at $6000 and a third is fixed at $7000, so the RAM has four pages.
constexpr uint32 kWorkRamSize = 16 * 1024;
constexpr uint32 kBatterySize = 8 * 1024;
constexpr uint32 kSecondChipBanks = 0x40;  // register values from here on select chip 1
constexpr uint32 kCounterFires = 0x10000;

struct Registers {
  std::array<uint8, 16> regs{};
  uint32 irq_count = 0;
  uint16 irq_latch = 0;
  uint8 irq_enabled = 0;
  uint8 irq_on_ack = 0;  // enable again on acknowledge
} r;

uint8* chr_ram = nullptr;
uint8* work_ram = nullptr;
writefunc ppu_data_write = nullptr;  // the core's $2007 handler, found at power

SFORMAT StateRegs[] = {StateRow("IRQC", r.irq_count),   StateRow("IRQL", r.irq_latch),
                       StateRow("IRQA", r.irq_enabled), StateRow("KIRQ", r.irq_on_ack),
                       StateRow("REGS", r.regs),        {}};

void MapPrg(uint32 A, uint8 value) {
  if (value >= kSecondChipBanks) {
    setprg8r(1, A, value - kSecondChipBanks);
  } else {
    setprg8(A, value & 0x3F);
  }
}

void Sync() {
  setchr4r(kWorkRamChip, 0x0000, r.regs[5] & 1);
  setchr4r(kWorkRamChip, 0x1000, 0);
  setprg4r(kWorkRamChip, 0x6000, r.regs[0] & 1);
  MapPrg(0x8000, r.regs[2]);
  MapPrg(0xA000, r.regs[3]);
  MapPrg(0xC000, r.regs[4]);
  setprg8r(1, 0xE000, kLastBank);
  setmirror(MI_V);
}

// While bit 0 of register 10 is set the chip keeps the picture unit's data port shut.
void M1902007Wrap(uint32 A, uint8 V) {
  if (r.regs[10] & 1) return;
  if (ppu_data_write) ppu_data_write(A, V);
}

void M190Write(uint32 A, uint8 V) {
  r.regs[(A >> 8) & 0xF] = V;
  switch (A) {
    case 0xD600:
      r.irq_latch = static_cast<uint16>((r.irq_latch & 0xFF00) | V);
      break;
    case 0xD700:
      r.irq_latch = static_cast<uint16>((r.irq_latch & 0x00FF) | (V << 8));
      break;
    case 0xD800:
      r.irq_enabled = r.irq_on_ack;
      X6502_IRQEnd(IRQ_CART);
      break;
    case 0xD900:
      r.irq_count = r.irq_latch;
      r.irq_enabled = V & 2;
      r.irq_on_ack = V & 1;
      X6502_IRQEnd(IRQ_CART);
      break;
    default:
      break;
  }
  Sync();
}

uint8 M190Read(uint32 A) { return static_cast<uint8>(r.regs[(A >> 8) & 0xF] + r.regs[11]); }

void VRC5IRQ(int cycles) {
  if (!r.irq_enabled) return;
  r.irq_count += static_cast<uint32>(cycles);
  if (r.irq_count & kCounterFires) X6502_IRQBegin(IRQ_CART);
}

void M190Power() {
  setprg4r(kWorkRamChip, 0x7000, 2);
  ppu_data_write = GetWriteHandler(0x2007);
  SetWriteHandler(0x2007, 0x2007, M1902007Wrap);
  SetReadHandler(0x6000, 0xFFFF, CartBR);
  SetWriteHandler(0x6000, 0x7FFF, CartBW);
  SetWriteHandler(0x8000, 0xFFFF, M190Write);
  SetReadHandler(0xDC00, 0xDC00, M190Read);
  SetReadHandler(0xDD00, 0xDD00, M190Read);
  Sync();
}

void M190Close() {
  VEKU_gfree(chr_ram);
  VEKU_gfree(work_ram);
  chr_ram = nullptr;
  work_ram = nullptr;
}

}  // namespace

void Mapper190_Init(CartInfo* info) {
  r = {};
  MapIRQHook = VRC5IRQ;
  chr_ram = static_cast<uint8*>(VEKU_gmalloc(kChrRamSize));
  SetupCartCHRMapping(kWorkRamChip, chr_ram, kChrRamSize, 1);
  AddExState(chr_ram, kChrRamSize, 0, "CRAM");
  work_ram = static_cast<uint8*>(VEKU_gmalloc(kWorkRamSize));
  SetupCartPRGMapping(kWorkRamChip, work_ram, kWorkRamSize, 1);
  AddExState(work_ram, kWorkRamSize, 0, "WRAM");
  if (info->hasBattery) {
    info->saveBlocks[0] = work_ram;
    info->saveBlockLengths[0] = kBatterySize;
  }
  InstallBoard(info, {.power = M190Power, .close = M190Close, .sync = Sync, .state = StateRegs});
}
