// Mapper 77: one register selects a 32 KiB program bank and a 2 KiB CHR ROM bank at $0000; the
// rest of the pattern memory is 6 KiB of CHR RAM.
#include "veku/mappers/old_style.h"

namespace {

constexpr uint32 kPatternPage = 0x400;
constexpr uint32 kChrRamSize = 0x2000;
// The versions of states that hold the register.
constexpr int kFirstVersionWithRegister = 7200;

enum Byte : int { kBanks = 0 };

uint8 At() { return old_style::BoardBytes()[kBanks]; }

void MapRamPages() {
  for (uint8 page = 2; page < 8; ++page) VRAM_BANK1(page * kPatternPage, page);
}

void Mapper77Write(uint32 /*A*/, uint8 V) {
  old_style::BoardBytes()[kBanks] = V;
  ROM_BANK32(V & 7);
  VROM_BANK2(0x0000, (V >> 4) & 15);
}

void Mapper77Restore(int version) {
  if (version < kFirstVersionWithRegister) return;
  ROM_BANK32(At() & 7);
  VROM_BANK2(0x0000, (At() >> 4) & 15);
  MapRamPages();
}

}  // namespace

void Mapper77_init() {
  ROM_BANK32(0);
  MapRamPages();
  SetWriteHandler(0x6000, 0xFFFF, Mapper77Write);
  MapStateRestore = Mapper77Restore;
  // The CHR RAM beside the ROM: the loader saves it only for images without CHR ROM.
  if (VROM_size) AddExState(GameMemBlock + kOldChrRam, kChrRamSize, 0, "CRAM");
}
