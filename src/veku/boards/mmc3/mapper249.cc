// Board 249: a $5000 register that, with bit 1 set, passes every bank number through a fixed
// permutation of its bits.
#include "veku/boards/mmc3/mmc3.h"

namespace {

uint8& E0 = EXPREGS[0];

// The bits of v, taken in the order given: result bit i is bit order[i] of v.
template <size_t N>
uint8 Permute(uint8 v, const uint8 (&order)[N]) {
  uint8 out = 0;
  for (size_t i = 0; i < N; ++i) out |= ((v >> order[i]) & 1) << i;
  return out;
}

constexpr uint8 kLowPrgOrder[5] = {0, 4, 3, 1, 2};
constexpr uint8 kByteOrder[8] = {0, 1, 3, 7, 6, 2, 4, 5};

void M249PW(uint32 A, uint8 V) {
  if (E0 & 2) V = V < 0x20 ? Permute(V, kLowPrgOrder) : Permute(V - 0x20, kByteOrder);
  setprg8(A, V);
}

void M249CW(uint32 A, uint8 V) {
  if (E0 & 2) V = Permute(V, kByteOrder);
  setchr1(A, V);
}

void M249Write(uint32 /*A*/, uint8 V) {
  E0 = V;
  FixMMC3PRG(MMC3_cmd);
  FixMMC3CHR(MMC3_cmd);
}

void M249Power() {
  E0 = 0;
  GenMMC3Power();
  SetWriteHandler(0x5000, 0x5000, M249Write);
}

}  // namespace

void Mapper249_Init(CartInfo* info) {
  GenMMC3_Init(info, 512, 256, 8, info->hasBattery);
  cwrap = M249CW;
  pwrap = M249PW;
  info->powerFn = M249Power;
  MMC3_SaveExtra(1);
}
