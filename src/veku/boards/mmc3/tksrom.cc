// TKSROM and TLSROM: bit 7 of each CHR bank value picks the name table that is shown while the
// picture unit fetches from that 1 KiB of pattern space.
#include <algorithm>

#include "veku/boards/mmc3/mmc3.h"

namespace {

uint8 PPUCHRBus = 0;   // the pattern page of the last fetch
uint8 TKSMIR[8] = {};  // bit 7 of each page's bank value; rebuilt from the banks at a restore

SFORMAT StateRegs[] = {StateRow("PPUC", PPUCHRBus), {}};

void TKSWRAP(uint32 A, uint8 V) {
  const uint32 page = (A >> 10) & 7;
  TKSMIR[page] = V >> 7;
  setchr1(A, V & 0x7F);
  if (page == (PPUCHRBus & 7)) setmirror(MI_0 + (V >> 7));
}

void TKSPPU(uint32 A) {
  PPUCHRBus = static_cast<uint8>((A & 0x1FFF) >> 10);
  setmirror(MI_0 + TKSMIR[PPUCHRBus & 7]);
}

void Init(CartInfo* info, int battery) {
  GenMMC3_Init(info, 512, 256, 8, battery);
  PPUCHRBus = 0;
  std::fill(std::begin(TKSMIR), std::end(TKSMIR), uint8{0});
  cwrap = TKSWRAP;
  mwrap = GENNOMWRAP;
  PPU_hook = TKSPPU;
  AddExState(StateRegs, STATE_SIZE_LINK, 0, nullptr);
}

}  // namespace

void TKSROM_Init(CartInfo* info) { Init(info, info->hasBattery); }
void TLSROM_Init(CartInfo* info) { Init(info, 0); }
