// T-227-1: an outer register with three PRG modes that locks itself, and a read-back of the
// number of console resets through the low address bits.
#include "veku/boards/mmc3/mmc3.h"

namespace {

constexpr uint8 kPowerOnResetCount = 7;
uint8 reset_flag = kPowerOnResetCount;

SFORMAT StateRegs[] = {StateRow("RSTF", reset_flag), {}};

uint8& E0 = EXPREGS[0];

void PW(uint32 A, uint8 V) {
  V &= 0x3F;
  // Bit 5 of E0 picks the larger block size. With E0 0x30 and V 5 the bank is 0x65; with E0 0x18
  // it is 0x35.
  const uint32 bank =
      (E0 & 0x20) ? ((V & 0x1F) | 0x40 | ((E0 & 0x10) << 1)) : ((V & 0x0F) | ((E0 & 0x18) << 1));
  switch (E0 & 3) {
    case 0:
      setprg8(A, bank);
      break;
    case 2:
      // Only calls for the first two slots map anything here, as one call sets the whole 32 KiB.
      if (A <= 0xBFFF) {
        // E0 bit 2 replaces bit 1 of the 8 KiB bank: bank 0x45 with E0 0x26 gives 16 KiB bank
        // 0x23.
        const uint32 b = ((bank & 0xFD) | ((E0 & 4) >> 1)) >> 1;
        setprg16(0x8000, b);
        setprg16(0xC000, b);
      }
      break;
    default:  // 1 and 3
      if (A <= 0xBFFF) setprg32(0x8000, bank >> 2);
      break;
  }
}

void CW(uint32 A, uint8 V) {
  if (E0 & 0x20) {
    setchr1(A, V | ((E0 & 0x10) << 4) | 0x200);
  } else {
    setchr1(A, (V & 0x7F) | ((E0 & 0x18) << 4));
  }
}

void Write(uint32 A, uint8 /*V*/) {
  // Once bit 7 is stored, later writes change nothing until Power or Reset clears E0.
  if (!(E0 & 0x80)) E0 = A & 0xFF;
  FixMMC3PRG(MMC3_cmd);
  FixMMC3CHR(MMC3_cmd);
}

uint8 Read(uint32 A) {
  // The count replaces the low four address bits, so after one reset each read in a 16-byte row
  // returns its byte 8.
  return (E0 & 0x40) ? CartBR((A & 0xFFF0) | (reset_flag & 0x0F)) : CartBR(A);
}

void Power() {
  E0 = 0;
  GenMMC3Power();
  SetWriteHandler(0x6000, 0x7FFF, Write);
  SetReadHandler(0x8000, 0xFFFF, Read);
}

void Reset() {
  E0 = 0;
  reset_flag = (reset_flag + 1) & 0x0F;
  MMC3RegReset();
}

}  // namespace

void BMCT2271_Init(CartInfo* info) {
  GenMMC3_Init(info, 128, 128, 8, 0);
  reset_flag = kPowerOnResetCount;
  pwrap = PW;
  cwrap = CW;
  info->powerFn = Power;
  info->resetFn = Reset;
  MMC3_SaveExtra(1);
  AddExState(StateRegs, STATE_SIZE_LINK, 0, nullptr);
}
