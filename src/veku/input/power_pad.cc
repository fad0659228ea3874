// The power pad: twelve buttons in two serial streams, bit 3 and bit 4 of each read. Side A and
// side B wire the buttons in different orders.
#include <array>
#include <cstring>

#include "veku/cpu/x6502.h"
#include "veku/input/devices.h"

namespace {

using Wiring = std::array<uint8, 12>;
constexpr Wiring kSideA = {8, 9, 0, 1, 11, 7, 4, 2, 10, 6, 5, 3};
constexpr Wiring kSideB = {1, 0, 9, 8, 2, 4, 7, 11, 3, 5, 6, 10};
constexpr uint32 kStreamLength = 8;  // the position stops here, so every later read is all ones

uint32 pprdata[2];
uint32 pprsb[2];  // read position since the last strobe
const Wiring* side = &kSideA;

void UpdatePP(int w, void* data, int /*arg*/) {
  uint32 buttons;
  std::memcpy(&buttons, data, sizeof buttons);
  uint32 wired = 0;
  for (uint32 i = 0; i < 12; ++i) {
    if (buttons & (1u << i)) wired |= 1u << (*side)[i];
  }
  pprdata[w & 1] = wired;
}

uint8 ReadPP(int w) {
  const uint32 p = pprsb[w & 1];
  const uint32 data = pprdata[w & 1];
  uint8 ret = 0;
  ret |= static_cast<uint8>(((data >> p) & 1) << 3);
  ret |= static_cast<uint8>(((data >> (p + 8)) & 1) << 4);
  if (p >= 4) ret |= 0x10;
  if (p >= 8) ret |= 0x08;
  if (!vekuindbg && p < kStreamLength) ++pprsb[w & 1];
  return ret;
}

void StrobePP(int w) { pprsb[w & 1] = 0; }

INPUTC PwrPadCtrl = {ReadPP, nullptr, StrobePP, UpdatePP, nullptr, nullptr, nullptr, nullptr};

INPUTC* InitSide(int w, const Wiring& wiring) {
  side = &wiring;
  pprdata[w & 1] = 0;
  pprsb[w & 1] = 0;
  return &PwrPadCtrl;
}

}  // namespace

INPUTC* VEKU_InitPowerpadA(int w) { return InitSide(w, kSideA); }
INPUTC* VEKU_InitPowerpadB(int w) { return InitSide(w, kSideB); }
