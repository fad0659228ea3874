// OneBus: the register set of a console on one chip. CPU-side registers at $4100-$410F hold the
// program banks, the outer banks and an MMC3-compatible port at $8000-$FFFF; picture-side
// registers at $2010-$201F hold the pattern banks, which come from the program ROM; a scanline
// counter raises the interrupt; and in its PCM mode the sound registers play samples from memory
// through the DMC's output level, one byte per 246 CPU cycles.
#include <array>

#include "veku/boards/board.h"

namespace {

// Register writes land in two arrays, cpu410x and ppu201x, and PSync and CSync rebuild the bank
// layout from them. The $41xx port and the MMC3-style port fill the same arrays, so whichever
// wrote last decides a bank. Two hooks run beside the writes, one per scanline and one per group
// of CPU cycles, and both raise the same cartridge interrupt. The sound handlers wrap the core's
// own, which power has to fetch before it installs the wrappers.
constexpr uint8 kPcmMode = 0x10;  // apu40xx[0x30]
constexpr uint8 kPcmEnable = 0x10;
constexpr uint8 kPcmDone = 0x80;
constexpr uint16 kPcmClock = 246;
constexpr uint32 kApuRegisters = 0x40;

struct Registers {
  std::array<uint8, 16> cpu410x{};
  std::array<uint8, 16> ppu201x{};
  std::array<uint8, 64> apu40xx{};
  uint8 irq_reload = 0;
  uint8 irq_count = 0;
  uint8 irq_enabled = 0;
  uint8 pcm_enable = 0;
  uint8 pcm_irq = 0;
  uint16 pcm_addr = 0;
  // Signed, because the hook sees the end of a sample run as this count dropping below zero.
  int16 pcm_size = 0;
  // Cycles left until the next sample. It goes to zero or below when a CPU step overshoots.
  int16 pcm_latch = 0;
  uint16 pcm_clock = kPcmClock;
} regs;

// Set by the init from the image: two games that swap the roles of the first two program banks.
uint8 inv_hack = 0;
// The core's handlers of $4000-$403F, found at power, that the sound registers pass on to.
std::array<readfunc, kApuRegisters> defapuread{};
std::array<writefunc, kApuRegisters> defapuwrite{};

SFORMAT StateRegs[] = {StateRow("REGC", regs.cpu410x),
                       StateRow("REGS", regs.ppu201x),
                       StateRow("REGA", regs.apu40xx),
                       StateRow("IRQR", regs.irq_reload),
                       StateRow("IRQC", regs.irq_count),
                       StateRow("IRQA", regs.irq_enabled),
                       StateRow("PCME", regs.pcm_enable),
                       StateRow("PCMI", regs.pcm_irq),
                       StateRow("PCMA", regs.pcm_addr),
                       StateRow("PCMS", regs.pcm_size),
                       StateRow("PCML", regs.pcm_latch),
                       StateRow("PCMC", regs.pcm_clock),
                       {}};

// The size field decides how many low bits the bank registers control: size 0 gives mask 0x3F,
// size 2 gives 0x0F, and 7 is the special case 0xFF. Register 0x0A fills the bits above the mask,
// and the high nibble of register 0 adds bits 8-11, so 0x10 there adds 0x100.
void PSync() {
  const auto& c = regs.cpu410x;
  const uint8 size = c[0x0B] & 7;
  const uint32 mask = size == 7 ? 0xFF : (0x3F >> size);
  const uint32 base = (c[0x0A] & ~mask) | ((c[0] & 0xF0) << 4);
  // Either 0 or 0x4000. XORed into the address, it exchanges the windows at $8000 and $C000, while
  // $A000 and $E000 stay put.
  const uint32 swap = (c[5] & 0x40) << 8;
  // With inv_hack at 15 the index 7 ^ 15 becomes 8, and 8 ^ 15 below becomes 7, so the two
  // registers trade places. At 0 nothing changes.
  setprg8(swap ^ 0x8000, (c[7 ^ inv_hack] & mask) | base);
  setprg8(0xA000, (c[8 ^ inv_hack] & mask) | base);
  // Unless bit 6 gives this window to register 9, it holds the last bank but one of the selected
  // block: mask 0x0F turns 0xFE into 0x0E, and $E000 gets 0x0F.
  const uint32 third = (c[0x0B] & 0x40) ? c[9] : 0xFE;
  setprg8(swap ^ 0xC000, (third & mask) | base);
  setprg8(0xE000, mask | base);
}

void CSync() {
  static constexpr std::array<uint8, 8> kMaskShift = {0, 1, 2, 0, 3, 4, 5, 0};
  const auto& p = regs.ppu201x;
  const auto& c = regs.cpu410x;
  // The low three bits of p[0x0A] choose the mask, and the smallest mask is 7, so these selector
  // bits never leak into the bank base below. Selector 4, for example, shifts by 3 and leaves
  // 0x1F.
  const uint32 mask = 0xFF >> kMaskShift[p[0x0A] & 7];
  const uint32 base = ((p[8] & 0x70) << 4) | ((c[0] & 0x0F) << 11) | (p[0x0A] & ~mask);
  const uint32 swap = (c[5] & 0x80) << 5;
  // Registers 6 and 7 each name a 2 KiB pair: the even bank goes first and the odd one after it,
  // so a value of 5 maps 4 and 5. The swap of 0x1000 exchanges the two pattern halves.
  setchr1(swap ^ 0x0000, (p[6] & mask & 0xFE) | base);
  setchr1(swap ^ 0x0400, ((p[6] | 1) & mask) | base);
  setchr1(swap ^ 0x0800, (p[7] & mask & 0xFE) | base);
  setchr1(swap ^ 0x0C00, ((p[7] | 1) & mask) | base);
  for (uint32 i = 0; i < 4; ++i) setchr1(swap ^ (0x1000 + i * 0x400), (p[2 + i] & mask) | base);
  setmirror(c[6] & 1 ? MI_H : MI_V);
}

void Sync() {
  PSync();
  CSync();
}

void UNLOneBusWritePPU201X(uint32 A, uint8 V) {
  regs.ppu201x[A & 0x0F] = V;
  Sync();
}

// Registers 1 to 4 belong to the scanline counter and change no bank, so they return without a
// Sync. Writes to 2, 3 and 4 act by address alone, and their value is dropped.
void UNLOneBusWriteCPU410X(uint32 A, uint8 V) {
  switch (A & 0x0F) {
    case 1:
      regs.cpu410x[1] = V & 0xFE;  // the counter's latch
      break;
    case 2:
      regs.irq_reload = 1;
      break;
    case 3:
      X6502_IRQEnd(IRQ_CART);
      regs.irq_enabled = 0;
      break;
    case 4:
      regs.irq_enabled = 1;
      break;
    default:
      regs.cpu410x[A & 0x0F] = V;
      Sync();
      break;
  }
}

void UNLOneBusWriteMMC3(uint32 A, uint8 V) {
  auto& c = regs.cpu410x;
  switch (A & 0xE001) {
    case 0x8000:
      // Only the two swap bits and the index come from this port. Bits 3-5 keep what a write to
      // $4105 put there.
      c[5] = static_cast<uint8>((V & 0xC7) | (c[5] & 0x38));
      Sync();
      break;
    case 0x8001: {
      // Indexes 0 and 1 reach the 2 KiB pair registers 6 and 7, and 2-5 the single 1 KiB banks.
      // Indexes 6 and 7 fall through to program registers 7 and 8.
      static constexpr std::array<uint8, 6> kChrRegister = {6, 7, 2, 3, 4, 5};
      const uint8 index = c[5] & 7;
      if (index < kChrRegister.size()) {
        regs.ppu201x[kChrRegister[index]] = V;
        CSync();
      } else {
        c[index == 6 ? 7 : 8] = V;
        PSync();
      }
      break;
    }
    case 0xA000:
      c[6] = V;
      CSync();
      break;
    case 0xC000:
      c[1] = V & 0xFE;
      break;
    case 0xC001:
      regs.irq_reload = 1;
      break;
    case 0xE000:
      X6502_IRQEnd(IRQ_CART);
      regs.irq_enabled = 0;
      break;
    default:
      regs.irq_enabled = 1;
      break;
  }
}

// A counter found at 0 is only reloaded, and that call returns before the interrupt test. With
// latch 2 the calls give 2, 1, 0, and the interrupt comes on the third one.
void UNLOneBusIRQHook() {
  if (regs.irq_count == 0) {
    regs.irq_count = regs.cpu410x[1];
    regs.irq_reload = 0;
    return;
  }
  if (regs.irq_reload) {
    regs.irq_count = regs.cpu410x[1];
    regs.irq_reload = 0;
  } else {
    --regs.irq_count;
  }
  if (regs.irq_count == 0 && regs.irq_enabled) X6502_IRQBegin(IRQ_CART);
}

bool PcmMode() { return regs.apu40xx[0x30] & kPcmMode; }

void UNLOneBusWriteAPU40XX(uint32 A, uint8 V) {
  regs.apu40xx[A & 0x3F] = V;
  if (PcmMode()) {
    switch (A & 0x3F) {
      case 0x12:
        regs.pcm_addr = static_cast<uint16>(V << 6);
        break;
      case 0x13:
        // The count is 16 times the value plus one: 1 gives 17 samples.
        regs.pcm_size = static_cast<int16>((V << 4) + 1);
        break;
      case 0x15:
        regs.pcm_enable = V & kPcmEnable;
        regs.pcm_irq = 0;
        // Starting with a full period puts the first sample 246 cycles after the enabling write.
        if (regs.pcm_enable) regs.pcm_latch = static_cast<int16>(regs.pcm_clock);
        // The enable bit is withheld from the core, so its own DMC does not start alongside the
        // PCM playback.
        V &= static_cast<uint8>(~kPcmEnable);
        break;
      default:
        break;
    }
  }
  if (writefunc core = defapuwrite[A & 0x3F]) core(A, V);
}

uint8 UNLOneBusReadAPU40XX(uint32 A) {
  readfunc core = defapuread[A & 0x3F];
  uint8 value = core ? core(A) : X.dataBus;
  // In PCM mode bit 7 reports the end of the PCM run in place of the core's flag.
  if ((A & 0x3F) == 0x15 && PcmMode()) value = static_cast<uint8>((value & 0x7F) | regs.pcm_irq);
  return value;
}

void UNLOneBusCpuHook(int cycles) {
  if (!regs.pcm_enable) return;
  regs.pcm_latch = static_cast<int16>(regs.pcm_latch - cycles);
  if (regs.pcm_latch > 0) return;
  // Adding the period, not assigning it, carries the overshoot into the next sample: 3 cycles left
  // minus 5 gives -2, and the next wait is 244.
  regs.pcm_latch = static_cast<int16>(regs.pcm_latch + regs.pcm_clock);
  // A count of 17 plays 17 samples. The period after the last one takes it to -1, which stops
  // playback and raises the interrupt.
  if (--regs.pcm_size < 0) {
    regs.pcm_irq = kPcmDone;
    regs.pcm_enable = 0;
    X6502_IRQBegin(IRQ_CART);
    return;
  }
  const uint8 sample = ARead[regs.pcm_addr](regs.pcm_addr);
  // The output level has seven bits, so the low bit of the sample is dropped. The call goes
  // straight to the core's handler and leaves the stored register copy alone.
  if (writefunc level = defapuwrite[0x11]) level(0x4011, sample >> 1);
  regs.pcm_addr = (regs.pcm_addr + 1) & 0x7FFF;
}

void ClearRegisters() {
  regs.irq_reload = regs.irq_count = regs.irq_enabled = 0;
  regs.cpu410x = {};
  regs.ppu201x = {};
  regs.apu40xx = {};
}

void UNLOneBusPower() {
  ClearRegisters();
  // This has to come before Sync, because CSync's bank numbers count 1 KiB pieces of whatever is
  // mapped as chip 0.
  SetupCartCHRMapping(0, PRGptr[0], PRGsize[0], 0);  // patterns come from the program ROM
  for (uint32 i = 0; i < kApuRegisters; ++i) {
    // The core's handlers must be read before the wrappers are installed below. In the other order
    // the arrays would hold the wrappers, which would then call themselves without end.
    defapuread[i] = GetReadHandler(static_cast<int32>(0x4000 + i));
    defapuwrite[i] = GetWriteHandler(static_cast<int32>(0x4000 + i));
  }
  SetReadHandler(0x4000, 0x403F, UNLOneBusReadAPU40XX);
  SetWriteHandler(0x4000, 0x403F, UNLOneBusWriteAPU40XX);
  SetReadHandler(0x8000, 0xFFFF, CartBR);
  SetWriteHandler(0x2010, 0x201F, UNLOneBusWritePPU201X);
  SetWriteHandler(0x4100, 0x410F, UNLOneBusWriteCPU410X);
  SetWriteHandler(0x8000, 0xFFFF, UNLOneBusWriteMMC3);
  Sync();
}

void UNLOneBusReset() {
  ClearRegisters();
  Sync();
}

bool Md5Begins(const uint8* md5, std::array<uint8, 4> start) {
  for (size_t i = 0; i < start.size(); ++i) {
    if (md5[i] != start[i]) return false;
  }
  return true;
}

}  // namespace

void UNLOneBus_Init(CartInfo* info) {
  regs = {};
  const bool swapped = Md5Begins(info->imageMd5, {0xC3, 0xCD, 0x5F, 0x30}) ||
                       Md5Begins(info->imageMd5, {0x8E, 0xCE, 0xBF, 0x6A});
  inv_hack = swapped ? 15 : 0;
  GameHBIRQHook = UNLOneBusIRQHook;
  MapIRQHook = UNLOneBusCpuHook;
  InstallBoard(
      info, {.power = UNLOneBusPower, .reset = UNLOneBusReset, .sync = Sync, .state = StateRegs});
}
