// A mouse on a controller port: its button byte, with the direction of the last move, sent as
// eight serial bits.
#include <cstring>

#include "veku/input/devices.h"

namespace {

struct Mouse {
  uint32 x = 0, y = 0;
  uint32 previousX = 0, previousY = 0;
  uint32 readBit = 0;
  uint8 buttons = 0;
} mouse;

void UpdateMOUSE(int /*w*/, void* data, int /*arg*/) {
  uint32 words[3];
  std::memcpy(words, data, sizeof words);
  mouse.previousX = mouse.x;
  mouse.previousY = mouse.y;
  mouse.x = words[0];
  mouse.y = words[1];
  mouse.buttons = static_cast<uint8>(words[2]);
  if (mouse.x < mouse.previousX) mouse.buttons |= 0x0C;
  if (mouse.x > mouse.previousX) mouse.buttons |= 0x04;
  if (mouse.y < mouse.previousY) mouse.buttons |= 0x30;
  if (mouse.y > mouse.previousY) mouse.buttons |= 0x10;
}

uint8 ReadMOUSE(int /*w*/) {
  if (mouse.readBit >= 8) return 1;
  return (mouse.buttons >> mouse.readBit++) & 1;
}

void StrobeMOUSE(int /*w*/) { mouse.readBit = 0; }

INPUTC MOUSEC = {ReadMOUSE, nullptr, StrobeMOUSE, UpdateMOUSE, nullptr, nullptr, nullptr, nullptr};

}  // namespace

INPUTC* VEKU_InitMouse(int /*w*/) {
  mouse = {};
  return &MOUSEC;
}
