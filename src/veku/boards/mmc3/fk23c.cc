// FK23C and FK23CA: multicarts with an outer register file at $5000-$5FFF that selects MMC3,
// 16 and 32 KiB PRG modes and a CNROM-like CHR mode; the FK23CA adds 8 KiB of CHR RAM.
#include <cstdlib>

#include "veku/boards/mmc3/mmc3.h"

namespace {

constexpr uint32 kChrRamSize = 8 * 1024;

uint8 is_BMCFK23CA = 0;
uint8 unromchr = 0;   // CHR bank of the CNROM-like mode
uint8 dipswitch = 0;  // which address bit enables the outer registers, from bit 4 on
int prg_bonus = 1;
int prg_mask = 0x7F >> 1;

SFORMAT StateRegs[] = {
    StateBytes("EXPR", EXPREGS, 8), StateRow("UCHR", unromchr), StateRow("DPSW", dipswitch), {}};

uint8& E0 = EXPREGS[0];  // mode
uint8& E1 = EXPREGS[1];  // PRG outer bank
uint8& E2 = EXPREGS[2];  // CHR outer bank
uint8& E3 = EXPREGS[3];  // bit 1: four more bank registers

void Fix() {
  FixMMC3PRG(MMC3_cmd);
  FixMMC3CHR(MMC3_cmd);
}

void BMCFK23CPW(uint32 A, uint8 V) {
  switch (E0 & 7) {
    case 4:
      setprg32(0x8000, E1 >> 1);
      break;
    case 3:
      setprg16(0x8000, E1);
      setprg16(0xC000, E1);
      break;
    default:
      if (E0 & 3) {
        const uint32 mask = (1u << (6 - (E0 & 3))) - 1;
        setprg8(A, static_cast<uint8>((V & mask) | (E1 << 1)));
      } else {
        setprg8(A, V & prg_mask);
      }
      if (E3 & 2) {
        setprg8(0xC000, EXPREGS[4]);
        setprg8(0xE000, EXPREGS[5]);
      }
      break;
  }
  setprg8r(kWorkRamChip, 0x6000, A001B & 3);
}

void BMCFK23CCW(uint32 A, uint8 V) {
  if (E0 & 0x40) {
    setchr8(unromchr | E2);
  } else if (E0 & 0x20) {
    setchr1r(kWorkRamChip, A, V);  // the FK23C has no such chip: nothing changes
  } else {
    const uint32 c = (E2 & 0x7F) << 3;
    setchr1(A, V | c);
    if (E3 & 2) {
      const uint32 base = (MMC3_cmd & 0x80) << 5;
      setchr1(base ^ 0x0000, DRegBuf[0] | c);
      setchr1(base ^ 0x0400, EXPREGS[6] | c);
      setchr1(base ^ 0x0800, DRegBuf[1] | c);
      setchr1(base ^ 0x0C00, EXPREGS[7] | c);
    }
  }
}

void BMCFK23CWrite(uint32 A, uint8 V) {
  if (A & (1u << ((dipswitch & 7) + 4))) {
    EXPREGS[A & 3] = V;
    if ((A & 3) == 1 || (A & 3) == 2 || (E0 & 0xF0) == 0x20) Fix();
  }
  if (is_BMCFK23CA && (E3 & 2)) E0 &= 0xF8;
}

void BMCFK23CHiWrite(uint32 A, uint8 V) {
  if (E0 & 0x40) {
    if (E0 & 0x30) {
      unromchr = 0;
    } else {
      unromchr = V & 3;
      FixMMC3CHR(MMC3_cmd);
    }
    return;
  }
  if (A == 0x8001 && (E3 & 2) && (MMC3_cmd & 8)) {
    EXPREGS[4 + (MMC3_cmd & 3)] = V;
    Fix();
  } else if (A >= 0xC000) {
    MMC3_IRQWrite(A, V);
  } else {
    if (UNIFchrrama && A == 0x8000 && (V == 0x46 || V == 0x47)) V ^= 1;
    MMC3_CMDWrite(A, V);
    FixMMC3PRG(MMC3_cmd);
  }
}

void ClearOuter() {
  E0 = E1 = E2 = E3 = 0;
  EXPREGS[4] = EXPREGS[5] = EXPREGS[6] = EXPREGS[7] = 0xFF;
}

void BMCFK23CPower() {
  dipswitch = 0;
  ClearOuter();
  GenMMC3Power();
  SetWriteHandler(0x5000, 0x5FFF, BMCFK23CWrite);
  SetWriteHandler(0x8000, 0xFFFF, BMCFK23CHiWrite);
  Fix();
}

void BMCFK23CReset() {
  ClearOuter();
  MMC3RegReset();
  Fix();
}

void Init(CartInfo* info, bool ca) {
  GenMMC3_Init(info, 512, 256, 8, 0);
  is_BMCFK23CA = ca ? 1 : 0;
  unromchr = 0;
  dipswitch = 0;
  pwrap = BMCFK23CPW;
  cwrap = BMCFK23CCW;
  info->powerFn = BMCFK23CPower;
  info->resetFn = BMCFK23CReset;
  if (ca) MMC3_AddChrRam(kChrRamSize);
  prg_bonus = 1;
  const auto bonus = MasterRomInfoParams.find("bonus");
  if (bonus != MasterRomInfoParams.end()) prg_bonus = std::atoi(bonus->second.c_str());
  prg_mask = 0x7F >> (prg_bonus & 7);
  AddExState(StateRegs, STATE_SIZE_LINK, 0, nullptr);
}

}  // namespace

void BMCFK23C_Init(CartInfo* info) { Init(info, false); }
void BMCFK23CA_Init(CartInfo* info) { Init(info, true); }
