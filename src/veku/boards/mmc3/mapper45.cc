// Board 45: a multicart whose four outer registers are written in turn through one port, with a
// solder-pad setting that each console reset advances.
#include "veku/boards/mmc3/mmc3.h"

namespace {

uint8& E0 = EXPREGS[0];  // CHR outer bank
uint8& E1 = EXPREGS[1];  // PRG outer bank
uint8& E2 = EXPREGS[2];  // CHR mask (bits 0-3) and high bits (4-7)
uint8& E3 = EXPREGS[3];  // PRG mask, bit 6 lock
uint8& E4 = EXPREGS[4];  // which register the next write fills
uint8& E5 = EXPREGS[5];  // the pad setting

void Fix() {
  FixMMC3PRG(MMC3_cmd);
  FixMMC3CHR(MMC3_cmd);
}

void M45PW(uint32 A, uint8 V) { setprg8(A, (V & (~E3 & 0x3F)) | E1); }

void M45CW(uint32 A, uint8 V) {
  if (UNIFchrrama) return;
  uint32 bank = V;
  if (E2 & 8) {
    bank = V & ((1u << ((E2 & 7) + 1)) - 1);
  } else if (E2) {
    bank = 0;
  }
  setchr1(A, bank | E0 | ((E2 & 0xF0) << 4));
}

void M45Write(uint32 A, uint8 V) {
  if (E3 & 0x40) {
    if (A >= 0x6000) WRAM[A - 0x6000] = V;
    return;
  }
  EXPREGS[E4 & 3] = V;
  E4 = (E4 + 1) & 3;
  Fix();
}

uint8 M45Read(uint32 A) {
  const uint32 mask = (2u << ((E5 & 7) + 4)) - 1;
  return (A & mask) ? (X.dataBus | 1) : X.dataBus;
}

void M45Power() {
  setchr8(0);
  GenMMC3Power();
  E0 = E1 = E2 = E3 = E4 = E5 = 0;
  SetWriteHandler(0x5000, 0x7FFF, M45Write);
  SetReadHandler(0x5000, 0x5FFF, M45Read);
}

void M45Reset() {
  E0 = E1 = E2 = E3 = E4 = 0;
  E5 = (E5 + 1) & 7;
  MMC3RegReset();
}

}  // namespace

void Mapper45_Init(CartInfo* info) {
  GenMMC3_Init(info, 512, 256, 8, info->hasBattery);
  cwrap = M45CW;
  pwrap = M45PW;
  info->powerFn = M45Power;
  info->resetFn = M45Reset;
  MMC3_SaveExtra(6);  // the pad setting too: it decides what $5000-$5FFF reads
}
