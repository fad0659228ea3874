// The paddle: a position sent as eight serial bits, high bit first, and a button; on a controller
// port or on the expansion port.
#include <cstring>

#include "veku/cpu/x6502.h"
#include "veku/input/devices.h"

namespace {

constexpr uint32 kRestingPosition = 98;

struct Paddle {
  uint32 position = kRestingPosition;  // sent inverted once the driver has given one
  uint32 button = 0;
  uint32 readBit = 0;
};

Paddle NESArk[2];
Paddle FCArk;

// The driver's x (0-255 across the picture) to the paddle's inverted position.
uint32 FixX(uint32 x) {
  uint32 position = x * 144 / 240 + 98;
  if (position > 242) position = 242;
  return ~position;
}

void UpdatePaddle(Paddle& paddle, void* data) {
  uint32 words[3];
  std::memcpy(words, data, sizeof words);
  paddle.position = FixX(words[0]);
  paddle.button = words[2] != 0;
}

uint8 ReadARK(int w) {
  Paddle& paddle = NESArk[w & 1];
  uint8 ret = 0;
  if (paddle.readBit >= 8) {
    ret |= 0x10;
  } else {
    ret |= ((paddle.position >> (7 - paddle.readBit)) & 1) << 4;
    if (!vekuindbg) ++paddle.readBit;
  }
  return static_cast<uint8>(ret | (paddle.button << 3));
}

void StrobeARK(int w) { NESArk[w & 1].readBit = 0; }
void UpdateARK(int w, void* data, int /*arg*/) { UpdatePaddle(NESArk[w & 1], data); }

uint8 ReadARKFC(int w, uint8 ret) {
  ret &= ~2;
  if (w) {
    if (FCArk.readBit >= 8) {
      ret |= 2;
    } else {
      ret |= ((FCArk.position >> (7 - FCArk.readBit)) & 1) << 1;
      ++FCArk.readBit;
    }
  } else {
    ret |= FCArk.button << 1;
  }
  return ret;
}

void StrobeARKFC() { FCArk.readBit = 0; }
void UpdateARKFC(void* data, int /*arg*/) { UpdatePaddle(FCArk, data); }

INPUTC ARKC = {ReadARK, nullptr, StrobeARK, UpdateARK, nullptr, nullptr, nullptr, nullptr};
INPUTCFC ARKCFC = {ReadARKFC, nullptr, StrobeARKFC, UpdateARKFC,
                   nullptr,   nullptr, nullptr,     nullptr};

}  // namespace

INPUTC* VEKU_InitArkanoid(int w) {
  NESArk[w & 1] = {};
  return &ARKC;
}

INPUTCFC* VEKU_InitArkanoidFC() {
  FCArk = {};
  return &ARKCFC;
}
