/*
 * Loads an iNES image into PRG and CHR buffers, identifies it by hash, and connects it to the code
 * of its board. iNESLoad has the database and the Vs. check correct the mapper number and
 * mirroring before anything is built on them. MapperInit then takes one of two routes: a row of
 * bmap sets up the board at once, or iNESPower sets it up at each power-on through MapInitTab.
 * Old-style boards switch banks through the helpers near the end, which also record the bank
 * numbers so that a loaded state can be mapped again. iNESGI handles reset, power, closing and
 * save clearing for both routes.
 */
#include "veku/loaders/ines.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "veku/cart/cart.h"
#include "veku/cheats/cheat.h"
#include "veku/console/message.h"
#include "veku/console/veku.h"
#include "veku/cpu/memory.h"
#include "veku/cpu/x6502.h"
#include "veku/drivers/driver.h"
#include "veku/loaders/file.h"
#include "veku/loaders/game_database.h"
#include "veku/loaders/vsuni.h"
#include "veku/ppu/ppu.h"
#include "veku/state/state.h"
#include "veku/utils/crc32.h"
#include "veku/utils/md5.h"
#include "veku/utils/memory.h"

namespace {

constexpr uint32 kPrgUnit = 16384;
constexpr uint32 kChrUnit = 8192;
// A PRG count of 0 in the header stands for this many units: 256 x 16384 bytes = 4 MiB.
constexpr uint32 kMaxPrgUnits = 256;
constexpr uint32 kOldWorkRamSize = 0x2000;
constexpr uint32 kExtraNameTablesSize = 0x800;
constexpr int kRawPrgMapper = 228;  // reads byte 4's own count of PRG units
constexpr uint8 kMagic[4] = {'N', 'E', 'S', 0x1A};

// Whether the final mirroring is four-screen, so that the extra name tables are saved.
bool four_screen = false;

// Four bytes inside GameMemBlock, one for each 8 KiB window from 0x8000. Clearing the block also
// clears them, so banks have to be set after that.
uint8* PrgBankList() { return GameMemBlock + kOldPrgBankList; }

// iNESLoad passes the start of the MD5, so the Vs. key covers bytes 0-7, while the game database
// uses bytes 8-15.
uint64 ReadBigEndian64(const uint8* bytes) {
  uint64 key = 0;
  for (int i = 0; i < 8; ++i) key = (key << 8) | bytes[i];
  return key;
}

// Image tools wrote their names into bytes 7 to 15; such text would read as a mapper number.
void CleanToolSignature() {
  // All six bytes must be printable ASCII before anything is wiped; a single zero among them
  // leaves the header alone.
  for (int i = 7; i <= 12; ++i) {
    if (head[i] < 0x20 || head[i] > 0x7E) return;
  }
  // Has to happen before the mapper number is put together: a letter 'D' (0x44) in byte 7 would
  // add 0x40, that is 64, to it.
  std::memset(head + 7, 0, kHeaderSize - 7);
}

const BoardMapping* FindBoard(int32 number) {
  for (const BoardMapping* row = bmap; !IsEndRow(*row); ++row) {
    if (row->number == number) return row;
  }
  return nullptr;
}

const char* MirroringName(uint8 mirroring) {
  if (mirroring == kMirrorFourScreen) return "None (Four-screen)";
  return mirroring == 1 ? "Vertical" : "Horizontal";
}

// Shows the header's view, because iNESLoad calls this before the database runs; corrections are
// announced afterwards. The PRG count is the number of units asked for from the file, so it can be
// the rounded one.
void PrintReport(uint32 prg_units) {
  VEKU_printf(" PRG ROM:  %3u x 16KiB\n CHR ROM:  %3u x  8KiB\n ROM CRC32:  0x%08x\n", prg_units,
              unsigned{head[kHeaderChrUnits]}, iNESGameCRC32);
  std::string md5 = " ROM MD5:  0x";
  for (uint8 byte : iNESCart.imageMd5) {
    char hex[3];
    std::snprintf(hex, sizeof(hex), "%02x", byte);
    md5 += hex;
  }
  VEKU_printf("%s\n", md5.c_str());
  const BoardMapping* row = FindBoard(MapperNo);
  VEKU_printf(" Mapper #:  %d\n Mapper name: %s\n Mirroring: %s\n", MapperNo,
              row ? row->name : "Not Listed", MirroringName(iNESMirroring));
  VEKU_printf(" Battery-backed: %s\n Trained: %s\n",
              (head[kHeaderFlags6] & kFlagBattery) ? "Yes" : "No",
              (head[kHeaderFlags6] & kFlagTrainer) ? "Yes" : "No");
}

// Covers the whole PRG buffer and then the whole CHR buffer, with any 0xFF filling, but neither
// header nor trainer. A wrong mapper number thus does not change the keys. It must run before
// CheckHInfo, which may free the CHR ROM.
void HashImage() {
  md5_context md5;
  md5_starts(&md5);
  md5_update(&md5, ROM, ROM_size * kPrgUnit);
  iNESGameCRC32 = CalcCRC32(0, ROM, ROM_size * kPrgUnit);
  if (VROM_size) {
    md5_update(&md5, VROM, VROM_size * kChrUnit);
    iNESGameCRC32 = CalcCRC32(iNESGameCRC32, VROM, VROM_size * kChrUnit);
  }
  md5_finish(&md5, iNESCart.imageMd5);
  iNESCart.imageCrc32 = iNESGameCRC32;
  if (GameInfo) std::memcpy(GameInfo->md5, iNESCart.imageMd5, sizeof(GameInfo->md5));
}

void FreeImage() {
  VEKU_free(ROM);
  ROM = nullptr;
  VEKU_free(VROM);
  VROM = nullptr;
  VEKU_gfree(trainerpoo);
  trainerpoo = nullptr;
}

// The mask works because the trainer size is a power of two: 0x7005 reads byte 5.
uint8 TrainerRead(uint32 A) { return trainerpoo[A & (kTrainerSize - 1)]; }
// Work RAM is the first 8 KiB of GameMemBlock. The handler must stay within 0x6000-0x7FFF, as a
// lower address would wrap the unsigned index.
uint8 AWRAM(uint32 A) { return GameMemBlock[A - 0x6000]; }
void BWRAM(uint32 A, uint8 V) { GameMemBlock[A - 0x6000] = V; }

// Maps the recorded banks again after a state is loaded, then lets the board restore the rest.
// Mapper 0 leaves early, since no bank numbers are saved for it and its layout stays as power set
// it.
void iNESStateRestore(int version) {
  if (!MapperNo) return;
  for (uint32 k = 0; k < 4; ++k) setprg8(0x8000 + k * 0x2000, PrgBankList()[k]);
  if (VROM_size) {
    for (uint32 i = 0; i < 8; ++i) setchr1(i * 0x400, iNESCHRBankList[i]);
  }
  if (MapStateRestore) MapStateRestore(version);
}

bool IsOneOf(int32 value, std::initializer_list<int32> list) {
  for (int32 v : list) {
    if (v == value) return true;
  }
  return false;
}

// Runs at each power-on, so the list is started afresh instead of growing. That also drops the Vs.
// entry made by MapperInit, which is why it is added again here.
void RegisterOldStyleState() {
  ResetExState(nullptr, nullptr);
  if (GameInfo && GameInfo->type == GIT_VSUNI) {
    AddExState(VEKUVSUNI_STATEINFO, STATE_SIZE_LINK, 0, nullptr);
  }
  AddExState(GameMemBlock + kOldWorkRam, kOldWorkRamSize, 0, "WRAM");
  if (IsOneOf(MapperNo, {6, 19, 69, 85, 96})) {
    AddExState(GameMemBlock + kOldExtraRam, 0x8000, 0, "MEXR");
  }
  if ((MapperNo == 6 || MapperNo == 19 || !VROM_size) && MapperNo != 13 && MapperNo != 96) {
    AddExState(GameMemBlock + kOldChrRam, 0x2000, 0, "CHRR");
  }
  // Both are tested because a correction can change the mirroring without touching the header bit.
  if ((head[kHeaderFlags6] & kFlagFourScreen) || four_screen) {
    AddExState(GameMemBlock + kExtraNameTables, kExtraNameTablesSize, 0, "EXNR");
  }
  if (!IsOneOf(MapperNo, {0, 13, 96})) {
    AddExState(GameMemBlock + kOldMapperBytes, 32, 0, "MPBY");
    AddExState(&iNESMirroring, 1, 0, "MIRR");
    AddExState(&iNESIRQCount, 4, 1, "IRQC");
    AddExState(&iNESIRQLatch, 4, 1, "IQL1");
    AddExState(&iNESIRQa, 1, 0, "IRQA");
    AddExState(PrgBankList(), 4, 0, "PBL");
    static constexpr const char* kChrBankTags[8] = {"CBL0", "CBL1", "CBL2", "CBL3",
                                                    "CBL4", "CBL5", "CBL6", "CBL7"};
    for (int i = 0; i < 8; ++i) AddExState(&iNESCHRBankList[i], 2, 1, kChrBankTags[i]);
  }
  VEKU_AddMappingState();
}

// The power function of every old-style board: a default layout, the old interface's state, then
// the board's own init.
void iNESPower() {
  SetReadHandler(0x8000, 0xFFFF, CartBR);
  GameStateRestore = iNESStateRestore;
  // The hooks are cleared before the board's init runs, so that it can install its own.
  MapClose = nullptr;
  MapperReset = nullptr;
  MapStateRestore = nullptr;
  setprg8r(1, 0x6000, 0);
  SetReadHandler(0x6000, 0x7FFF, AWRAM);
  SetWriteHandler(0x6000, 0x7FFF, BWRAM);
  VEKU_CheatAddRAM(8, 0x6000, GameMemBlock);
  iNESIRQa = 0;
  iNESIRQLatch = 0;
  iNESIRQCount = 0;
  if (head[kHeaderFlags6] & kFlagBattery) {
    // The work RAM keeps what the battery file put there.
    std::memset(GameMemBlock + kOldWorkRamSize, 0, kGameMemBlockSize - kOldWorkRamSize);
  } else {
    std::memset(GameMemBlock, 0, kGameMemBlockSize);
  }
  // Comes after the clearing above, which would otherwise wipe the bank numbers that ROM_BANK16
  // records in GameMemBlock.
  ROM_BANK16(0x8000, 0);
  ROM_BANK16(0xC000, kLastBank);
  if (VROM_size) {
    VROM_BANK8(0);
  } else {
    setvram8(GameMemBlock + kOldChrRam);
  }
  // Must precede the board's init: the list is reset in there, and entries added by the init would
  // be lost.
  RegisterOldStyleState();
  // An empty slot is normal for mapper 0, whose board is just the default layout. For other
  // numbers the error is printed and the default layout stays.
  if (MapInitTab[MapperNo & 0xFF]) {
    MapInitTab[MapperNo & 0xFF]();
  } else if (MapperNo) {
    VEKU_PrintError("iNES mapper #%d is not supported at all.", MapperNo);
  }
}

// Expects final mirroring, since it reads four_screen, and a cleared iNESCart, which the board's
// init receives to fill in.
void MapperInit() {
  CHRRAMSize = -1;
  if (GameInfo && GameInfo->type == GIT_VSUNI) {
    AddExState(VEKUVSUNI_STATEINFO, STATE_SIZE_LINK, 0, nullptr);
  }
  if (const BoardMapping* row = FindBoard(MapperNo)) {
    UNIFchrrama = nullptr;
    bool have_chr = true;
    // CHR RAM is kept in VROM while VROM_size stays 0, so a test of the size still tells ROM from
    // RAM. CHRRAMSize records its length for the refill at power-on.
    if (!VROM_size) {
      const uint32 size = MapperNo == 13 ? 16384 : 8192;
      VROM = static_cast<uint8*>(VEKU_dmalloc(size));
      if (VROM == nullptr) {
        have_chr = false;
      } else {
        CHRRAMSize = static_cast<int32>(size);
        VEKU_MemoryRand(VROM, size);
        UNIFchrrama = VROM;
        SetupCartCHRMapping(0, VROM, size, 1);
        AddExState(VROM, size, 0, "CHRR");
      }
    }
    if (have_chr) {
      if ((head[kHeaderFlags6] & kFlagFourScreen) || four_screen) {
        AddExState(GameMemBlock + kExtraNameTables, kExtraNameTablesSize, 0, "EXNR");
      }
      row->init(&iNESCart);
      VEKU_AddMappingState();
      return;
    }
  }
  // The old-style way: the board is set up at power.
  iNESCart.powerFn = iNESPower;
  // Registering the block here lets iNESLoad fill it from the save file; iNESPower then leaves
  // these 8 KiB uncleared.
  if (head[kHeaderFlags6] & kFlagBattery) {
    iNESCart.saveBlocks[0] = GameMemBlock + kOldWorkRam;
    iNESCart.saveBlockLengths[0] = kOldWorkRamSize;
  }
}

// Has to follow the last correction and precede MapperInit. Mirroring code 20, for example, is a
// one-screen code with bit 0 clear and selects MI_0.
void SetupMirroring() {
  four_screen = iNESMirroring == kMirrorFourScreen;
  if (four_screen) {
    SetupCartMirroring(4, 1, GameMemBlock + kExtraNameTables);
  } else if (iNESMirroring >= kMirrorOneScreen) {
    SetupCartMirroring(MI_0 + (iNESMirroring & 1), 1, nullptr);
  } else {
    SetupCartMirroring(iNESMirroring & 1, (iNESMirroring & kMirrorHardWired) ? 1 : 0, nullptr);
  }
}

// Looks at the last path component alone, so a folder named "(E)" does not count. The marks are
// case-sensitive and include the closing bracket: "(G)" matches, "(Germany)" does not.
bool NameAsksForPal(const std::string& name) {
  std::string_view base = name;
  if (const auto slash = base.rfind('/'); slash != std::string_view::npos) {
    base = base.substr(slash + 1);
  } else if (const auto backslash = base.rfind('\\'); backslash != std::string_view::npos) {
    base = base.substr(backslash + 1);
  }
  for (const char* mark :
       {"(E)", "(e)", "(Europe)", "(PAL)", "(F)", "(f)", "(G)", "(g)", "(I)", "(i)"}) {
    if (base.find(mark) != std::string_view::npos) return true;
  }
  return false;
}

}  // namespace

// The working copy, with the database's battery correction in it. iNesSaveAs writes this copy, so
// the correction reaches the saved file.
uint8 head[kHeaderSize] = {};
uint8* ROM = nullptr;
// Counted in 16 KiB units after rounding, so it can exceed the header's count.
uint32 ROM_size = 0;
uint8* VROM = nullptr;
uint32 VROM_size = 0;
uint8* trainerpoo = nullptr;
uint8 iNESMirroring = 0;
int32 MapperNo = 0;
uint32 iNESGameCRC32 = 0;
int32 CHRRAMSize = -1;
std::string LoadedRomFName;
CartInfo iNESCart = {};

void (*MapperReset)() = nullptr;
void (*MapClose)() = nullptr;
void (*MapStateRestore)(int version) = nullptr;
int32 iNESIRQCount = 0;
int32 iNESIRQLatch = 0;
uint8 iNESIRQa = 0;
// One entry for each 1 KiB window of the pattern tables.
uint16 iNESCHRBankList[8] = {};

int iNESLoad(const char* name, VEKUFILE* fp, int useVidMode) {
  uint8 header[kHeaderSize];
  // Both refusals come before any global is changed.
  if (VEKU_fread(header, 1, kHeaderSize, fp) != kHeaderSize) return 0;
  if (std::memcmp(header, kMagic, sizeof(kMagic)) != 0) return 0;
  std::memcpy(head, header, kHeaderSize);
  CleanToolSignature();

  iNESCart = {};
  MapperReset = nullptr;
  MapClose = nullptr;
  MapStateRestore = nullptr;
  // Byte 6 supplies the low four bits and byte 7 the high four: 0x21 and 0x40 give 2 + 64 = mapper
  // 66.
  MapperNo = (head[kHeaderFlags6] >> 4) | (head[kHeaderFlags7] & 0xF0);
  iNESMirroring = head[kHeaderFlags6] & kFlagVertical;
  ROM_size = head[kHeaderPrgUnits] ? uppow2(head[kHeaderPrgUnits]) : kMaxPrgUnits;
  VROM_size = head[kHeaderChrUnits] ? uppow2(head[kHeaderChrUnits]) : 0;
  if (head[kHeaderFlags6] & kFlagFourScreen) iNESMirroring = kMirrorFourScreen;

  ROM = static_cast<uint8*>(VEKU_malloc(ROM_size * kPrgUnit));
  if (ROM == nullptr) return 0;
  if (VROM_size) {
    VROM = static_cast<uint8*>(VEKU_malloc(VROM_size * kChrUnit));
    if (VROM == nullptr) {
      FreeImage();
      return 0;
    }
    std::memset(VROM, 0xFF, VROM_size * kChrUnit);
  }
  std::memset(ROM, 0xFF, ROM_size * kPrgUnit);
  // The trainer lies between header and PRG data, so it must be read first or the PRG data would
  // start at the wrong place.
  if (head[kHeaderFlags6] & kFlagTrainer) {
    trainerpoo = static_cast<uint8*>(VEKU_gmalloc(kTrainerSize));
    VEKU_fread(trainerpoo, 1, kTrainerSize, fp);
  }

  ResetCartMapping();
  ResetExState(nullptr, nullptr);
  SetupCartPRGMapping(0, ROM, ROM_size * kPrgUnit, 0);

  // The rounded count is read: for a count that is no power of two this takes the start of the
  // CHR data into the PRG buffer, and the database's keys are computed over buffers read so.
  // Missing bytes stay 0xFF.
  const uint32 prg_units = MapperNo == kRawPrgMapper ? head[kHeaderPrgUnits] : ROM_size;
  VEKU_fread(ROM, 1, prg_units * kPrgUnit, fp);
  // Reads the header's own count into a buffer of rounded size: with 3 units announced, the fourth
  // keeps its 0xFF filling and is hashed that way.
  if (VROM_size) VEKU_fread(VROM, 1, head[kHeaderChrUnits] * kChrUnit, fp);

  HashImage();
  PrintReport(prg_units);

  SetInput();
  CheckHInfo();
  VEKU_VSUniCheck(ReadBigEndian64(iNESCart.imageMd5), &MapperNo, &iNESMirroring);

  // Mapped only now because CheckHInfo may have freed the CHR ROM.
  if (VROM_size) SetupCartCHRMapping(0, VROM, VROM_size * kChrUnit, 0);
  SetupMirroring();
  iNESCart.hasBattery = (head[kHeaderFlags6] & kFlagBattery) ? 1 : 0;
  iNESCart.mirroring = iNESMirroring;
  if (GameInfo) GameInfo->mapperNumber = MapperNo;

  // Must come before the save is loaded, as it names the memory blocks that the save file fills.
  MapperInit();
  VEKU_LoadGameSave(&iNESCart);

  LoadedRomFName = name;
  GameInterface = iNESGI;
  VEKU_printf("\n");

  if (useVidMode) VEKUI_SetVidSystem(NameAsksForPal(LoadedRomFName) ? 1 : 0);
  return 1;
}

void iNESGI(int h) {
  switch (h) {
    case GI_RESETM2:
      if (MapperReset) MapperReset();
      if (iNESCart.resetFn) iNESCart.resetFn();
      break;
    case GI_POWER:
      if (CHRRAMSize != -1) VEKU_MemoryRand(VROM, static_cast<uint32>(CHRRAMSize));
      if (iNESCart.powerFn) iNESCart.powerFn();
      // Done after the board's power function, which sets up the handlers and, without a battery,
      // clears the work RAM.
      if (trainerpoo) {
        // Through the bus, one cycle a byte; where the board has no RAM the trainer is served
        // by its own reader.
        for (uint32 i = 0; i < kTrainerSize; ++i) {
          X6502_DMW(0x7000 + i, trainerpoo[i]);
          if (X6502_DMR(0x7000 + i) != trainerpoo[i]) {
            SetReadHandler(0x7000, 0x71FF, TrainerRead);
            break;
          }
        }
      }
      break;
    case GI_CLOSE:
      // The save is written first, while the board's memory is still in place.
      VEKU_SaveGameSave(&iNESCart);
      if (iNESCart.closeFn) iNESCart.closeFn();
      VEKU_free(ROM);
      ROM = nullptr;
      VEKU_free(VROM);
      VROM = nullptr;
      UNIFchrrama = nullptr;
      if (MapClose) MapClose();
      VEKU_gfree(trainerpoo);
      trainerpoo = nullptr;
      // Nothing of this game may reach the next one.
      MapperReset = nullptr;
      MapClose = nullptr;
      MapStateRestore = nullptr;
      CHRRAMSize = -1;
      break;
    case GI_RESETSAVE:
      VEKU_ClearGameSave(&iNESCart);
      break;
    default:
      break;
  }
}

// Addresses below 0x8000 are mapped but not recorded, as the list has no place for them. 0xC000
// lands in entry 2.
void ROM_BANK8(uint32 A, uint32 V) {
  setprg8(A, V);
  if (A >= 0x8000) PrgBankList()[((A - 0x8000) >> 13) & 3] = static_cast<uint8>(V);
}

// Recorded as two 8 KiB banks: bank 3 at 0xC000 sets entries 2 and 3 to 6 and 7.
void ROM_BANK16(uint32 A, uint32 V) {
  setprg16(A, V);
  if (A >= 0x8000) {
    const uint32 k = ((A - 0x8000) >> 13) & 3;
    PrgBankList()[k] = static_cast<uint8>(V * 2);
    PrgBankList()[(k + 1) & 3] = static_cast<uint8>(V * 2 + 1);
  }
}

void ROM_BANK32(uint32 V) {
  setprg32(0x8000, V);
  for (uint32 k = 0; k < 4; ++k) PrgBankList()[k] = static_cast<uint8>(V * 4 + k);
}

void VROM_BANK1(uint32 A, uint32 V) {
  setchr1(A, V);
  iNESCHRBankList[(A >> 10) & 7] = static_cast<uint16>(V);
}

// Recorded in 1 KiB banks: bank 3 at 0x0800 sets entries 2 and 3 to 6 and 7.
void VROM_BANK2(uint32 A, uint32 V) {
  setchr2(A, V);
  for (uint32 i = 0; i < 2; ++i) {
    iNESCHRBankList[((A >> 10) + i) & 7] = static_cast<uint16>(V * 2 + i);
  }
}

void VROM_BANK4(uint32 A, uint32 V) {
  setchr4(A, V);
  for (uint32 i = 0; i < 4; ++i) {
    iNESCHRBankList[((A >> 10) + i) & 7] = static_cast<uint16>(V * 4 + i);
  }
}

void VROM_BANK8(uint32 V) {
  setchr8(V);
  for (uint32 i = 0; i < 8; ++i) iNESCHRBankList[i] = static_cast<uint16>(V * 8 + i);
}

// Selects one of the eight 1 KiB pages of the 8 KiB CHR RAM; higher bits are dropped, so 9 selects
// page 1.
void VRAM_BANK1(uint32 A, uint8 V) {
  V &= 7;
  iNESCHRBankList[(A >> 10) & 7] = V;
  setvram1(A, GameMemBlock + kOldChrRam + V * 0x400u);
}

// Just bit 0 counts, choosing the lower or upper 4 KiB: 3 at 0x1000 maps offset 0x1000 and records
// pages 4 to 7.
void VRAM_BANK4(uint32 A, uint32 V) {
  V &= 1;
  for (uint32 i = 0; i < 4; ++i) {
    iNESCHRBankList[((A >> 10) + i) & 7] = static_cast<uint16>(V * 4 + i);
  }
  setvram4(A, GameMemBlock + kOldChrRam + V * 0x1000);
}

void MIRROR_SET2(uint8 V) {
  if (iNESMirroring == kMirrorFourScreen) return;
  iNESMirroring = V;
  setmirror(V);
}

// Takes the opposite sense to MIRROR_SET2: 0 asks for vertical and 1 for horizontal. Four-screen
// boards ignore both.
void MIRROR_SET(uint8 V) {
  if (iNESMirroring == kMirrorFourScreen) return;
  V ^= 1;
  iNESMirroring = V;
  setmirror(V);
}

void onemir(uint8 V) {
  if (iNESMirroring == kMirrorFourScreen) return;
  const uint8 screen = V ? 1 : 0;
  iNESMirroring = kMirrorOneScreen | screen;
  setmirror(MI_0 + screen);
}

int iNesSaveAs(const char* name) {
  if (!GameInfo || GameInfo->type != GIT_CART || GameInterface != iNESGI || ROM == nullptr) {
    return 0;
  }
  // A database fix may have dropped the CHR ROM that the header still announces.
  if (head[kHeaderChrUnits] && (VROM == nullptr || VROM_size == 0)) return 0;
  // Opened after the checks, since "wb" empties an existing file; a refused save leaves it intact.
  FILE* fp = VEKUD_UTF8fopen(name, "wb");
  if (fp == nullptr) return 0;
  auto put = [fp](const void* data, size_t bytes) {
    return std::fwrite(data, 1, bytes, fp) == bytes;
  };
  bool ok = put(head, kHeaderSize);
  if (ok && (head[kHeaderFlags6] & kFlagTrainer) && trainerpoo) ok = put(trainerpoo, kTrainerSize);
  if (ok) ok = put(ROM, ROM_size * kPrgUnit);
  if (ok && head[kHeaderChrUnits]) ok = put(VROM, head[kHeaderChrUnits] * kChrUnit);
  // Buffered data may be written only on closing, so a failure here counts as a failed save.
  if (std::fclose(fp) != 0) ok = false;
  return ok ? 1 : 0;
}

// The ending is compared case-sensitively: "game.NES" becomes "game.NES.nes". The length test
// keeps size() - 4 from wrapping on short names.
int iNesSave() {
  std::string name = LoadedRomFName;
  if (name.size() < 4 || name.compare(name.size() - 4, 4, ".nes") != 0) name += ".nes";
  return iNesSaveAs(name.c_str());
}

// Returns a pointer into LoadedRomFName, valid until that string changes, or null when the name
// has no separator.
const char* iNesShortFName() {
  auto cut = LoadedRomFName.rfind('\\');
  if (cut == std::string::npos) cut = LoadedRomFName.rfind('/');
  if (cut == std::string::npos) return nullptr;
  return LoadedRomFName.c_str() + cut + 1;
}

// Offsets run through header, PRG and CHR ROM and skip the trainer. With 32 KiB of PRG, offset 16
// is ROM[0] and 32784 is VROM[0]. CHR RAM is not reachable, as VROM_size is 0 then, and offsets
// past the end read 0.
uint8 VEKU_ReadRomByte(uint32 i) {
  if (ROM == nullptr) return 0;
  if (i < kHeaderSize) return head[i];
  i -= kHeaderSize;
  if (i < ROM_size * kPrgUnit) return ROM[i];
  i -= ROM_size * kPrgUnit;
  if (VROM_size && VROM != nullptr && i < VROM_size * kChrUnit) return VROM[i];
  return 0;
}
