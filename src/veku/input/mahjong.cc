// The mahjong panel: the write to $4016 chooses one of three groups of keys, which then shifts
// out high bit first through bit 1 of $4017.
#include <cstring>

#include "veku/cpu/x6502.h"
#include "veku/input/devices.h"

namespace {

uint32 MReal = 0;  // the driver's key word
uint32 MRet = 0;   // the shift register

void MJ_Update(void* data, int /*arg*/) { std::memcpy(&MReal, data, sizeof MReal); }

void MJ_Write(uint8 value) {
  switch ((value >> 1) & 3) {
    case 3:
      MRet = (MReal >> 14) & 0x7F;
      break;
    case 2:
      MRet = MReal & 0xFF;
      break;
    case 1:
      MRet = (MReal >> 8) & 0x3F;
      break;
    default:
      MRet = 0;
      break;
  }
}

uint8 MJ_Read(int w, uint8 ret) {
  if (w != 1) return ret;
  ret |= static_cast<uint8>(((MRet >> 7) & 1) << 1);
  if (!vekuindbg) MRet <<= 1;
  return ret;
}

INPUTCFC Mahjong = {MJ_Read, MJ_Write, nullptr, MJ_Update, nullptr, nullptr, nullptr, nullptr};

}  // namespace

INPUTCFC* VEKU_InitMahjong() {
  MReal = MRet = 0;
  return &Mahjong;
}
