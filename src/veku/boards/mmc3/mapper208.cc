// Board 208: one 32 KiB PRG register and a protection device that answers through a table.
#include "veku/boards/mmc3/mmc3.h"

namespace {

uint8& E4 = EXPREGS[4];  // protection index
uint8& E5 = EXPREGS[5];  // 32 KiB PRG bank

constexpr uint8 kRow0[16] = {89, 89, 89, 89, 89, 89, 89, 89, 89, 73, 25, 9, 89, 73, 25, 9};
constexpr uint8 kRow16[16] = {89, 89, 89, 89, 89, 89, 89, 89, 81, 65, 17, 1, 81, 65, 17, 1};
constexpr uint8 kRow64[16] = {0, 16, 64, 80, 0, 16, 64, 80, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr uint8 kRow80[16] = {8, 24, 72, 88, 8, 24, 72, 88, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr uint8 kRow128[16] = {89, 89, 89, 89, 89, 89, 89, 89, 88, 72, 24, 8, 88, 72, 24, 8};
constexpr uint8 kRow144[16] = {89, 89, 89, 89, 89, 89, 89, 89, 80, 64, 16, 0, 80, 64, 16, 0};
constexpr uint8 kRow192[16] = {1, 17, 65, 81, 1, 17, 65, 81, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr uint8 kRow208[16] = {9, 25, 73, 89, 9, 25, 73, 89, 0, 0, 0, 0, 0, 0, 0, 0};

// Rows of 16; every third and fourth row of each group of four repeats the first two.
constexpr const uint8* kRows[16] = {kRow0,   kRow16,  kRow0,   kRow16,  kRow64,  kRow80,
                                    kRow64,  kRow80,  kRow128, kRow144, kRow128, kRow144,
                                    kRow192, kRow208, kRow192, kRow208};

uint8 Lut(uint8 i) { return kRows[i >> 4][i & 0x0F]; }

void PW(uint32 /*A*/, uint8 /*V*/) { setprg32(0x8000, E5); }

void PrgWrite(uint32 /*A*/, uint8 V) {
  E5 = ((V >> 3) & 2) | (V & 1);
  FixMMC3PRG(MMC3_cmd);
}

void ProtWrite(uint32 A, uint8 V) {
  if (A < 0x5800) {
    E4 = V;
  } else {
    EXPREGS[A & 3] = V ^ Lut(E4);
  }
}

uint8 ProtRead(uint32 A) { return EXPREGS[A & 3]; }

void Power() {
  E5 = 3;
  GenMMC3Power();
  SetWriteHandler(0x4800, 0x4FFF, PrgWrite);
  SetWriteHandler(0x5000, 0x5FFF, ProtWrite);
  SetReadHandler(0x5800, 0x5FFF, ProtRead);
  SetReadHandler(0x8000, 0xFFFF, CartBR);
}

}  // namespace

void Mapper208_Init(CartInfo* info) {
  GenMMC3_Init(info, 128, 256, 0, 0);
  pwrap = PW;
  info->powerFn = Power;
  MMC3_SaveExtra(6);
}
