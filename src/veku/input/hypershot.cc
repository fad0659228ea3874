// The HyperShot: a byte of buttons, latched by the strobe into bits 1-4 (and up) of $4017.
#include <cstring>

#include "veku/input/devices.h"

namespace {

uint8 HSVal = 0;
uint8 HSValR = 0;

void HS_Update(void* data, int /*arg*/) { std::memcpy(&HSVal, data, 1); }
void HS_Strobe() { HSValR = static_cast<uint8>(HSVal << 1); }
uint8 HS_Read(int w, uint8 ret) { return w == 1 ? ret | HSValR : ret; }

INPUTCFC HyperShot = {HS_Read, nullptr, HS_Strobe, HS_Update, nullptr, nullptr, nullptr, nullptr};

}  // namespace

INPUTCFC* VEKU_InitHS() {
  HSVal = HSValR = 0;
  return &HyperShot;
}
