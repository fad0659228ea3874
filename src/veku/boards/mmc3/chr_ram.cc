// MMC3 boards with a little CHR RAM beside their CHR ROM: some bank numbers select the RAM.
#include "veku/boards/mmc3/mmc3.h"

namespace {

constexpr uint32 kKib = 1024;

// These wrappers only choose the chip; V is passed on whole, even for RAM banks.
void M74CW(uint32 A, uint8 V) { setchr1r((V == 8 || V == 9) ? kWorkRamChip : 0, A, V); }
void M191CW(uint32 A, uint8 V) { setchr1r((V & 0x80) ? kWorkRamChip : 0, A, V); }
void M192CW(uint32 A, uint8 V) { setchr1r((V >= 8 && V <= 11) ? kWorkRamChip : 0, A, V); }
void M194CW(uint32 A, uint8 V) { setchr1r(V <= 1 ? kWorkRamChip : 0, A, V); }
void M195CW(uint32 A, uint8 V) { setchr1r(V <= 3 ? kWorkRamChip : 0, A, V); }
// Bit 6 is the chip select and is removed from the bank number: 0x45 is bank 5 of the RAM.
void TQWRAP(uint32 A, uint8 V) { setchr1r((V & 0x40) ? kWorkRamChip : 0, A, V & 0x3F); }

// A false battery passes 0 whatever the image's flag says. ram_kib is in KiB, while MMC3_AddChrRam
// gets bytes.
void InitWithChrRam(CartInfo* info, int prg, int chr, int wram, bool battery, uint32 ram_kib,
                    void (*cw)(uint32 A, uint8 V)) {
  GenMMC3_Init(info, prg, chr, wram, battery ? info->hasBattery : 0);
  MMC3_AddChrRam(ram_kib * kKib);
  cwrap = cw;
}

// Boards 195 and 198: 4 KiB more RAM at $5000-$5FFF, a PRG chip of its own.
constexpr int kSecondWorkRamChip = 0x11;
constexpr uint32 kSecondWorkRamSize = 4 * kKib;
uint8* wramtw = nullptr;

void SecondWorkRamPower() {
  GenMMC3Power();
  setprg4r(kSecondWorkRamChip, 0x5000, 0);
  SetReadHandler(0x5000, 0x5FFF, CartBR);
  SetWriteHandler(0x5000, 0x5FFF, CartBW);
}

// This takes the place of the closeFn in info, so it has to call GenMMC3Close itself after freeing
// its own RAM.
void SecondWorkRamClose() {
  VEKU_gfree(wramtw);
  wramtw = nullptr;
  GenMMC3Close();
}

// Call this after GenMMC3_Init, because it replaces the power and close functions in info with
// ones that wrap the MMC3's.
void AddSecondWorkRam(CartInfo* info) {
  wramtw = static_cast<uint8*>(VEKU_gmalloc(kSecondWorkRamSize));
  SetupCartPRGMapping(kSecondWorkRamChip, wramtw, kSecondWorkRamSize, 1);
  AddExState(wramtw, kSecondWorkRamSize, 0, "TRAM");
  info->powerFn = SecondWorkRamPower;
  info->closeFn = SecondWorkRamClose;
}

// Banks up to 0x4F pass unchanged. Above that, bits 4, 5 and 7 are cleared, so 0x50 becomes 0x40
// and 0xFF becomes 0x4F.
void M198PW(uint32 A, uint8 V) { setprg8(A, V > 0x4F ? (V & 0x4F) : V); }

}  // namespace

void Mapper74_Init(CartInfo* info) { InitWithChrRam(info, 512, 256, 8, true, 2, M74CW); }
void Mapper119_Init(CartInfo* info) { InitWithChrRam(info, 512, 64, 0, false, 8, TQWRAP); }
void TQROM_Init(CartInfo* info) { InitWithChrRam(info, 512, 64, 0, false, 8, TQWRAP); }
void Mapper191_Init(CartInfo* info) { InitWithChrRam(info, 256, 256, 8, true, 2, M191CW); }
void Mapper192_Init(CartInfo* info) { InitWithChrRam(info, 512, 256, 8, true, 4, M192CW); }
void Mapper194_Init(CartInfo* info) { InitWithChrRam(info, 512, 256, 8, true, 2, M194CW); }
void Mapper195_Init(CartInfo* info) {
  InitWithChrRam(info, 512, 256, 8, true, 4, M195CW);
  AddSecondWorkRam(info);
}
// This board has the second work RAM but no CHR RAM, so it skips InitWithChrRam and sets only the
// PRG wrapper.
void Mapper198_Init(CartInfo* info) {
  GenMMC3_Init(info, 1024, 256, 8, info->hasBattery);
  pwrap = M198PW;
  AddSecondWorkRam(info);
}
