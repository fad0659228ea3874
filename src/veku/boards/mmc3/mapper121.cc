// Board 121: a protection device that, in some modes, substitutes PRG banks derived from the
// last $8001 value, and an outer bank bit.
#include "veku/boards/mmc3/mmc3.h"

namespace {

uint8& E3 = EXPREGS[3];  // outer bit (bit 7)
uint8& E4 = EXPREGS[4];  // protection read-back
uint8& E5 = EXPREGS[5];  // mode
uint8& E6 = EXPREGS[6];  // last $8001 value, bits 0-5 reversed
uint8& E7 = EXPREGS[7];  // substitution lock

constexpr uint8 prot_array[4] = {0x83, 0x83, 0x42, 0x00};

uint8 Reverse6(uint8 v) {
  uint8 r = 0;
  for (int i = 0; i < 6; ++i) r |= ((v >> i) & 1) << (5 - i);
  return r;
}

void ModeStep() {
  switch (E5 & 0x3F) {
    case 0x20:
    case 0x29:
    case 0x2B:
    case 0x3C:
    case 0x3F:
      E7 = 1;
      EXPREGS[0] = E6;
      break;
    case 0x26:
      E7 = 0;
      EXPREGS[0] = E6;
      break;
    case 0x28:
      E7 = 0;
      EXPREGS[1] = E6;
      break;
    case 0x2A:
      E7 = 0;
      EXPREGS[2] = E6;
      break;
    case 0x2C:
      E7 = 1;
      if (E6) EXPREGS[0] = E6;
      break;
    case 0x2F:
      break;
    default:
      E5 = 0;
      break;
  }
}

void PW(uint32 A, uint8 V) {
  const uint32 high = (E3 & 0x80) >> 2;
  setprg8(A, (V & 0x1F) | high);
  if (E5 & 0x3F) {
    setprg8(0xE000, EXPREGS[0] | high);
    setprg8(0xC000, EXPREGS[1] | high);
    setprg8(0xA000, EXPREGS[2] | high);
  }
}

void CW(uint32 A, uint8 V) {
  if (PRGsize[0] == CHRsize[0]) {
    setchr1(A, V | ((E3 & 0x80) << 1));
  } else if ((A & 0x1000) == static_cast<uint32>((MMC3_cmd & 0x80) << 5)) {
    setchr1(A, V | 0x100);
  } else {
    setchr1(A, V);
  }
}

uint8 ProtRead(uint32 /*A*/) { return E4; }

void ProtWrite(uint32 A, uint8 V) {
  E4 = prot_array[V & 3];
  if ((A & 0x5180) == 0x5180) {
    E3 = V;
    FixMMC3PRG(MMC3_cmd);
    FixMMC3CHR(MMC3_cmd);
  }
}

void Write(uint32 A, uint8 V) {
  switch (A & 0xE003) {
    case 0x8000:
      MMC3_CMDWrite(A, V);
      FixMMC3PRG(MMC3_cmd);
      break;
    case 0x8001:
      E6 = Reverse6(V);
      if (E7 == 0) ModeStep();
      MMC3_CMDWrite(A, V);
      FixMMC3PRG(MMC3_cmd);
      break;
    case 0x8003:
      E5 = V;
      ModeStep();
      MMC3_CMDWrite(0x8000, V);
      FixMMC3PRG(MMC3_cmd);
      break;
    default:  // $8002
      break;
  }
}

void Power() {
  E3 = 0x80;
  E5 = 0;
  GenMMC3Power();
  SetReadHandler(0x5000, 0x5FFF, ProtRead);
  SetWriteHandler(0x5000, 0x5FFF, ProtWrite);
  SetWriteHandler(0x8000, 0x9FFF, Write);
}

}  // namespace

void Mapper121_Init(CartInfo* info) {
  GenMMC3_Init(info, 128, 256, 8, 0);
  pwrap = PW;
  cwrap = CW;
  info->powerFn = Power;
  MMC3_SaveExtra(8);
}
