// SL12: one chip with three register sets, a VRC2-style, an MMC3-style and an MMC1-style one;
// a mode register at $4100 chooses which of them the writes to $8000-$FFFF reach and which maps
// the banks. In the MMC3 scheme a scanline counter raises the interrupt.
#include <array>

#include "veku/boards/board.h"

namespace {

// A write below $8000 can change the mode, and writes from $8000 up go to the writer of the
// selected scheme. Each writer changes only its own register set, and Sync then maps the banks
// from the set that the mode selects. The other sets keep their contents, so going back to a
// scheme brings its layout back, except that a mode write to an odd address resets part of the
// MMC1 set. The scanline counter stands still outside the MMC3 scheme.
enum Scheme : uint8 { kVrc2 = 0, kMmc3 = 1 };  // 2 and 3 are the MMC1 scheme
constexpr uint8 kSchemeMask = 0x03;
constexpr uint8 kHighChrBanks = 0x04;  // mode bit: VRC2 and MMC3 banks gain 0x100
constexpr uint8 kMmc1ResetBits = 0x0C;
constexpr uint8 kMmc1Bits = 5;

struct Registers {
  uint8 mode = 0;
  std::array<uint8, 8> vrc2_chr{};
  std::array<uint8, 2> vrc2_prg{};
  uint8 vrc2_mirr = 0;
  // The port's index has three bits, so it cannot reach entries 8 and 9. They sit in the array so
  // that SyncMmc3 can treat the fixed banks like registers.
  std::array<uint8, 10> mmc3_regs{};  // R0-R7, then the fixed 0xFE and 0xFF
  uint8 mmc3_ctrl = 0;
  uint8 mmc3_mirr = 0;
  uint8 irq_reload = 0;
  uint8 irq_count = 0;
  uint8 irq_latch = 0;
  uint8 irq_enabled = 0;
  std::array<uint8, 4> mmc1_regs{};
  uint8 mmc1_buffer = 0;
  uint8 mmc1_shift = 0;
} regs;

SFORMAT StateRegs[] = {StateRow("MODE", regs.mode),
                       StateRow("VRCC", regs.vrc2_chr),
                       StateRow("VRCP", regs.vrc2_prg),
                       StateRow("VRCM", regs.vrc2_mirr),
                       StateRow("M3RG", regs.mmc3_regs),
                       StateRow("M3CT", regs.mmc3_ctrl),
                       StateRow("M3MR", regs.mmc3_mirr),
                       StateRow("IRQR", regs.irq_reload),
                       StateRow("IRQC", regs.irq_count),
                       StateRow("IRQL", regs.irq_latch),
                       StateRow("IRQA", regs.irq_enabled),
                       StateRow("M1RG", regs.mmc1_regs),
                       StateRow("M1BF", regs.mmc1_buffer),
                       StateRow("M1MR", regs.mmc1_shift),
                       {}};

uint8 Scheme() { return regs.mode & kSchemeMask; }

void SyncVrc2(uint32 high) {
  setprg8(0x8000, regs.vrc2_prg[0]);
  setprg8(0xA000, regs.vrc2_prg[1]);
  setprg8(0xC000, kLastBank - 1);
  setprg8(0xE000, kLastBank);
  for (uint32 i = 0; i < 8; ++i) setchr1(i * 0x400, regs.vrc2_chr[i] | high);
  setmirror(regs.vrc2_mirr & 1 ? MI_H : MI_V);
}

void SyncMmc3(uint32 high) {
  const auto& r = regs.mmc3_regs;
  const bool swap = regs.mmc3_ctrl & 0x40;
  // Bit 6 of the control register exchanges R6 and the fixed 0xFE between $8000 and $C000.
  setprg8(0x8000, swap ? r[8] : r[6]);
  setprg8(0xA000, r[7]);
  setprg8(0xC000, swap ? r[6] : r[8]);
  setprg8(0xE000, r[9]);
  // Bit 7 becomes 0x1000, which exchanges the 2 KiB pairs of R0 and R1 with the four 1 KiB banks.
  const uint32 base = (regs.mmc3_ctrl & 0x80) << 5;
  setchr1(base ^ 0x0000, (r[0] & 0xFE) | high);
  setchr1(base ^ 0x0400, (r[0] | 1) | high);
  setchr1(base ^ 0x0800, (r[1] & 0xFE) | high);
  setchr1(base ^ 0x0C00, (r[1] | 1) | high);
  for (uint32 i = 0; i < 4; ++i) setchr1(base ^ (0x1000 + i * 0x400), r[2 + i] | high);
  setmirror(regs.mmc3_mirr & 1 ? MI_H : MI_V);
}

void SyncMmc1() {
  const auto& r = regs.mmc1_regs;
  const uint32 bank = r[3] & 0x0F;
  // With bit 3 clear, the program area is one 32 KiB bank and the low bank bit is dropped: 5
  // selects bank 2. Otherwise bit 2 decides which half switches: set, $8000 switches and $C000
  // holds bank 15; clear, $8000 holds bank 0 and $C000 switches.
  if (!(r[0] & 0x08)) {
    setprg32(0x8000, bank >> 1);
  } else if (r[0] & 0x04) {
    setprg16(0x8000, bank);
    setprg16(0xC000, 0x0F);
  } else {
    setprg16(0x8000, 0);
    setprg16(0xC000, bank);
  }
  // Two separate 4 KiB banks, or one 8 KiB bank from the first register without its low bit. The
  // mode's 0x100 bank bit plays no part in this scheme.
  if (r[0] & 0x10) {
    setchr4(0x0000, r[1]);
    setchr4(0x1000, r[2]);
  } else {
    setchr8(r[1] >> 1);
  }
  constexpr std::array<int, 4> kMirroring = {MI_0, MI_1, MI_V, MI_H};
  setmirror(kMirroring[r[0] & 3]);
}

void Sync() {
  const uint32 high = (regs.mode & kHighChrBanks) << 6;
  switch (Scheme()) {
    case kVrc2:
      SyncVrc2(high);
      break;
    case kMmc3:
      SyncMmc3(high);
      break;
    default:
      SyncMmc1();
      break;
  }
}

void ResetMmc1Serial() {
  regs.mmc1_buffer = 0;
  regs.mmc1_shift = 0;
}

void UNLSL12ModeWrite(uint32 A, uint8 V) {
  // Within the range this handler is installed for, bit 14 is always set, so address bit 8
  // decides: $4300 is taken and $4200 ignored.
  if ((A & 0x4100) != 0x4100) return;
  regs.mode = V;
  // An odd address also restarts the MMC1 set: 16 KiB mode with the last bank fixed, program bank
  // 0 and an empty serial buffer. Its two pattern registers are kept.
  if (A & 1) {
    regs.mmc1_regs[0] = kMmc1ResetBits;
    regs.mmc1_regs[3] = 0;
    ResetMmc1Serial();
  }
  Sync();
}

// Cases that change banks or mirroring break out to the Sync at the end. The counter's cases
// return, since they move nothing.
void WriteMmc3(uint32 A, uint8 V) {
  switch (A & 0xE001) {
    case 0x8000:
      regs.mmc3_ctrl = V;
      break;
    case 0x8001:
      regs.mmc3_regs[regs.mmc3_ctrl & 7] = V;
      break;
    case 0xA000:
      regs.mmc3_mirr = V;
      break;
    case 0xC000:
      regs.irq_latch = V;
      return;
    case 0xC001:
      regs.irq_reload = 1;
      return;
    case 0xE000:
      X6502_IRQEnd(IRQ_CART);
      regs.irq_enabled = 0;
      return;
    default:
      regs.irq_enabled = 1;
      return;
  }
  Sync();
}

void WriteMmc1(uint32 A, uint8 V) {
  // A set bit 7 drops a half-sent value and forces the 16 KiB mode with the fixed last bank. OR
  // keeps the mirroring and pattern-mode bits as they were.
  if (V & 0x80) {
    regs.mmc1_regs[0] |= kMmc1ResetBits;
    ResetMmc1Serial();
    Sync();
    return;
  }
  // Bits arrive lowest first, one per write: 1, 0, 1, 0, 0 builds the value 5.
  regs.mmc1_buffer = static_cast<uint8>(regs.mmc1_buffer | ((V & 1) << regs.mmc1_shift));
  if (++regs.mmc1_shift < kMmc1Bits) return;
  // Only the address of the fifth write picks the register: $8000 gives 0, and $E000 gives 7 - 4 =
  // 3.
  regs.mmc1_regs[((A >> 13) - 4) & 3] = regs.mmc1_buffer;
  ResetMmc1Serial();
  Sync();
}

void WriteVrc2(uint32 A, uint8 V) {
  if (A >= 0xB000 && A <= 0xE003) {
    // Each 4 KiB step holds two registers, told apart by address bit 1. $B000 gives 22 + 2 = 24,
    // so slot 0; $D002 gives 27 + 2 = 29, so slot 5.
    const uint32 i = (((A >> 11) | ((A >> 1) & 1)) + 2) & 7;
    uint8& reg = regs.vrc2_chr[i];
    // A bank number arrives as two nibbles: odd addresses replace the high one, even addresses the
    // low one. The other nibble is kept, so the mapping passes through a mixed value between the
    // two writes.
    if (A & 1) {
      reg = static_cast<uint8>((reg & 0x0F) | ((V & 0x0F) << 4));
    } else {
      reg = static_cast<uint8>((reg & 0xF0) | (V & 0x0F));
    }
  } else {
    switch (A & 0xF000) {
      case 0x8000:
        regs.vrc2_prg[0] = V;
        break;
      case 0xA000:
        regs.vrc2_prg[1] = V;
        break;
      case 0x9000:
        regs.vrc2_mirr = V;
        break;
      default:
        return;
    }
  }
  Sync();
}

void UNLSL12Write(uint32 A, uint8 V) {
  switch (Scheme()) {
    case kVrc2:
      WriteVrc2(A, V);
      break;
    case kMmc3:
      WriteMmc3(A, V);
      break;
    default:
      WriteMmc1(A, V);
      break;
  }
}

// The MMC3 scheme's counter, with its interrupt on every count that ends at 0.
void UNLSL12HBIRQ() {
  if (Scheme() != kMmc3) return;
  // The interrupt test below follows both the reload and the decrement, so a latch of 0 interrupts
  // on every call while enabled, and a latch of 2 on every third.
  if (regs.irq_count == 0 || regs.irq_reload) {
    regs.irq_count = regs.irq_latch;
    regs.irq_reload = 0;
  } else {
    --regs.irq_count;
  }
  if (regs.irq_count == 0 && regs.irq_enabled) X6502_IRQBegin(IRQ_CART);
}

// All three register sets get starting values, so a later mode switch finds a defined layout.
// Entries 8 and 9 of the MMC3 set must be filled here, because the init leaves them 0 and no write
// reaches them.
void UNLSL12Power() {
  regs.mode = 0;
  regs.vrc2_chr = {0xFF, 0xFF, 0xFF, 0xFF, 4, 5, 6, 7};
  regs.vrc2_prg = {0, 1};
  regs.vrc2_mirr = 0;
  regs.mmc3_regs = {0, 2, 4, 5, 6, 7, 0xFC, 0xFD, 0xFE, 0xFF};
  regs.mmc3_ctrl = 0;
  regs.mmc3_mirr = 0;
  regs.irq_enabled = 0;
  regs.irq_latch = 0;
  regs.irq_count = 0;
  regs.mmc1_regs = {kMmc1ResetBits, 0, 0, 0};
  ResetMmc1Serial();
  Sync();
  SetReadHandler(0x8000, 0xFFFF, CartBR);
  SetWriteHandler(0x4100, 0x7FFF, UNLSL12ModeWrite);
  SetWriteHandler(0x8000, 0xFFFF, UNLSL12Write);
}

}  // namespace

void UNLSL12_Init(CartInfo* info) {
  regs = {};
  GameHBIRQHook = UNLSL12HBIRQ;
  InstallBoard(info, {.power = UNLSL12Power, .sync = Sync, .state = StateRegs});
}

void Mapper116_Init(CartInfo* info) { UNLSL12_Init(info); }
