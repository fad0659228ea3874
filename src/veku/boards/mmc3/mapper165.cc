// Board 165: 4 KiB CHR banks that follow the picture unit's fetches of two trigger tiles, as on
// the MMC2; bank 0 is 4 KiB of CHR RAM.
#include "veku/boards/mmc3/mmc3.h"

namespace {

constexpr uint32 kChrRamSize = 4 * 1024;
constexpr uint8 kLatchFD = 0xFD;
constexpr uint8 kLatchFE = 0xFE;

uint8& latch = EXPREGS[0];

void M165CW(uint32 A, uint8 V) {
  if (V == 0) {
    setchr4r(kWorkRamChip, A, 0);
  } else {
    setchr4(A, V >> 2);
  }
}

void M165PPUFD() {
  if (latch != kLatchFD) return;
  M165CW(0x0000, DRegBuf[0]);
  M165CW(0x1000, DRegBuf[2]);
}

void M165PPUFE() {
  if (latch != kLatchFE) return;
  M165CW(0x0000, DRegBuf[1]);
  M165CW(0x1000, DRegBuf[4]);
}

// Maps the whole pattern space from the latch, whatever it is asked for.
void M165CWM(uint32 /*A*/, uint8 /*V*/) {
  switch (MMC3_cmd & 7) {
    case 0:
    case 2:
      M165PPUFD();
      break;
    case 1:
    case 4:
      M165PPUFE();
      break;
    default:
      break;
  }
}

void M165PPU(uint32 A) {
  switch (A & 0x1FF0) {
    case 0x1FD0:
      latch = kLatchFD;
      M165PPUFD();
      break;
    case 0x1FE0:
      latch = kLatchFE;
      M165PPUFE();
      break;
    default:
      break;
  }
}

void M165Power() {
  latch = kLatchFD;
  GenMMC3Power();
}

}  // namespace

void Mapper165_Init(CartInfo* info) {
  GenMMC3_Init(info, 512, 128, 8, info->hasBattery);
  MMC3_AddChrRam(kChrRamSize);
  cwrap = M165CWM;
  PPU_hook = M165PPU;
  info->powerFn = M165Power;
  MMC3_SaveExtra(4);
}
