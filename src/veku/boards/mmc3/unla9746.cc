// A9746: PRG and CHR banks through a command scheme of its own at $8000-$8002; mirroring and the
// counter are the MMC3's.
#include "veku/boards/mmc3/mmc3.h"

namespace {

uint8& E0 = EXPREGS[0];  // PRG command
uint8& E1 = EXPREGS[1];  // CHR command
uint8& E2 = EXPREGS[2];  // CHR high bits

void DataWrite(uint8 V) {
  // Bits 5 to 2 of V arrive in reverse order as bank bits 0 to 3: V = 0x24 has bits 5 and 2 set
  // and gives bank 9.
  const uint32 p = ((V >> 5) & 1) | ((V >> 3) & 2) | ((V >> 1) & 4) | ((V << 1) & 8);
  switch (E0) {
    case 0x23:
      setprg8(0xE000, p);
      break;
    case 0x24:
      setprg8(0xC000, p);
      break;
    case 0x25:
      setprg8(0xA000, p);
      break;
    case 0x26:
      setprg8(0x8000, p);
      break;
    default:
      break;
  }
  // An even command supplies the high bits for the odd ones that follow. Data 0x03 after command 8
  // sets E2 to 0x30; data 0x0A after command 9 then maps bank 0x35 at $0000. E2 stays in force
  // until the next even command.
  if (E1 >= 8 && E1 <= 30 && !(E1 & 1)) {
    E2 = static_cast<uint8>(V << 4);
    return;
  }
  const uint32 low = (V >> 1) | E2;
  switch (E1) {
    case 9:
      setchr1(0x0000, low);
      break;
    case 11:
      setchr1(0x0400, low | 1);
      break;
    case 13:
      setchr1(0x0800, low);
      break;
    case 15:
      setchr1(0x0C00, low | 1);
      break;
    case 17:
      setchr1(0x1000, low);
      break;
    case 21:
      setchr1(0x1400, low);
      break;
    case 25:
      setchr1(0x1800, low);
      break;
    case 29:
      setchr1(0x1C00, low);
      break;
    default:
      break;
  }
}

void Write(uint32 A, uint8 V) {
  switch (A & 0xE003) {
    case 0x8000:
      // Choosing one kind of command clears the other, so a data write moves either PRG or CHR,
      // not both.
      E1 = V;
      E0 = 0;
      break;
    case 0x8002:
      E0 = V;
      E1 = 0;
      break;
    case 0x8001:
      DataWrite(V);
      break;
    default:
      if (A >= 0xA000) MMC3_CMDWrite(A, V);
      break;
  }
}

void Power() {
  GenMMC3Power();
  SetWriteHandler(0x8000, 0xBFFF, Write);
}

}  // namespace

void UNLA9746_Init(CartInfo* info) {
  GenMMC3_Init(info, 128, 256, 0, 0);
  info->powerFn = Power;
  MMC3_SaveExtra(6);
}
