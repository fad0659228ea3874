// Konami's VRC2 and VRC4: two 8 KiB program registers (one of them swappable with the fixed
// second-last bank), eight 1 KiB pattern registers written a nibble at a time, mirroring, and on
// the VRC4 a counter that ticks once per scanline's worth of CPU cycles. The four iNES boards
// differ in which address lines reach the chip's two register-select pins; T-230 is a pirate
// board on the board-23 wiring that takes one 16 KiB program bank.
#include <array>

#include "veku/boards/board.h"
#include "veku/boards/vrc_counter.h"

namespace {

constexpr uint32 kWorkRamKib = 8;
constexpr uint8 kOuterHalf = 0x20;       // the second 256 KiB of program ROM, in 8 KiB banks
constexpr uint16 kFixedBanksWrites = 8;  // board 22's $C007 quirk lasts this many syncs

// What lasts from frame to frame.
struct Registers {
  uint8 regcmd = 0;  // bit 1 swaps $8000 and $C000
  std::array<uint8, 2> prgreg{};
  std::array<uint8, 8> chrreg{};
  std::array<uint16, 8> chrhi{};  // 0x100 when bit 4 of the high nibble was written
  uint8 mirr = 0;
  uint8 big_bank = 0;  // outer program bits
  uint8 irq_latch = 0;
  uint16 irq_count = 0;
  uint16 acount = 0;  // the prescaler, in dots
  uint8 irq_enabled = 0;
  uint8 irqcmd = 0;  // enable again on acknowledge
  uint16 weirdo = 0;
} regs;

// What the init chose for the loaded board.
struct Board {
  bool is_pirate = false;  // T-230
  uint8 is22 = 0;          // pattern bank numbers are halved
} board;

SFORMAT StateRegs[] = {StateRow("PREG", regs.prgreg),
                       StateRow("CREG", regs.chrreg),
                       StateRow("CRGH", regs.chrhi),
                       StateRow("CMDR", regs.regcmd),
                       StateRow("CMDI", regs.irqcmd),
                       StateRow("MIRR", regs.mirr),
                       StateRow("BIGB", regs.big_bank),
                       StateRow("IRQC", regs.irq_count),
                       StateRow("IRQL", regs.irq_latch),
                       StateRow("IRQA", regs.irq_enabled),
                       StateRow("ACNT", regs.acount),
                       StateRow("WEIR", regs.weirdo),
                       {}};

constexpr std::array<int, 4> kMirroring = {MI_V, MI_H, MI_0, MI_1};

bool LoaderChrRam() { return UNIFchrrama != nullptr; }

// Maps everything from the registers; a state load runs only this.
void Sync() {
  const uint32 outer = regs.big_bank;
  setprg8r(kWorkRamChip, 0x6000, 0);
  const uint32 swappable = outer | regs.prgreg[0];
  const uint32 fixed = outer | 0x1E;
  if (regs.regcmd & 2) {
    setprg8(0xC000, swappable);
    setprg8(0x8000, fixed);
  } else {
    setprg8(0x8000, swappable);
    setprg8(0xC000, fixed);
  }
  setprg8(0xA000, outer | regs.prgreg[1]);
  setprg8(0xE000, outer | 0x1F);
  if (LoaderChrRam()) {
    setchr8(0);
  } else if (regs.weirdo != 0) {
    setchr1(0x0000, 0xFC);
    setchr1(0x0400, 0xFD);
    setchr1(0x0800, 0xFF);
  } else {
    for (uint32 i = 0; i < 8; ++i) {
      setchr1(i * 0x400, (regs.chrreg[i] | regs.chrhi[i]) >> board.is22);
    }
  }
  setmirror(kMirroring[regs.mirr & 3]);
}

// A register change: the sync, and one of the syncs that board 22's quirk lasts.
void SyncAfterWrite() {
  Sync();
  if (regs.weirdo != 0) --regs.weirdo;
}

void WriteChr(uint32 A, uint8 V) {
  if (LoaderChrRam()) {
    regs.big_bank = (V & 8) << 2;  // bit 3 selects a 256 KiB half
    return;
  }
  const uint32 i = ((A - 0xB000) >> 11) | ((A >> 1) & 1);
  const uint32 shift = 4 * (A & 1);
  regs.chrreg[i] = static_cast<uint8>((regs.chrreg[i] & (0xF0 >> shift)) | ((V & 0x0F) << shift));
  if (A & 1) regs.chrhi[i] = static_cast<uint16>((V & 0x10) << 4);
}

// A is already in the chip's terms: the board's wiring applied, then A & 0xF003.
void VRC24Write(uint32 A, uint8 V) {
  A &= 0xF003;
  if (A >= 0xB000 && A <= 0xE003) {
    WriteChr(A, V);
    SyncAfterWrite();
    return;
  }
  switch (A & 0xF000) {
    case 0x8000:
      if (!board.is_pirate) regs.prgreg[0] = V & 0x1F;
      SyncAfterWrite();
      return;
    case 0x9000:
      if (A & 2) {
        regs.regcmd = V;
      } else if (V != 0xFF) {
        regs.mirr = V;
      }
      SyncAfterWrite();
      return;
    case 0xA000:
      regs.prgreg[1] = V & 0x1F;
      if (board.is_pirate) {
        regs.prgreg[0] = static_cast<uint8>((V & 0x1F) << 1);
        regs.prgreg[1] = static_cast<uint8>(((V & 0x1F) << 1) | 1);
      }
      SyncAfterWrite();
      return;
    case 0xF000:
      X6502_IRQEnd(IRQ_CART);
      switch (A & 3) {
        case 0:
          regs.irq_latch = static_cast<uint8>((regs.irq_latch & 0xF0) | (V & 0x0F));
          break;
        case 1:
          regs.irq_latch = static_cast<uint8>((regs.irq_latch & 0x0F) | (V << 4));
          break;
        case 2:
          regs.acount = 0;
          regs.irq_count = regs.irq_latch;
          regs.irq_enabled = V & 2;
          regs.irqcmd = V & 1;
          break;
        default:
          regs.irq_enabled = regs.irqcmd;
          break;
      }
      return;
    default:
      return;
  }
}

// Board 21: the select pins on A1 and A2.
void M21Write(uint32 A, uint8 V) { VRC24Write((A & 0xF000) | ((A >> 1) & 3), V); }

// Boards 22 and 25: the select pins on A1 and A0, swapped.
void M22Write(uint32 A, uint8 V) {
  if (board.is22 && A == 0xC007) regs.weirdo = kFixedBanksWrites;
  VRC24Write((A & 0xF000) | ((A >> 1) & 1) | ((A << 1) & 2), V);
}

// Board 23 and T-230: either pair of lines A0/A1, A2/A3 or A6/A7 selects.
void M23Write(uint32 A, uint8 V) { VRC24Write(A | (((A >> 2) | (A >> 4) | (A >> 6)) & 3), V); }

void VRC24IRQHook(int cycles) {
  if (regs.irq_enabled) ClockVrcCounter(regs.acount, regs.irq_count, regs.irq_latch, cycles);
}

void InstallHandlers(writefunc write) {
  SetReadHandler(0x8000, 0xFFFF, CartBR);
  SetWriteHandler(0x8000, 0xFFFF, write);
}

void M21Power() {
  Sync();
  InstallHandlers(M21Write);
}

void M22Power() {
  Sync();
  InstallHandlers(M22Write);
}

void PowerWithWorkRam(writefunc write) {
  regs.big_bank = kOuterHalf;
  Sync();
  SetReadHandler(0x6000, 0x7FFF, CartBR);
  SetWriteHandler(0x6000, 0x7FFF, CartBW);
  InstallHandlers(write);
}

void M23Power() { PowerWithWorkRam(M23Write); }
void M25Power() { PowerWithWorkRam(M22Write); }

void Start(CartInfo* info, void (*power)(), bool counter, uint32 work_ram_kib, bool is_pirate,
           uint8 is22) {
  regs = {};
  board = {.is_pirate = is_pirate, .is22 = is22};
  if (counter) MapIRQHook = VRC24IRQHook;
  InstallBoard(info,
               {.power = power, .sync = Sync, .state = StateRegs, .work_ram_kib = work_ram_kib});
}

}  // namespace

void Mapper21_Init(CartInfo* info) { Start(info, M21Power, true, 0, false, 0); }
void Mapper22_Init(CartInfo* info) { Start(info, M22Power, false, 0, false, 1); }
void Mapper23_Init(CartInfo* info) { Start(info, M23Power, true, kWorkRamKib, false, 0); }
void Mapper25_Init(CartInfo* info) { Start(info, M25Power, true, kWorkRamKib, false, 0); }
void UNLT230_Init(CartInfo* info) { Start(info, M23Power, true, kWorkRamKib, true, 0); }
