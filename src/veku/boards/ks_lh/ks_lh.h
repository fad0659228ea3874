// What the KS70xx and LH boards share: their work RAM is never the cartridge's battery RAM.
#ifndef VEKU_BOARDS_KS_LH_KS_LH_H_
#define VEKU_BOARDS_KS_LH_KS_LH_H_

#include "veku/boards/board.h"

inline constexpr uint32 kKsWorkRamKib = 8;

// InstallBoard, with the work RAM kept out of the battery file even when the image has one.
inline void InstallKsBoard(CartInfo* info, const BoardSetup& setup) {
  const int battery = info->hasBattery;
  info->hasBattery = 0;
  InstallBoard(info, setup);
  info->hasBattery = battery;
}

#endif  // VEKU_BOARDS_KS_LH_KS_LH_H_
