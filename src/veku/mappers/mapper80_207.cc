// Mapper 80 and its variant 207: registers at $7EF0-$7EFF for two 2 KiB and four 1 KiB CHR banks
// and three 8 KiB program windows. On 80 a register bit chooses the mirroring; on 207 bit 7 of
// each CHR bank register picks the one screen that the pattern pages of that bank show, applied
// as the picture unit fetches from them.
#include "veku/mappers/old_style.h"

namespace {

constexpr uint32 kPatternPage = 0x400;
constexpr int8 kNoScreen = -1;

enum Byte : int { kMirroring = 0, kChr0 = 8, kChr1 = 9, kChr2 = 10 };

uint8& At(int byte) { return old_style::BoardBytes()[byte]; }

struct Screens {
  uint8 isfu = 0;            // the board is 207
  uint8 lastA = 0;           // the pattern page fetched last
  uint8 CCache[8] = {};      // bit 7 of the CHR bank register of each pattern page
  int8 applied = kNoScreen;  // the screen applied last, kNoScreen before the first
} screens;

SFORMAT StateRegs[] = {StateRow("LSTA", screens.lastA),
                       StateBytes("CCAC", screens.CCache, 8),
                       StateRow("LAPP", screens.applied),
                       {}};

void ApplyScreen(uint8 screen) {
  if (screens.applied == static_cast<int8>(screen)) return;  // screens are 0 and 1
  screens.applied = static_cast<int8>(screen);
  onemir(screen);
}

void mira() {
  if (screens.isfu) {
    ApplyScreen(screens.CCache[screens.lastA & 7]);
  } else {
    MIRROR_SET2(At(kMirroring) & 1);
  }
}

void Mapper80Write(uint32 A, uint8 V) {
  switch (A) {
    case 0x7EF0:
    case 0x7EF1: {
      const uint32 index = A - 0x7EF0;
      At(kChr0 + static_cast<int>(index)) = V;
      VROM_BANK2(index * 0x800, (V >> 1) & 0x3F);
      screens.CCache[index * 2] = screens.CCache[index * 2 + 1] = V >> 7;
      mira();
      break;
    }
    case 0x7EF2:
    case 0x7EF3:
    case 0x7EF4:
    case 0x7EF5: {
      const uint32 index = A - 0x7EF2;
      At(kChr2 + static_cast<int>(index)) = V;
      VROM_BANK1(0x1000 + index * kPatternPage, V);
      screens.CCache[4 + index] = V >> 7;
      mira();
      break;
    }
    case 0x7EF6:
      At(kMirroring) = V;
      mira();
      break;
    case 0x7EFA:
    case 0x7EFB:
      ROM_BANK8(0x8000, V);
      break;
    case 0x7EFC:
    case 0x7EFD:
      ROM_BANK8(0xA000, V);
      break;
    case 0x7EFE:
    case 0x7EFF:
      ROM_BANK8(0xC000, V);
      break;
    default:
      break;
  }
}

void Fudou_PPU(uint32 A) {
  if (A >= 0x2000) return;
  screens.lastA = static_cast<uint8>(A >> 10);
  ApplyScreen(screens.CCache[screens.lastA]);
}

// Re-applies the mirroring in force when the state was saved, which until the first write is
// the header's rather than the register's.
void booga(int /*version*/) { old_style::ApplySavedMirroring(); }

}  // namespace

void Mapper80_init() {
  screens = {};
  SetWriteHandler(0x4020, 0x7EFF, Mapper80Write);
  MapStateRestore = booga;
}

void Mapper207_init() {
  Mapper80_init();
  screens.isfu = 1;
  PPU_hook = Fudou_PPU;
  AddExState(StateRegs, STATE_SIZE_LINK, 0, nullptr);
}
