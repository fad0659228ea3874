// The iNES loader (".nes" images): header, trainer, PRG and CHR ROM, the board table, and the old
// board interface (fixed memory regions and banking helpers) that the old-style mappers use.
#ifndef VEKU_LOADERS_INES_H_
#define VEKU_LOADERS_INES_H_

#include <array>
#include <string>

#include "veku/cart/cart.h"
#include "veku/types.h"

struct VEKUFILE;

// Header bytes and flag bits.
inline constexpr int kHeaderSize = 16;
inline constexpr int kHeaderPrgUnits = 4;  // 16 KiB units; 0 means 256
inline constexpr int kHeaderChrUnits = 5;  // 8 KiB units; 0 means CHR RAM
inline constexpr int kHeaderFlags6 = 6;
inline constexpr int kHeaderFlags7 = 7;
inline constexpr uint8 kFlagVertical = 0x01;
inline constexpr uint8 kFlagBattery = 0x02;
inline constexpr uint8 kFlagTrainer = 0x04;
inline constexpr uint8 kFlagFourScreen = 0x08;
inline constexpr uint32 kTrainerSize = 512;

// iNESMirroring codes besides 0 horizontal and 1 vertical.
inline constexpr uint8 kMirrorFourScreen = 2;
inline constexpr uint8 kMirrorHardWired = 0x04;  // with 0 or 1
inline constexpr uint8 kMirrorOneScreen = 0x10;  // and above; bit 0 picks the screen

// One row of the board table: boards that take the cartridge record and install everything
// themselves. A row whose init is null names a board that this build does not have yet; an image
// that needs it is refused at load.
struct BoardMapping {
  const char* name;
  int32 number;
  void (*init)(CartInfo* info);
};
// 179 rows in ascending number order, then an end row: empty name, number 0, no init.
extern const BoardMapping bmap[];
inline bool IsEndRow(const BoardMapping& row) {
  return row.name[0] == '\0' && row.number == 0 && row.init == nullptr;
}
// The old-style boards by mapper number; null where there is none.
extern const std::array<void (*)(), 256> MapInitTab;
// Whether the number belongs to an old-style board.
bool iNESIsOldStyleMapper(int number);

// The loaded image (one at a time).
extern uint8 head[kHeaderSize];  // as read and cleaned; the game database may set the battery bit
extern uint8* ROM;               // PRG buffer
extern uint32 ROM_size;          // in 16 KiB units, a power of two
extern uint8* VROM;              // CHR ROM, or the CHR RAM of a board-table board; may be null
extern uint32 VROM_size;         // CHR ROM in 8 KiB units, a power of two; 0 without CHR ROM
extern uint8* trainerpoo;        // the 512-byte trainer, or null
extern uint8 iNESMirroring;      // 0, 1, kMirrorFourScreen, or with the hard-wired bits
extern int32 MapperNo;
extern uint32 iNESGameCRC32;  // of the PRG buffer followed by the CHR buffer
extern int32 CHRRAMSize;      // bytes of CHR RAM the loader allocated, -1 when none
extern std::string LoadedRomFName;
extern CartInfo iNESCart;

// The old board interface.
extern void (*MapperReset)();
extern void (*MapClose)();
extern void (*MapStateRestore)(int version);
extern int32 iNESIRQCount;
extern int32 iNESIRQLatch;
extern uint8 iNESIRQa;
extern uint16 iNESCHRBankList[8];  // the 1 KiB CHR bank last chosen for each pattern page

// Regions of GameMemBlock (128 KiB) that the old board interface uses.
inline constexpr uint32 kOldWorkRam = 0x0000;       // 8 KiB at $6000, the battery block
inline constexpr uint32 kOldExtraRam = 0x2000;      // 32 KiB
inline constexpr uint32 kOldChrRam = 0xA000;        // 8 KiB
inline constexpr uint32 kExtraNameTables = 0xC000;  // 2 KiB, four-screen mirroring (every board)
inline constexpr uint32 kOldPrgBankList = 0xC800;   // 4 bytes: 8 KiB banks at $8000-$E000
inline constexpr uint32 kOldMapperBytes = 0xC804;   // 32 bytes for the old-style boards
inline constexpr uint32 kGameMemBlockSize = 0x20000;

// Loads an iNES image from the file's current position: 1 loaded, 0 not iNES, no memory, or a
// board this build lacks. With useVidMode set the file name may pick PAL.
int iNESLoad(const char* name, VEKUFILE* fp, int useVidMode);
void iNESGI(int h);

void ROM_BANK8(uint32 A, uint32 V);
void ROM_BANK16(uint32 A, uint32 V);
void ROM_BANK32(uint32 V);
void VROM_BANK1(uint32 A, uint32 V);
void VROM_BANK2(uint32 A, uint32 V);
void VROM_BANK4(uint32 A, uint32 V);
void VROM_BANK8(uint32 V);
void VRAM_BANK1(uint32 A, uint8 V);
void VRAM_BANK4(uint32 A, uint32 V);
void MIRROR_SET(uint8 V);   // 0 vertical, 1 horizontal
void MIRROR_SET2(uint8 V);  // 0 horizontal, 1 vertical
void onemir(uint8 V);

// Writes the loaded image back (header as cleaned, trainer, PRG, CHR): 1 written, 0 not.
int iNesSave();
int iNesSaveAs(const char* name);
// The image's file name after its last directory separator, or null.
const char* iNesShortFName();
// Byte i of the image as the file lays it out (header, PRG, CHR); 0 beyond it or without one.
uint8 VEKU_ReadRomByte(uint32 i);

// Old-style board inits, built with the old-style mappers.
void Mapper6_init();
void Mapper9_init();
void Mapper10_init();
void Mapper24_init();
void Mapper26_init();
void Mapper40_init();
void Mapper41_init();
void Mapper42_init();
void Mapper46_init();
void Mapper50_init();
void Mapper51_init();
void Mapper61_init();
void Mapper62_init();
void Mapper64_init();
void Mapper65_init();
void Mapper67_init();
void Mapper69_init();
void Mapper71_init();
void Mapper72_init();
void Mapper73_init();
void Mapper75_init();
void Mapper76_init();
void Mapper77_init();
void Mapper79_init();
void Mapper80_init();
void Mapper85_init();
void Mapper166_init();
void Mapper167_init();
void Mapper207_init();

#endif  // VEKU_LOADERS_INES_H_
