// Cartridge bank mapping and battery-backed RAM: how a board makes its chips visible to the CPU
// (2 KiB pages) and to the picture unit (1 KiB pattern pages and four name-table slots).
#ifndef VEKU_CART_CART_H_
#define VEKU_CART_CART_H_

#include "veku/types.h"

// What a loader and its board tell the core about the loaded cartridge.
struct CartInfo {
  void (*powerFn)();           // runs at every power-on
  void (*resetFn)();           // runs at a console reset
  void (*closeFn)();           // frees the board's memory when the game closes
  uint8* saveBlocks[4];        // battery-backed blocks, or null
  uint32 saveBlockLengths[4];  // their lengths
  int mirroring;               // the image's mirroring as the loader decoded it
  int hasBattery;              // non-zero when the image declares battery-backed RAM
  uint8 imageMd5[16];          // of the image's PRG and CHR data
  uint32 imageCrc32;           // of the same
};

inline constexpr int kChipCount = 32;
inline constexpr int kWorkRamChip = 0x10;  // by convention a board's work RAM, mapped at $6000

// CPU side: byte at CPU address a is Page[a >> 11][a].
extern uint8* Page[32];
extern uint8 PRGIsRAM[32];

extern uint8* PRGptr[kChipCount];
extern uint32 PRGsize[kChipCount];
extern uint32 PRGmask2[kChipCount];
extern uint32 PRGmask4[kChipCount];
extern uint32 PRGmask8[kChipCount];
extern uint32 PRGmask16[kChipCount];
extern uint32 PRGmask32[kChipCount];
extern int PRGram[kChipCount];

extern uint8* CHRptr[kChipCount];
extern uint32 CHRsize[kChipCount];
extern uint32 CHRmask1[kChipCount];
extern uint32 CHRmask2[kChipCount];
extern uint32 CHRmask4[kChipCount];
extern uint32 CHRmask8[kChipCount];
extern int CHRram[kChipCount];

// PPU side: byte at PPU address a is VPage[a >> 10][a]. VPageR is the table the CHR calls write.
extern uint8* VPage[8];
extern uint8** VPageR;
extern uint8* MMC5SPRVPage[8];
extern uint8* MMC5BGVPage[8];

extern int mirrorhard;
extern int disableBatteryLoading;

void ResetCartMapping();
void SetupCartPRGMapping(int chip, uint8* p, uint32 size, int ram);
void SetupCartCHRMapping(int chip, uint8* p, uint32 size, int ram);
void SetupCartMirroring(int m, int hard, uint8* extra);

uint8 CartBR(uint32 A);
void CartBW(uint32 A, uint8 V);
uint8 CartBROB(uint32 A);

void setprg2(uint32 A, uint32 V);
void setprg2r(int r, uint32 A, uint32 V);
void setprg4(uint32 A, uint32 V);
void setprg4r(int r, uint32 A, uint32 V);
void setprg8(uint32 A, uint32 V);
void setprg8r(int r, uint32 A, uint32 V);
void setprg16(uint32 A, uint32 V);
void setprg16r(int r, uint32 A, uint32 V);
void setprg32(uint32 A, uint32 V);
void setprg32r(int r, uint32 A, uint32 V);

void setchr1(uint32 A, uint32 V);
void setchr1r(int r, uint32 A, uint32 V);
void setchr2(uint32 A, uint32 V);
void setchr2r(int r, uint32 A, uint32 V);
void setchr4(uint32 A, uint32 V);
void setchr4r(int r, uint32 A, uint32 V);
void setchr8(uint32 V);
void setchr8r(int r, uint32 V);

void setvram4(uint32 A, uint8* p);
void setvram8(uint8* p);
void setvramb1(uint8* p, uint32 A, uint32 b);
void setvramb2(uint8* p, uint32 A, uint32 b);
void setvramb4(uint8* p, uint32 A, uint32 b);
void setvramb8(uint8* p, uint32 b);

// Name-table mirroring codes for setmirror.
enum : int {
  MI_H = 0,  // horizontal
  MI_V = 1,  // vertical
  MI_0 = 2,  // one screen, table 0
  MI_1 = 3,  // one screen, table 1
};

void setmirror(int t);
void setmirrorw(int a, int b, int c, int d);
void setntamem(uint8* p, int ram, uint32 b);

void VEKU_LoadGameSave(CartInfo* info);
void VEKU_SaveGameSave(CartInfo* info);
void VEKU_ClearGameSave(CartInfo* info);

#endif  // VEKU_CART_CART_H_
