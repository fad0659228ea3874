// The MMC1 and the boards built on it. The CPU loads the chip one bit at a time: bit 0 of five
// writes to $8000-$FFFF, and the fifth write stores the collected value in the register that its
// address selects. Board 105 puts a PRG lock and a cycle counter on top of it.
#include <algorithm>

#include "veku/boards/board.h"

namespace {

constexpr uint32 kKib = 1024;
constexpr uint32 kWorkRamPage = 8 * kKib;
constexpr uint32 kChrRamSize = 8 * kKib;
constexpr uint64 kResetGuardCycles = 2;  // the second write of a read-modify-write instruction

enum Options : int {
  kHasWorkRam = 1,
  kBatteryBacked = 2,
  kLargeWorkRam = 4,  // more than 8 KiB, paged at $6000 by a CHR register bit
};

// What lasts from frame to frame.
struct Registers {
  uint8 dregs[4] = {};  // control, CHR bank 0, CHR bank 1, PRG bank (bit 4: work RAM off)
  uint8 buffer = 0;     // serial value being collected
  uint8 buffer_shift = 0;
  uint64 lreset = 0;  // CPU time of the last write with bit 7 set
} regs;

// Board 105: the last value its CHR hook saw and its cycle counter.
struct NwcState {
  uint8 rec = 0;
  uint32 count = 0;
} nwc;

int mmc1opts = 0;
uint8* WRAM = nullptr;
uint8* CHRRAM = nullptr;
void (*MMC1CHRHook4)(uint32 A, uint8 V) = nullptr;
void (*MMC1PRGHook16)(uint32 A, uint8 V) = nullptr;
bool is155 = false;  // the work RAM ignores the disable bit
bool is171 = false;  // the mirroring never changes
bool restoring = false;

SFORMAT StateRegs[] = {StateBytes("DREG", regs.dregs, sizeof(regs.dregs)),
                       StateRow("LRST", regs.lreset),
                       StateRow("BFFR", regs.buffer),
                       StateRow("BFRS", regs.buffer_shift),
                       {}};
SFORMAT NwcStateRegs[] = {StateRow("NWCR", nwc.rec), StateRow("NWCC", nwc.count), {}};

uint64 CpuTime() { return timestampbase + static_cast<uint32>(timestamp); }

bool ChrMode4k() { return regs.dregs[0] & 0x10; }

void MMC1MIRROR() {
  if (is171) return;
  static constexpr int kModes[4] = {MI_0, MI_1, MI_V, MI_H};
  setmirror(kModes[regs.dregs[0] & 3]);
}

void MMC1CHR() {
  if (mmc1opts & kLargeWorkRam) {
    const int bit = ChrMode4k() ? 4 : 3;
    setprg8r(kWorkRamChip, 0x6000, (regs.dregs[1] >> bit) & 1);
  }
  if (MMC1CHRHook4) {
    if (ChrMode4k()) {
      MMC1CHRHook4(0x0000, regs.dregs[1]);
      MMC1CHRHook4(0x1000, regs.dregs[2]);
    } else {
      MMC1CHRHook4(0x0000, regs.dregs[1] & 0xFE);
      MMC1CHRHook4(0x1000, regs.dregs[1] | 1);
    }
  } else if (ChrMode4k()) {
    setchr4(0x0000, regs.dregs[1]);
    setchr4(0x1000, regs.dregs[2]);
  } else {
    setchr8(regs.dregs[1] >> 1);
  }
}

void SetPrg16(uint32 A, uint32 bank) {
  if (MMC1PRGHook16) {
    MMC1PRGHook16(A, static_cast<uint8>(bank));
  } else {
    setprg16(A, bank);
  }
}

void MMC1PRG() {
  const uint32 outer = regs.dregs[1] & 0x10;
  const uint32 p = regs.dregs[3];  // all five bits: the disable bit takes part as the game set it
  switch (regs.dregs[0] & 0x0C) {
    case 0x08:  // first half fixed
      SetPrg16(0xC000, outer + p);
      SetPrg16(0x8000, outer);
      break;
    case 0x0C:  // last half fixed
      SetPrg16(0x8000, outer + p);
      SetPrg16(0xC000, outer + 15);
      break;
    default:  // 32 KiB
      SetPrg16(0x8000, (p & 0xFE) + outer);
      SetPrg16(0xC000, (p & 0xFE) + outer + 1);
      break;
  }
}

void Sync() {
  MMC1MIRROR();
  MMC1CHR();
  MMC1PRG();
}

void MMC1_write(uint32 A, uint8 V) {
  const uint64 now = CpuTime();
  if (now < regs.lreset + kResetGuardCycles) return;
  if (V & 0x80) {
    regs.dregs[0] |= 0x0C;
    regs.buffer = regs.buffer_shift = 0;
    MMC1PRG();
    regs.lreset = now;
    return;
  }
  regs.buffer |= (V & 1) << regs.buffer_shift;
  if (++regs.buffer_shift < 5) return;
  const int n = static_cast<int>((A >> 13) & 3);
  regs.dregs[n] = regs.buffer;
  regs.buffer = regs.buffer_shift = 0;
  switch (n) {
    case 0:
      Sync();
      break;
    case 1:
      MMC1CHR();
      MMC1PRG();
      break;
    case 2:
      MMC1CHR();
      break;
    default:
      MMC1PRG();
      break;
  }
}

bool WorkRamOff() { return (regs.dregs[3] & 0x10) && !is155; }

uint8 MAWRAM(uint32 A) { return WorkRamOff() ? X.dataBus : CartBR(A); }

void MBWRAM(uint32 A, uint8 V) {
  if (!WorkRamOff()) CartBW(A, V);
}

void GenMMC1Power() {
  regs.lreset = 0;
  if (mmc1opts & kHasWorkRam) {
    VEKU_CheatAddRAM(8, 0x6000, WRAM);
    if ((mmc1opts & kLargeWorkRam) || !(mmc1opts & kBatteryBacked)) {
      std::fill_n(WRAM, kWorkRamPage, uint8{0});
    }
  }
  SetWriteHandler(0x8000, 0xFFFF, MMC1_write);
  SetReadHandler(0x8000, 0xFFFF, CartBR);
  if (mmc1opts & kHasWorkRam) {
    SetReadHandler(0x6000, 0x7FFF, MAWRAM);
    SetWriteHandler(0x6000, 0x7FFF, MBWRAM);
    setprg8r(kWorkRamChip, 0x6000, 0);
  }
  regs.buffer = regs.buffer_shift = 0;
  regs.dregs[0] = 0x1F;
  regs.dregs[1] = regs.dregs[2] = regs.dregs[3] = 0;
  Sync();
}

// A restore only maps: the saved time of the last reset write stays, so that a write straight
// after the load is treated as it was when the state was saved.
void MMC1_Restore() {
  restoring = true;
  Sync();
  restoring = false;
}

void GenMMC1Close() {
  VEKU_gfree(CHRRAM);
  CHRRAM = nullptr;
  WRAM = nullptr;  // InstallBoard frees it
}

// sizes in KiB; chr 0: the board has 8 KiB of CHR RAM; wram 0: no work RAM.
void GenMMC1Init(CartInfo* info, int /*prg*/, int chr, int wram, int battery,
                 void (*power)() = GenMMC1Power) {
  // Each game starts from the same values, whatever was loaded before.
  regs = {};
  nwc = {};
  is155 = false;
  is171 = false;
  MMC1CHRHook4 = nullptr;
  MMC1PRGHook16 = nullptr;
  mmc1opts = 0;
  const bool had_battery = info->hasBattery;
  info->hasBattery = battery;  // InstallBoard offers the whole work RAM; fixed up below
  InstallBoard(info, {.power = power,
                      .close = GenMMC1Close,
                      .sync = MMC1_Restore,
                      .state = StateRegs,
                      .work_ram_kib = static_cast<uint32>(wram)});
  info->hasBattery = had_battery;
  WRAM = BoardWorkRam();
  if (wram) {
    mmc1opts |= kHasWorkRam;
    if (wram > 8) mmc1opts |= kLargeWorkRam;
    if (battery) {
      mmc1opts |= kBatteryBacked;
      // Of a larger work RAM only the upper 8 KiB keeps its contents.
      info->saveBlocks[0] = (mmc1opts & kLargeWorkRam) ? WRAM + kWorkRamPage : WRAM;
      info->saveBlockLengths[0] = kWorkRamPage;
    }
  }
  if (chr == 0) {
    CHRRAM = static_cast<uint8*>(VEKU_gmalloc(kChrRamSize));
    SetupCartCHRMapping(0, CHRRAM, kChrRamSize, 1);
    // Its own tag: the loader may save CHR RAM of its own as "CHRR".
    AddExState(CHRRAM, kChrRamSize, 0, "CRAM");
  }
}

// Board 105: the CHR registers hold a PRG lock and the counter's hold bit.
void NWCPRGHook(uint32 A, uint8 V) {
  if (nwc.rec & 0x08) {
    setprg16(A, (V & 7) | 8);
  } else {
    setprg32(0x8000, (nwc.rec >> 1) & 3);
  }
}

void NWCCHRHook(uint32 /*A*/, uint8 V) {
  // A restore re-maps only; the counter and the interrupt stay as they were saved.
  if ((V & 0x10) && !restoring) {
    nwc.count = 0;
    X6502_IRQEnd(IRQ_CART);
  }
  nwc.rec = V;
  if (V & 0x08) {
    MMC1PRG();
  } else {
    setprg32(0x8000, (V >> 1) & 3);
  }
}

void NWCIRQHook(int cycles) {
  if (nwc.rec & 0x10) return;
  nwc.count += static_cast<uint32>(cycles);
  if ((nwc.count | 0x1C000000) > 0x3DFFFFFF) {  // first true after 0x22000000 cycles
    nwc.count = 0;
    X6502_IRQBegin(IRQ_CART);
  }
}

void NWCPower() {
  GenMMC1Power();
  setchr8r(0, 0);
}

struct Board {
  int prg, chr, wram;
  bool battery;  // from the image's battery flag, else never
};

void InitBoard(CartInfo* info, const Board& b) {
  GenMMC1Init(info, b.prg, b.chr, b.wram, b.battery ? info->hasBattery : 0);
}

// Images whose games expect 16 KiB of work RAM.
constexpr uint32 kLargeWorkRamCrcs[] = {0x2225C20F, 0x29449BA9, 0x2B11E0B0, 0x4642DDA6,
                                        0xB8747ABF, 0xC6182024, 0xC9556B36};

}  // namespace

void Mapper1_Init(CartInfo* info) {
  int wram = 8;
  for (uint32 crc : kLargeWorkRamCrcs) {
    if (info->imageCrc32 == crc) {
      wram = 16;
      VEKU_printf(" >8KB external WRAM present.  Use UNIF if you hack the ROM image.\n");
      break;
    }
  }
  InitBoard(info, {512, 256, wram, true});
}

void Mapper105_Init(CartInfo* info) {
  GenMMC1Init(info, 256, 256, 8, 0, NWCPower);
  MMC1CHRHook4 = NWCCHRHook;
  MMC1PRGHook16 = NWCPRGHook;
  MapIRQHook = NWCIRQHook;
  AddExState(NwcStateRegs, STATE_SIZE_LINK, 0, nullptr);
}

void Mapper155_Init(CartInfo* info) {
  InitBoard(info, {512, 256, 8, true});
  is155 = true;
}

void Mapper171_Init(CartInfo* info) {
  InitBoard(info, {32, 32, 0, false});
  is171 = true;
}

void SAROM_Init(CartInfo* info) { InitBoard(info, {128, 64, 8, true}); }
void SBROM_Init(CartInfo* info) { InitBoard(info, {128, 64, 0, false}); }
void SCROM_Init(CartInfo* info) { InitBoard(info, {128, 128, 0, false}); }
void SEROM_Init(CartInfo* info) { InitBoard(info, {32, 64, 0, false}); }
void SGROM_Init(CartInfo* info) { InitBoard(info, {256, 0, 0, false}); }
void SKROM_Init(CartInfo* info) { InitBoard(info, {256, 64, 8, true}); }
void SLROM_Init(CartInfo* info) { InitBoard(info, {256, 128, 0, false}); }
void SL1ROM_Init(CartInfo* info) { InitBoard(info, {128, 128, 0, false}); }
void SNROM_Init(CartInfo* info) { InitBoard(info, {256, 0, 8, true}); }
void SOROM_Init(CartInfo* info) { InitBoard(info, {256, 0, 16, true}); }
void SL2ROM_Init(CartInfo* info) { InitBoard(info, {256, 256, 0, false}); }
void SFROM_Init(CartInfo* info) { InitBoard(info, {256, 256, 0, false}); }
void SHROM_Init(CartInfo* info) { InitBoard(info, {256, 256, 0, false}); }
