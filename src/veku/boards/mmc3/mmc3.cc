// The MMC3 base and the plain boards on it: the MMC3 and MMC6 cartridges that add nothing.
#include "veku/boards/mmc3/mmc3.h"

#include <algorithm>

uint8 MMC3_cmd = 0;
uint8 DRegBuf[8] = {};
uint8 EXPREGS[8] = {};
uint8 A000B = 0;
uint8 A001B = 0;
uint8 IRQCount = 0;
uint8 IRQLatch = 0;
uint8 IRQa = 0;
uint8 IRQReload = 0;
uint8 mmc3opts = 0;
uint8* WRAM = nullptr;
uint8* CHRRAM = nullptr;
int isRevB = 1;
const uint8 m114_perm[8] = {0, 3, 1, 5, 6, 7, 2, 4};

void (*pwrap)(uint32 A, uint8 V) = nullptr;
void (*cwrap)(uint32 A, uint8 V) = nullptr;
void (*mwrap)(uint8 V) = nullptr;

namespace {

constexpr uint32 kKib = 1024;
constexpr uint32 kMmc6WorkRam = 1 * kKib;
constexpr uint32 kWorkRamWindow = 8 * kKib;

enum Options : uint8 { kHasWorkRam = 1, kBatteryBacked = 2 };

uint32 wrams = 0;         // work RAM bytes
uint32 chr_ram_size = 0;  // bytes of CHRRAM
int hackm4 = 0;           // board 4: the header's mirroring

SFORMAT MMC3_StateRegs[] = {StateBytes("REGS", DRegBuf, sizeof(DRegBuf)),
                            StateRow("CMD", MMC3_cmd),
                            StateRow("A000", A000B),
                            StateRow("A001", A001B),
                            StateRow("IRQR", IRQReload),
                            StateRow("IRQC", IRQCount),
                            StateRow("IRQL", IRQLatch),
                            StateRow("IRQA", IRQa),
                            {}};

void ClockMMC3Counter() {
  const uint8 old = IRQCount;
  if (old == 0 || IRQReload) {
    IRQCount = IRQLatch;
    IRQReload = 0;
  } else {
    IRQCount = old - 1;
  }
  if ((old || isRevB) && IRQCount == 0 && IRQa) X6502_IRQBegin(IRQ_CART);
}

void MMC3_hb() { ClockMMC3Counter(); }

// Two images whose games count one line more at line 238, and one at the pre-render line.
void MMC3_hb_KickMasterHack() {
  if (scanline == 238) ClockMMC3Counter();
  ClockMMC3Counter();
}

void MMC3_hb_PALStarWarsHack() {
  if (scanline == 240) ClockMMC3Counter();
  ClockMMC3Counter();
}

constexpr uint32 kKickMasterCrcs[] = {0x5104833E, 0x5A6860F1, 0xAE280E20};
constexpr uint32 kPalStarWarsCrc = 0xFCD772EB;

// The MMC6's 1 KiB repeats four times at $7000-$7FFF.
uint8 Mmc6Read(uint32 A) { return WRAM[A & 0x3FF]; }
void Mmc6Write(uint32 A, uint8 V) { WRAM[A & 0x3FF] = V; }

}  // namespace

void GENPWRAP(uint32 A, uint8 V) { setprg8(A, V & 0x7F); }
void GENCWRAP(uint32 A, uint8 V) { setchr1(A, V); }
void GENMWRAP(uint8 V) {
  A000B = V;
  setmirror((V & 1) ? MI_H : MI_V);
}
void GENNOMWRAP(uint8 V) { A000B = V; }

void FixMMC3PRG(int cmd) {
  if (cmd & 0x40) {
    pwrap(0xC000, DRegBuf[6]);
    pwrap(0x8000, 0xFE);
  } else {
    pwrap(0x8000, DRegBuf[6]);
    pwrap(0xC000, 0xFE);
  }
  pwrap(0xA000, DRegBuf[7]);
  pwrap(0xE000, 0xFF);
}

void FixMMC3CHR(int cmd) {
  const uint32 base = (cmd & 0x80) ? 0x1000 : 0;
  cwrap(base ^ 0x0000, DRegBuf[0] & 0xFE);
  cwrap(base ^ 0x0400, DRegBuf[0] | 1);
  cwrap(base ^ 0x0800, DRegBuf[1] & 0xFE);
  cwrap(base ^ 0x0C00, DRegBuf[1] | 1);
  cwrap(base ^ 0x1000, DRegBuf[2]);
  cwrap(base ^ 0x1400, DRegBuf[3]);
  cwrap(base ^ 0x1800, DRegBuf[4]);
  cwrap(base ^ 0x1C00, DRegBuf[5]);
  if (mwrap) mwrap(A000B);
}

void MMC3RegReset() {
  MMC3_cmd = 0;
  IRQa = 0;
  IRQLatch = 0;
  IRQCount = 0;
  static constexpr uint8 kPowerBanks[8] = {0, 2, 4, 5, 6, 7, 0, 1};
  std::copy(std::begin(kPowerBanks), std::end(kPowerBanks), DRegBuf);
  FixMMC3PRG(0);
  FixMMC3CHR(0);
}

void MMC3_CMDWrite(uint32 A, uint8 V) {
  switch (A & 0xE001) {
    case 0x8000: {
      const uint8 changed = V ^ MMC3_cmd;
      // The hooks still see the old command.
      if (changed & 0x40) FixMMC3PRG(V);
      if (changed & 0x80) FixMMC3CHR(V);
      MMC3_cmd = V;
      break;
    }
    case 0x8001: {
      const int r = MMC3_cmd & 7;
      DRegBuf[r] = V;
      const uint32 base = (MMC3_cmd & 0x80) ? 0x1000 : 0;
      switch (r) {
        case 0:
          cwrap(base ^ 0x000, V & 0xFE);
          cwrap(base ^ 0x400, V | 1);
          break;
        case 1:
          cwrap(base ^ 0x800, V & 0xFE);
          cwrap(base ^ 0xC00, V | 1);
          break;
        case 6:
          pwrap((MMC3_cmd & 0x40) ? 0xC000 : 0x8000, V);
          break;
        case 7:
          pwrap(0xA000, V);
          break;
        default:  // 2-5
          cwrap(base ^ (0x1000 + 0x400 * static_cast<uint32>(r - 2)), V);
          break;
      }
      break;
    }
    case 0xA000:
      if (mwrap) mwrap(V);
      break;
    case 0xA001:
      A001B = V;
      break;
    default:
      break;
  }
}

void MMC3_IRQWrite(uint32 A, uint8 V) {
  switch (A & 0xE001) {
    case 0xC000:
      IRQLatch = V;
      break;
    case 0xC001:
      IRQReload = 1;
      break;
    case 0xE000:
      X6502_IRQEnd(IRQ_CART);
      IRQa = 0;
      break;
    case 0xE001:
      IRQa = 1;
      break;
    default:
      break;
  }
}

void GenMMC3Power() {
  if (UNIFchrrama) setchr8(0);
  SetWriteHandler(0x8000, 0xBFFF, MMC3_CMDWrite);
  SetWriteHandler(0xC000, 0xFFFF, MMC3_IRQWrite);
  SetReadHandler(0x8000, 0xFFFF, CartBR);
  A000B = 0;
  A001B = 0;
  setmirror(MI_V);
  if (mmc3opts & kHasWorkRam) {
    if (wrams == kMmc6WorkRam) {
      VEKU_CheatAddRAM(1, 0x7000, WRAM);
      SetReadHandler(0x7000, 0x7FFF, Mmc6Read);
      SetWriteHandler(0x7000, 0x7FFF, Mmc6Write);
    } else {
      VEKU_CheatAddRAM(static_cast<int>(std::min(wrams, kWorkRamWindow) / kKib), 0x6000, WRAM);
      const int last = 0x6000 + static_cast<int>((wrams - 1) & 0x1FFF);
      SetReadHandler(0x6000, last, CartBR);
      SetWriteHandler(0x6000, last, CartBW);
      setprg8r(kWorkRamChip, 0x6000, 0);
    }
    if (!(mmc3opts & kBatteryBacked)) std::fill_n(WRAM, wrams, uint8{0});
  }
  MMC3RegReset();
  if (CHRRAM) std::fill_n(CHRRAM, chr_ram_size, uint8{0});
}

void GenMMC3Restore(int /*version*/) {
  FixMMC3PRG(MMC3_cmd);
  FixMMC3CHR(MMC3_cmd);
}

void GenMMC3Close() {
  VEKU_gfree(CHRRAM);
  CHRRAM = nullptr;
  chr_ram_size = 0;
  VEKU_gfree(WRAM);
  WRAM = nullptr;
}

void GenMMC3_Init(CartInfo* info, int /*prg*/, int /*chr*/, int wram, int battery) {
  // Each game starts from the same values, whatever was loaded before.
  MMC3_cmd = 0;
  std::fill(std::begin(DRegBuf), std::end(DRegBuf), uint8{0});
  std::fill(std::begin(EXPREGS), std::end(EXPREGS), uint8{0});
  A000B = A001B = 0;
  IRQCount = IRQLatch = IRQa = IRQReload = 0;
  isRevB = 1;
  mmc3opts = 0;
  WRAM = nullptr;
  CHRRAM = nullptr;
  chr_ram_size = 0;

  pwrap = GENPWRAP;
  cwrap = GENCWRAP;
  mwrap = GENMWRAP;
  wrams = static_cast<uint32>(wram) * kKib;
  if (wram) {
    mmc3opts |= kHasWorkRam;
    WRAM = static_cast<uint8*>(VEKU_gmalloc(wrams));
    SetupCartPRGMapping(kWorkRamChip, WRAM, wrams, 1);
    AddExState(WRAM, wrams, 0, "MRAM");
  }
  if (battery) {
    mmc3opts |= kBatteryBacked;
    info->saveBlocks[0] = WRAM;
    info->saveBlockLengths[0] = wrams;
  }
  AddExState(MMC3_StateRegs, STATE_SIZE_LINK, 0, nullptr);
  info->powerFn = GenMMC3Power;
  info->resetFn = MMC3RegReset;
  info->closeFn = GenMMC3Close;
  GameHBIRQHook = MMC3_hb;
  for (uint32 crc : kKickMasterCrcs) {
    if (info->imageCrc32 == crc) GameHBIRQHook = MMC3_hb_KickMasterHack;
  }
  if (info->imageCrc32 == kPalStarWarsCrc) GameHBIRQHook = MMC3_hb_PALStarWarsHack;
  GameStateRestore = GenMMC3Restore;
}

void MMC3_AddChrRam(uint32 size) {
  chr_ram_size = size;
  CHRRAM = static_cast<uint8*>(VEKU_gmalloc(size));
  SetupCartCHRMapping(kWorkRamChip, CHRRAM, size, 1);
  AddExState(CHRRAM, size, 0, "CRAM");
}

void MMC3_SaveExtra(uint32 count) { AddExState(EXPREGS, count, 0, "EXPR"); }

// Board 4.
namespace {

constexpr uint32 kNoWorkRamCrcs[] = {0x93991433, 0xAF65AA84};

void M4Power() {
  GenMMC3Power();
  A000B = (hackm4 & 1) ? 0 : 1;
  setmirror(hackm4);
}

void PlainInit(CartInfo* info, int prg, int chr, int wram, bool header_battery) {
  GenMMC3_Init(info, prg, chr, wram, header_battery ? info->hasBattery : 0);
}

}  // namespace

void Mapper4_Init(CartInfo* info) {
  int wram = 8;
  for (uint32 crc : kNoWorkRamCrcs) {
    if (info->imageCrc32 == crc) {
      VEKU_printf(
          "Low-G-Man can not work normally in the iNES format.\nThis game has been recognized by "
          "its CRC32 value, and the appropriate changes will be made so it will run.\nIf you "
          "wish to hack this game, you should use the UNIF format for your hack.\n\n");
      wram = 0;
    }
  }
  PlainInit(info, 512, 256, wram, true);
  hackm4 = info->mirroring;
  info->powerFn = M4Power;
}

void TBROM_Init(CartInfo* info) { PlainInit(info, 64, 64, 0, false); }
void TEROM_Init(CartInfo* info) { PlainInit(info, 32, 32, 0, false); }
void TFROM_Init(CartInfo* info) { PlainInit(info, 512, 64, 0, false); }
void TGROM_Init(CartInfo* info) { PlainInit(info, 512, 0, 0, false); }
void TKROM_Init(CartInfo* info) { PlainInit(info, 512, 256, 8, true); }
void TLROM_Init(CartInfo* info) { PlainInit(info, 512, 256, 0, false); }
void TSROM_Init(CartInfo* info) { PlainInit(info, 512, 256, 8, false); }
void HKROM_Init(CartInfo* info) { PlainInit(info, 512, 512, 1, true); }
