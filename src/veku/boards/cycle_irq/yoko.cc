// YOKO and mapper 83: one register set decoded two ways, a DIP read, four bytes of RAM at $5000
// and a down-counter that fires when it passes below zero.
#include "veku/boards/cycle_irq/cycle_irq.h"

namespace {

// Runs two boards from one set of registers, a shared cycle counter and a shared saved state. Each
// init function clears that state, points WSync at its board's mapping routine and installs its
// own power and reset handlers. Register writes remap directly, while RunSync gives the board
// setup one entry that reaches whichever mapping is active. On both boards the counter's low byte
// write acknowledges the interrupt, and the high byte write arms it if bit 7 of mode is set.
uint8 mode = 0;
uint8 bank = 0;
int32 IRQCount = 0;
uint8 IRQa = 0;
uint8 reg[11];
uint8 low[4];
uint8 is2kbank = 0;
uint8 isnot2kbank = 0;
uint8 dip = 0;
void (*WSync)() = nullptr;
SFORMAT StateRegs[] = {{&mode, 1, "MODE"},     {&bank, 1, "BANK"},        {&IRQCount, 4, "IRQC"},
                       {&IRQa, 1, "IRQA"},     {reg, 11, "REGS"},         {low, 4, "LOWR"},
                       {&is2kbank, 1, "IS2K"}, {&isnot2kbank, 1, "NT2K"}, {&dip, 1, "DIP"},
                       {nullptr, 0, nullptr}};

void CycleHook(int cycles) {
  if (!IRQa) return;
  IRQCount -= cycles;
  // Zero is not enough: a count of 5 survives five cycles and fires on the sixth. The counter then
  // disarms, so one arming gives one interrupt.
  if (IRQCount < 0) {
    X6502_IRQBegin(IRQ_CART);
    IRQa = 0;
    IRQCount = 0xFFFF;
  }
}

uint8 DipRead(uint32 /*A*/) { return (X.dataBus & 0xFC) | dip; }
uint8 LowRead(uint32 A) { return low[A & 3]; }
void LowWrite(uint32 A, uint8 V) { low[A & 3] = V; }
void RunSync() { WSync(); }

// YOKO

void SyncYoko() {
  setmirror(mode & 1 ? MI_H : MI_V);
  setchr2(0x0000, reg[3]);
  setchr2(0x0800, reg[4]);
  setchr2(0x1000, reg[5]);
  setchr2(0x1800, reg[6]);
  if (mode & 0x10) {
    // Bit 3 of bank picks a group of 16 banks: bank 8 gives base 16, and $E000 is pinned to that
    // group's last bank, 31.
    const uint32 base = (bank & 8) << 1;
    setprg8(0x8000, (reg[0] & 0x0F) | base);
    setprg8(0xA000, (reg[1] & 0x0F) | base);
    setprg8(0xC000, (reg[2] & 0x0F) | base);
    setprg8(0xE000, base | 0x0F);
  } else if (mode & 8) {
    setprg32(0x8000, bank >> 1);
  } else {
    setprg16(0x8000, bank);
    setprg16(0xC000, kLastBank);
  }
}

void WriteYoko(uint32 A, uint8 V) {
  int index = -1;
  // The mask drops the address lines that the board ignores, so $9800 lands on $8800 too.
  switch (A & 0x8C17) {
    case 0x8000:
      bank = V;
      break;
    case 0x8400:
      mode = V;
      break;
    case 0x8800:
      IRQCount = (IRQCount & 0xFF00) | V;
      X6502_IRQEnd(IRQ_CART);
      return;
    case 0x8801:
      // The enable bit is sampled only here, so mode must be written before the high byte;
      // changing it later neither arms nor stops the counter.
      IRQa = mode & 0x80;
      IRQCount = (IRQCount & 0xFF) | (V << 8);
      return;
    case 0x8C00:
    case 0x8C01:
    case 0x8C02:
      index = A & 3;
      break;
    case 0x8C10:
      index = 3;
      break;
    case 0x8C11:
      index = 4;
      break;
    case 0x8C16:
      index = 5;
      break;
    case 0x8C17:
      index = 6;
      break;
    default:
      return;
  }
  if (index >= 0) reg[index] = V;
  SyncYoko();
}

void PowerYoko() {
  bank = mode = 0;
  dip = 3;
  SyncYoko();
  SetReadHandler(0x5000, 0x53FF, DipRead);
  SetReadHandler(0x5400, 0x5FFF, LowRead);
  SetWriteHandler(0x5400, 0x5FFF, LowWrite);
  SetReadHandler(0x8000, 0xFFFF, CartBR);
  SetWriteHandler(0x8000, 0xFFFF, WriteYoko);
}

void ResetYoko() {
  // Each reset steps the switches: from 3 at power-on to 0, then 1, 2 and 3 again.
  dip = (dip + 1) & 3;
  bank = mode = 0;
  SyncYoko();
}

// Mapper 83

void Sync83() {
  constexpr int kMirroring[4] = {MI_V, MI_H, MI_0, MI_1};
  setmirror(kMirroring[mode & 3]);
  if (is2kbank && !isnot2kbank) {
    setchr2(0x0000, reg[0]);
    setchr2(0x0800, reg[1]);
    setchr2(0x1000, reg[6]);
    setchr2(0x1800, reg[7]);
  } else {
    // Bits 4 and 5 of bank extend the 8-bit register: bank $10 with register value 5 gives pattern
    // bank $105.
    for (uint32 i = 0; i < 8; ++i) setchr1(0x400 * i, ((bank & 0x30) << 4) | reg[i]);
  }
  setprg8r(kWorkRamChip, 0x6000, 0);
  if (mode & 0x40) {
    setprg16(0x8000, bank & 0x3F);
    // $C000 shows the last 16 KiB of the 256 KiB block that bank lies in: bank $12 puts $1F here.
    setprg16(0xC000, (bank & 0x30) | 0x0F);
  } else {
    setprg8(0x8000, reg[8]);
    setprg8(0xA000, reg[9]);
    setprg8(0xC000, reg[10]);
    setprg8(0xE000, kLastBank);
  }
}

void Write83(uint32 A, uint8 V) {
  switch (A) {
    case 0x8000:
      is2kbank = 1;
      [[fallthrough]];
    case 0xB000:
    case 0xB0FF:
    case 0xB1FF:
      bank = V;
      mode |= 0x40;
      break;
    case 0x8100:
      // Bit 6 selects the 16 KiB program layout. Bank writes set it and program register writes
      // clear it, so a byte written here can set it but not clear it.
      mode = V | (mode & 0x40);
      break;
    case 0x8200:
      IRQCount = (IRQCount & 0xFF00) | V;
      X6502_IRQEnd(IRQ_CART);
      return;
    case 0x8201:
      IRQa = mode & 0x80;
      IRQCount = (IRQCount & 0xFF) | (V << 8);
      return;
    case 0x8300:
    case 0x8301:
    case 0x8302:
      reg[8 + (A & 3)] = V;
      mode &= ~0x40;
      break;
    case 0x8310:
    case 0x8311:
    case 0x8316:
    case 0x8317:
      reg[A & 7] = V;
      break;
    case 0x8312:
    case 0x8313:
    case 0x8314:
    case 0x8315:
      reg[A & 7] = V;
      // The 2 KiB layout has no use for these four registers. Writing one switches to 1 KiB banks
      // until the next power-on, even if $8000 is written again.
      isnot2kbank = 1;
      break;
    default:
      return;
  }
  Sync83();
}

void Power83() {
  is2kbank = isnot2kbank = 0;
  bank = mode = dip = 0;
  Sync83();
  SetReadHandler(0x5000, 0x5000, DipRead);
  SetReadHandler(0x5100, 0x5103, LowRead);
  SetWriteHandler(0x5100, 0x5103, LowWrite);
  SetReadHandler(0x6000, 0x7FFF, CartBR);
  SetWriteHandler(0x6000, 0x7FFF, CartBW);
  SetReadHandler(0x8000, 0xFFFF, CartBR);
  SetWriteHandler(0x8000, 0xFFFF, Write83);
}

void Reset83() {
  dip ^= 1;
  Sync83();
}

// A game starts from the registers of a freshly started program, whatever ran before it.
void ClearRegisters() {
  mode = bank = IRQa = is2kbank = isnot2kbank = dip = 0;
  IRQCount = 0;
  for (uint8& r : reg) r = 0;
  for (uint8& r : low) r = 0;
}

}  // namespace

void UNLYOKO_Init(CartInfo* info) {
  ClearRegisters();
  WSync = SyncYoko;
  InstallCycleBoard(info,
                    {.power = PowerYoko, .reset = ResetYoko, .sync = RunSync, .state = StateRegs},
                    CycleHook);
}
void Mapper83_Init(CartInfo* info) {
  ClearRegisters();
  // Set before installing, since RunSync calls through it without a null check.
  WSync = Sync83;
  InstallCycleBoard(info,
                    {.power = Power83,
                     .reset = Reset83,
                     .sync = RunSync,
                     .state = StateRegs,
                     .work_ram_kib = kCycleBoardWorkRamKib},
                    CycleHook);
}
