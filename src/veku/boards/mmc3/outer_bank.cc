// MMC3 boards that put one register of their own in front of the chip, most often an outer bank
// that is ORed into every PRG and CHR bank. Each board is its register writes and its two bank
// rules.
#include "veku/boards/mmc3/mmc3.h"

namespace {

uint8& E0 = EXPREGS[0];
uint8& E1 = EXPREGS[1];
uint8& E2 = EXPREGS[2];

void Fix() {
  FixMMC3PRG(MMC3_cmd);
  FixMMC3CHR(MMC3_cmd);
}

// Board 12: the high CHR bit of each pattern half; a write takes effect at the next CHR update.
void M12CW(uint32 A, uint8 V) { setchr1(A, (EXPREGS[(A >> 12) & 1] << 8) + V); }
void M12Write(uint32 /*A*/, uint8 V) {
  E0 = V & 1;
  E1 = (V >> 4) & 1;
}
void M12Power() {
  E0 = E1 = 0;
  GenMMC3Power();
  SetWriteHandler(0x4100, 0x5FFF, M12Write);
}

// Board 37.
void M37PW(uint32 A, uint8 V) { setprg8(A, ((E0 == 2) ? (V & 0x0F) : (V & 7)) | (E0 << 3)); }
void M37CW(uint32 A, uint8 V) { setchr1(A, (V & 0x7F) | (E0 << 6)); }
void M37Write(uint32 /*A*/, uint8 V) {
  E0 = (V >> 1) & 3;
  Fix();
}
void M37Power() {
  E0 = 0;
  GenMMC3Power();
  SetWriteHandler(0x6000, 0x7FFF, M37Write);
}
void M37Reset() {
  E0 = 0;
  MMC3RegReset();
}

// Board 44: the outer bank sits at the odd addresses of $A000-$BFFF.
void M44PW(uint32 A, uint8 V) { setprg8(A, (E0 >= 6 ? (V & 0x1F) : (V & 0x0F)) | (E0 << 4)); }
void M44CW(uint32 A, uint8 V) { setchr1(A, (E0 >= 6 ? V : (V & 0x7F)) | (E0 << 7)); }
void M44Write(uint32 A, uint8 V) {
  if (A & 1) {
    E0 = V & 7;
    Fix();
  } else {
    MMC3_CMDWrite(A, V);
  }
}
void M44Power() {
  E0 = 0;
  GenMMC3Power();
  SetWriteHandler(0xA000, 0xBFFF, M44Write);
}

// Board 47.
void M47PW(uint32 A, uint8 V) { setprg8(A, (V & 0x0F) | (E0 << 4)); }
void M47CW(uint32 A, uint8 V) { setchr1(A, (V & 0x7F) | (E0 << 7)); }
void M47Write(uint32 /*A*/, uint8 V) {
  E0 = V & 1;
  Fix();
}
void M47Power() {
  E0 = 0;
  GenMMC3Power();
  SetWriteHandler(0x6000, 0x7FFF, M47Write);
}

// Board 49: a 32 KiB mode; the register answers only while $A001 bit 7 is set.
void M49PW(uint32 A, uint8 V) {
  if (E0 & 1) {
    setprg8(A, (V & 0x0F) | ((E0 & 0xC0) >> 2));
  } else {
    setprg32(0x8000, (E0 >> 4) & 3);
  }
}
void M49CW(uint32 A, uint8 V) { setchr1(A, (V & 0x7F) | ((E0 & 0xC0) << 1)); }
void M49Write(uint32 /*A*/, uint8 V) {
  if (A001B & 0x80) {
    E0 = V;
    Fix();
  }
}
void M49Power() {
  E0 = 0;
  GenMMC3Power();
  SetWriteHandler(0x6000, 0x7FFF, M49Write);
  SetReadHandler(0x6000, 0x7FFF, nullptr);
}
void M49Reset() {
  E0 = 0;
  MMC3RegReset();
}

// Board 52: the register locks itself; after that the range is work RAM.
void M52PW(uint32 A, uint8 V) {
  const uint32 mask = (E0 & 8) ? 0x0F : 0x1F;
  setprg8(A, (V & mask) | (((E0 & 6) | ((E0 >> 3) & E0 & 1)) << 4));
}
void M52CW(uint32 A, uint8 V) {
  const uint32 mask = (E0 & 0x40) ? 0x7F : 0xFF;
  const uint32 outer = ((E0 >> 4) & 2) | (E0 & 4) | ((E0 >> 4) & (E0 >> 6) & 1);
  setchr1(A, (V & mask) | (outer << 7));
}
void M52Write(uint32 A, uint8 V) {
  if (E1) {
    WRAM[A - 0x6000] = V;
  } else {
    E1 = V & 0x80;
    E0 = V;
    Fix();
  }
}
void M52Power() {
  E0 = E1 = 0;
  GenMMC3Power();
  SetWriteHandler(0x6000, 0x7FFF, M52Write);
}
void M52Reset() {
  E0 = E1 = 0;
  MMC3RegReset();
}

// Board 115: a 16 KiB PRG override and a CHR outer bit; $5000-$5FFF reads back a third byte.
void M115PW(uint32 A, uint8 V) {
  GENPWRAP(A, V);
  if (A == 0x8000 && (E0 & 0x80)) setprg16(0x8000, E0 & 0x0F);
}
void M115CW(uint32 A, uint8 V) { setchr1(A, V | ((E1 & 1) << 8)); }
void M115Write(uint32 A, uint8 V) {
  if (A == 0x5080) E2 = V;
  if (A == 0x6000) E0 = V;
  if (A == 0x6001) E1 = V;  // takes effect at the next CHR update
  FixMMC3PRG(MMC3_cmd);
}
uint8 M115Read(uint32 /*A*/) { return E2; }
void M115Power() {
  GenMMC3Power();
  SetWriteHandler(0x4100, 0x7FFF, M115Write);
  SetReadHandler(0x5000, 0x5FFF, M115Read);
}

// Board 134.
void M134PW(uint32 A, uint8 V) { setprg8(A, (V & 0x1F) | ((E0 & 2) << 4)); }
void M134CW(uint32 A, uint8 V) { setchr1(A, V | ((E0 & 0x20) << 3)); }
void M134Write(uint32 /*A*/, uint8 V) {
  E0 = V;
  FixMMC3CHR(MMC3_cmd);
  FixMMC3PRG(MMC3_cmd);
}
void M134Power() {
  E0 = 0;
  GenMMC3Power();
  SetWriteHandler(0x6001, 0x6001, M134Write);
}
void M134Reset() {
  E0 = 0;
  MMC3RegReset();
}

// Board 189: one 32 KiB PRG register.
void M189PW(uint32 /*A*/, uint8 /*V*/) { setprg32(0x8000, E0 & 7); }
void M189Write(uint32 /*A*/, uint8 V) {
  E0 = V | (V >> 4);
  FixMMC3PRG(MMC3_cmd);
}
void M189Power() {
  E0 = E1 = 0;
  GenMMC3Power();
  SetWriteHandler(0x4120, 0x7FFF, M189Write);
}

// Board 205: the outer bank comes from the address of a $6000-$6FFF write, until it locks.
void M205PW(uint32 A, uint8 V) { setprg8(A, (V & 0x0F) | E0); }
void M205CW(uint32 A, uint8 V) { setchr1(A, (V & 0x7F) | (E0 << 3)); }
void M205Write(uint32 A, uint8 V) {
  if (E2 == 0) {
    E0 = A & 0x30;
    E2 = A & 0x80;
    Fix();
  } else {
    CartBW(A, V);
  }
}
void M205Power() {
  GenMMC3Power();
  SetWriteHandler(0x6000, 0x6FFF, M205Write);
}
void M205Reset() {
  E0 = E2 = 0;
  MMC3RegReset();
}

// Board 245: the CHR registers carry a PRG bit; the last one applied decides.
bool m245_restoring = false;
void M245PW(uint32 A, uint8 V) { setprg8(A, (V & 0x3F) | ((E0 & 2) << 5)); }
void M245CW(uint32 A, uint8 V) {
  if (!UNIFchrrama) setchr1(A, V & 7);
  // A restore re-maps only: the value that decided was saved.
  if (!m245_restoring) E0 = V;
  FixMMC3PRG(MMC3_cmd);
}
void M245Power() {
  E0 = 0;
  GenMMC3Power();
}
void M245Restore(int version) {
  m245_restoring = true;
  GenMMC3Restore(version);
  m245_restoring = false;
}

struct Variant {
  int prg, chr, wram;
  bool battery;  // from the image's battery flag, else never
  void (*power)();
  void (*reset)();  // null: the base's
  void (*pw)(uint32 A, uint8 V);
  void (*cw)(uint32 A, uint8 V);
  uint32 saved;  // EXPREGS bytes in the state
};

void InitVariant(CartInfo* info, const Variant& v) {
  GenMMC3_Init(info, v.prg, v.chr, v.wram, v.battery ? info->hasBattery : 0);
  info->powerFn = v.power;
  if (v.reset) info->resetFn = v.reset;
  if (v.pw) pwrap = v.pw;
  if (v.cw) cwrap = v.cw;
  if (v.saved) MMC3_SaveExtra(v.saved);
}

}  // namespace

void Mapper12_Init(CartInfo* info) {
  InitVariant(info, {512, 256, 8, true, M12Power, nullptr, nullptr, M12CW, 2});
  isRevB = 0;
}
void Mapper37_Init(CartInfo* info) {
  InitVariant(info, {512, 256, 8, true, M37Power, M37Reset, M37PW, M37CW, 1});
}
void Mapper44_Init(CartInfo* info) {
  InitVariant(info, {512, 256, 8, true, M44Power, nullptr, M44PW, M44CW, 1});
}
void Mapper47_Init(CartInfo* info) {
  InitVariant(info, {512, 256, 8, false, M47Power, nullptr, M47PW, M47CW, 1});
}
void Mapper49_Init(CartInfo* info) {
  InitVariant(info, {512, 256, 0, false, M49Power, M49Reset, M49PW, M49CW, 1});
}
void Mapper52_Init(CartInfo* info) {
  InitVariant(info, {256, 256, 8, true, M52Power, M52Reset, M52PW, M52CW, 2});
}
void Mapper115_Init(CartInfo* info) {
  InitVariant(info, {128, 512, 0, false, M115Power, nullptr, M115PW, M115CW, 3});
}
void Mapper134_Init(CartInfo* info) {
  InitVariant(info, {256, 256, 0, false, M134Power, M134Reset, M134PW, M134CW, 4});
}
void Mapper189_Init(CartInfo* info) {
  InitVariant(info, {256, 256, 0, false, M189Power, nullptr, M189PW, nullptr, 2});
}
void Mapper205_Init(CartInfo* info) {
  InitVariant(info, {256, 256, 8, false, M205Power, M205Reset, M205PW, M205CW, 3});
}
void Mapper245_Init(CartInfo* info) {
  InitVariant(info, {512, 256, 8, true, M245Power, nullptr, M245PW, M245CW, 1});
  GameStateRestore = M245Restore;
}
