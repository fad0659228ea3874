// Board 187: a PRG mode register, a protection read-back, and an $8001 that answers only once
// $8000 has been written.
#include "veku/boards/mmc3/mmc3.h"

namespace {

constexpr uint8 prot_data[4] = {0x83, 0x83, 0x42, 0x00};

uint8& E0 = EXPREGS[0];  // PRG mode
uint8& E1 = EXPREGS[1];  // $8000 seen

void PW(uint32 A, uint8 V) {
  if (E0 & 0x80) {
    const uint32 b = E0 & 0x1F;
    if (E0 & 0x20) {
      setprg32(0x8000, (E0 & 0x40) ? b >> 2 : b >> 1);
    } else {
      setprg16(0x8000, b);
      setprg16(0xC000, b);
    }
  } else {
    setprg8(A, V & 0x3F);
  }
}

void CW(uint32 A, uint8 V) {
  if ((A & 0x1000) == static_cast<uint32>((MMC3_cmd & 0x80) << 5)) {
    setchr1(A, V | 0x100);
  } else {
    setchr1(A, V);
  }
}

uint8 ProtRead(uint32 /*A*/) { return prot_data[E1 & 3]; }

void ExWrite(uint32 A, uint8 V) {
  if (A == 0x5000 || A == 0x6000) {
    E0 = V;
    FixMMC3PRG(MMC3_cmd);
  }
}

void Write(uint32 A, uint8 V) {
  if (A == 0x8000) {
    E1 = 1;
  } else if (A == 0x8001 && !E1) {
    return;
  }
  MMC3_CMDWrite(A, V);
}

void Power() {
  E0 = E1 = 0;
  GenMMC3Power();
  SetReadHandler(0x5000, 0x5FFF, ProtRead);
  SetWriteHandler(0x5000, 0x6FFF, ExWrite);
  SetWriteHandler(0x8000, 0xBFFF, Write);
}

}  // namespace

void Mapper187_Init(CartInfo* info) {
  GenMMC3_Init(info, 256, 256, 0, 0);
  pwrap = PW;
  cwrap = CW;
  info->powerFn = Power;
  MMC3_SaveExtra(3);
}
