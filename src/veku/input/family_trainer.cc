// The Family Trainer mat: twelve buttons, read four at a time in the group that the last write
// to $4016 selects. Side B reverses the order of the four.
#include <cstring>

#include "veku/input/devices.h"

namespace {

bool sideB = false;
uint32 FTVal = 0;  // the driver's 12-bit button word
uint8 FTValR = 0;  // the selected group, inverted, in bits 1-4

void FT_Update(void* data, int /*arg*/) { std::memcpy(&FTVal, data, sizeof FTVal); }

void FT_Write(uint8 value) {
  uint32 selected = 0;
  if (!(value & 1)) {
    selected = FTVal >> 8;
  } else if (!(value & 2)) {
    selected = FTVal >> 4;
  } else if (!(value & 4)) {
    selected = FTVal;
  }
  uint32 r = ~selected & 0x0F;
  if (sideB) r = ((r & 1) << 3) | ((r & 2) << 1) | ((r & 4) >> 1) | ((r & 8) >> 3);
  FTValR = static_cast<uint8>(r << 1);
}

uint8 FT_Read(int w, uint8 ret) { return w == 1 ? ret | FTValR : ret; }

INPUTCFC FamilyTrainer = {FT_Read, FT_Write, nullptr, FT_Update,
                          nullptr, nullptr,  nullptr, nullptr};

INPUTCFC* InitSide(bool b) {
  sideB = b;
  FTVal = 0;
  FTValR = 0;
  return &FamilyTrainer;
}

}  // namespace

INPUTCFC* VEKU_InitFamilyTrainerA() { return InitSide(false); }
INPUTCFC* VEKU_InitFamilyTrainerB() { return InitSide(true); }
