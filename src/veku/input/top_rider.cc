// The Top Rider bike: its button byte, latched three times over by a write, shifted out through
// bit 3 of $4017.
#include <cstring>

#include "veku/input/devices.h"

namespace {

uint32 bs = 0;    // the driver's byte, three times over
uint32 bss = 0;   // the shift register
uint32 boop = 0;  // the second register, which nothing loads

void Update(void* data, int /*arg*/) {
  uint8 byte;
  std::memcpy(&byte, data, 1);
  bs = byte * 0x010101u;
}

void Write(uint8 /*value*/) { bss = bs; }

uint8 Read(int w, uint8 ret) {
  if (w != 1) return ret;
  ret |= static_cast<uint8>((bss & 1) << 3 | (boop & 1) << 4);
  bss >>= 1;
  boop >>= 1;
  return ret;
}

INPUTCFC TopRider = {Read, Write, nullptr, Update, nullptr, nullptr, nullptr, nullptr};

}  // namespace

INPUTCFC* VEKU_InitTopRider() {
  bs = bss = boop = 0;
  return &TopRider;
}
