// Cartridge bank mapping and battery-backed RAM: how a board makes its chips visible to the CPU
// (2 KiB pages) and to the picture unit (1 KiB pattern pages and four name-table slots).
//
// A loader resets the mapping, registers the image's memory as numbered chips and calls the
// board's init with the CartInfo record; the board maps banks of its chips with the short calls
// below whenever its registers change. Bank numbers are always ANDed with the chip's mask, so a
// board may pass any number (kLastBank for the last bank); a bank that would not lie wholly inside
// its chip is never mapped, so no page can reach past the end of a chip.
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
inline constexpr uint32 kLastBank = ~uint32{0};

// CPU side. Page[a >> 11] points at the first byte of the 2 KiB page that holds CPU address a, so
// the byte is Page[a >> 11][a & 0x7FF]; a null page is unmapped (open bus for CartBR).
extern uint8* Page[32];
extern uint8 PRGIsRAM[32];  // the page may be written by CartBW

// Chips. A mask is the chip size shifted down to the bank size, minus 1; a chip smaller than the
// bank gives 0xFFFFFFFF, and such a chip is mapped in smaller pieces (see setprg8).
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

// PPU side. VPage[a >> 10] points at the first byte of the 1 KiB pattern page that holds PPU
// address a, so the byte is VPage[a >> 10][a & 0x3FF]; never null. VPageR is the table that the
// CHR calls write: VPage, or the Game Genie's shadow table while its screen runs. The MMC5 tables
// follow the same rule.
extern uint8* VPage[8];
extern uint8** VPageR;
extern uint8* MMC5SPRVPage[8];
extern uint8* MMC5BGVPage[8];

extern int mirrorhard;             // set: setmirror leaves the name tables alone
extern int disableBatteryLoading;  // set: VEKU_LoadGameSave does nothing
extern uint8* UNIFchrrama;         // the cartridge's CHR RAM as the loader allocated it, or null

void ResetCartMapping();
void SetupCartPRGMapping(int chip, uint8* p, uint32 size, int ram);
void SetupCartCHRMapping(int chip, uint8* p, uint32 size, int ram);
// m 0-3 as setmirror; m >= 4 four-screen, the extra two tables at `extra` (2 KiB).
void SetupCartMirroring(int m, int hard, uint8* extra);

uint8 CartBR(uint32 A);  // the mapped byte, open bus on an unmapped page
void CartBW(uint32 A, uint8 V);
uint8 CartBROB(uint32 A);

// PRG banks of 2, 4, 8, 16 and 32 KiB at CPU address A, from chip 0 or chip r. A chip smaller than
// the bank fills it with 2 KiB pieces (V x pieces + i) & PRGmask2, so a 2 KiB chip repeats; a chip
// smaller than 2 KiB and an absent chip leave the pages unmapped.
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

// CHR banks of 1, 2, 4 and 8 KiB at PPU address A. An absent chip changes nothing (and draws
// nothing first); otherwise the picture unit catches up before the pages change. A chip smaller
// than the bank is mapped in 1 KiB pieces; one smaller than 1 KiB counts as absent.
void setchr1(uint32 A, uint32 V);
void setchr1r(int r, uint32 A, uint32 V);
void setchr2(uint32 A, uint32 V);
void setchr2r(int r, uint32 A, uint32 V);
void setchr4(uint32 A, uint32 V);
void setchr4r(int r, uint32 A, uint32 V);
void setchr8(uint32 V);
void setchr8r(int r, uint32 V);

// Pattern pages straight from a board's memory (writable). setvram1/4/8 do not catch up (they
// make only what the picture unit left for later); the setvramb calls do and take block b of the
// given size. The memory must hold what is mapped.
void setvram1(uint32 A, uint8* p);  // one page; for the old board interface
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
void setmirrorw(int a, int b, int c, int d);  // each 0 or 1: a table of the console's RAM
void setntamem(uint8* p, int ram, uint32 b);  // slot b shows the 1 KiB at p

// The mapping in force, kept across a state load.
//
// Boards re-map from their registers after a load, but some mappings depend on history rather
// than on any register (a mirroring bit that only counts once seen, a "keep" code). So the
// cartridge layer records, for every CPU page, pattern page and name-table slot, which memory is
// mapped there and at what offset, and saves that record as one state entry ("CMAP").
// - VEKU_AddMappingState: the loaders call it once the board has registered its own state (the
//   old-style power path after each re-registration).
// - VEKU_RestoreMapping: the state loader calls it right after GameStateRestore. It applies each
//   recorded slot whose memory still exists and is large enough, and leaves the rest as the
//   board's restore hook mapped them. It only maps: no register, interrupt, allocation or message.
// - VEKU_AddMappingMemory: a board that maps pattern pages or name tables from memory of its own
//   (not a registered chip) names that memory, so that those slots are recorded too.
// - VEKU_BeginMappingLoad: the state loader calls it before it reads the chunks, so that the
//   board's restore hook cannot overwrite the record that the load brings.
void VEKU_AddMappingState();
void VEKU_BeginMappingLoad();
void VEKU_RestoreMapping();
void VEKU_AddMappingMemory(uint8* p, uint32 size);

// Battery-backed RAM: the present blocks of saveBlocks, in order, form the battery file (the
// battery-save side file, extension "sav"); nothing happens unless hasBattery and saveBlocks[0].
void VEKU_LoadGameSave(CartInfo* info);
void VEKU_SaveGameSave(CartInfo* info);
void VEKU_ClearGameSave(CartInfo* info);

#endif  // VEKU_CART_CART_H_
