/*
 * Turns a file of tagged chunks into a cartridge ready to run. UNIFLoad checks the magic, resets
 * the shared state, then lets a loop hand each chunk to a handler found by identifier. The
 * handlers leave their results in file-level variables, and chips are registered with the
 * cartridge mapping as they arrive. Once the chunks end, the image is hashed, its board looked up
 * by name, CHR RAM and mirroring set up, and the board initialised. A failure on the way goes
 * through Refuse, which undoes the registrations and game record changes. UNIFGI then serves
 * reset, power, close and save clearing from the same variables.
 */
#include "veku/loaders/unif.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "veku/console/message.h"
#include "veku/console/veku.h"
#include "veku/input/input.h"
#include "veku/loaders/file.h"
#include "veku/loaders/ines.h"
#include "veku/state/state.h"
#include "veku/utils/md5.h"
#include "veku/utils/memory.h"

namespace {

constexpr uint32 kChunksStart = 32;  // after the magic, the revision and 24 unused bytes
constexpr uint32 kChipsPerKind = 16;
constexpr uint32 kChrSlot = 16;  // malloced[16 + n] is CHR chip n
constexpr uint32 kMinPrgChip = 2048;
constexpr uint32 kMinChrChip = 8192;
constexpr uint32 kChrRamClearedAtPower = 8192;
constexpr uint32 kExtraNameTableSize = 2048;
constexpr size_t kNameKept = 99;
constexpr size_t kDumpTextSize = 100;

// The mirroring requests of a MIRR chunk; 5 and above leave mirroring to the board.
constexpr int kMirrorFourScreenRequest = 4;

struct Tag {
  char id[4];
  uint32 info;
};
Tag unhead{};  // magic and revision (the revision is not used)
// Shared between the chunk loop, which fills it, and the handlers, which take the chip digit, the
// declared length and the text of error messages from it.
Tag uchead{};  // the chunk being read: identifier and declared length

// Slots 0 to 15 hold PRG chips and 16 to 31 CHR chips, so CHR1 is kept at index 17. The table owns
// the memory, and a null slot means that no such chip was read.
std::array<uint8*, 2 * kChipsPerKind> malloced{};
// Sizes after padding, not the lengths the chunks declare; HashImage covers this many bytes of
// each chip.
std::array<uint32, 2 * kChipsPerKind> mallocedsizes{};
// Kept apart from the text, so that an empty name still counts as a name given.
bool have_board_name = false;
std::string boardname;
std::string sboardname;
// Stays 0, horizontal, when the image has no MIRR chunk.
int mirrortodo = 0;
// Null when the image brings a CHR0 chip; otherwise owned here and also reachable through
// UNIFchrrama.
uint8* chr_ram = nullptr;
uint32 chr_ram_size = 0;
std::array<uint8, kExtraNameTableSize> exntar{};
CartInfo UNIFCart{};

// What a load changes in the game record and the settings, so that a refused image leaves them
// as they were for the next loader.
struct GameRecordBefore {
  int32 input0, input1, videoSystem;
  uint8 md5[16];
  bool name_was_set;
  int32 pal;
};
GameRecordBefore before{};

// The identifier has no terminating zero, so its length of 4 is given explicitly.
std::string_view ChunkId() { return {uchead.id, 4}; }

// Returns false whatever the reason, so that a handler can report and stop in one return
// statement.
bool Fail(const char* reason) {
  VEKU_PrintError("UNIF chunk %.4s: %s", uchead.id, reason);
  return false;
}

// Gives 0 when the size is not positive or the position is at or past the end, so the unsigned
// subtraction cannot wrap: size 1000 at position 1200 yields 0, not a huge number.
uint64 BytesLeft(VEKUFILE* fp) {
  const int64 size = VEKU_fgetsize(fp);
  const uint64 at = VEKU_ftell(fp);
  return size > 0 && static_cast<uint64>(size) > at ? static_cast<uint64>(size) - at : 0;
}

int ReadByte(VEKUFILE* fp) { return VEKU_fgetc(fp); }

// Forgets the pointers without freeing them, so FreeUNIF has to run first whenever chips or CHR
// RAM are held.
void ResetUNIF() {
  malloced.fill(nullptr);
  mallocedsizes.fill(0);
  have_board_name = false;
  boardname.clear();
  sboardname.clear();
  mirrortodo = 0;
  UNIFCart = {};
  chr_ram = nullptr;
  chr_ram_size = 0;
  exntar.fill(0);
}

void FreeUNIF() {
  // Compared before the memory is released, and cleared only when it is this loader's block, so a
  // pointer set by other code survives.
  if (UNIFchrrama == chr_ram) UNIFchrrama = nullptr;
  VEKU_free(chr_ram);
  chr_ram = nullptr;
  boardname.clear();
  sboardname.clear();
  for (uint8*& chip : malloced) {
    VEKU_free(chip);
    chip = nullptr;
  }
}

// Bit 0 puts a gamepad on both ports and bit 1 then replaces the second with a Zapper: 1 gives two
// pads, 3 a pad and a Zapper, 2 only the Zapper.
bool CTRL(VEKUFILE* fp) {
  const int t = ReadByte(fp);
  if (t < 0) return Fail("cut short");
  if (GameInfo) {
    GameInfo->input[0] = GameInfo->input[1] = (t & 1) ? SI_GAMEPAD : SI_NONE;
    if (t & 2) GameInfo->input[1] = SI_ZAPPER;
  }
  return true;
}

bool TVCI(VEKUFILE* fp) {
  static constexpr const char* kStandards[] = {"NTSC", "PAL", "NTSC and PAL"};
  const int t = ReadByte(fp);
  if (t < 0) return Fail("cut short");
  // Unknown values are ignored rather than refused; this test also keeps the index into kStandards
  // in range.
  if (t > 2) return true;
  // Value 2, both standards, is only reported: the video system already chosen stays.
  if (t < 2) {
    if (GameInfo) GameInfo->videoSystem = t;
    VEKUI_SetVidSystem(t);
  }
  VEKU_printf(" TV Standard Compatibility: %s\n", kStandards[t]);
  return true;
}

bool EnableBattery(VEKUFILE* fp) {
  VEKU_printf(" Battery-backed.\n");
  // The byte is read to move past it; its value does not matter, as the chunk's presence alone
  // marks the battery.
  if (ReadByte(fp) < 0) return Fail("cut short");
  UNIFCart.hasBattery = 1;
  return true;
}

bool DoMirroring(VEKUFILE* fp) {
  static constexpr const char* kMirrorings[] = {"Horizontal",      "Vertical",
                                                "$2000",           "$2400",
                                                "\"Four-screen\"", "Controlled by Mapper Hardware"};
  const int t = ReadByte(fp);
  // A missing byte becomes 0xFF, which is above 5 and so leaves mirroring to the board instead of
  // failing the load.
  mirrortodo = t < 0 ? 0xFF : t;
  if (mirrortodo <= 5) {
    VEKU_printf(" Name/Attribute Table Mirroring: %s\n", kMirrorings[mirrortodo]);
  }
  return true;
}

// The smallest power of two not below the length, and at least the minimum.
uint32 FixRomSize(uint32 length, uint32 minimum) {
  // A PRG length of 1000 gives 2048, and 5000 gives 8192. LoadChip has already bounded the length
  // by the bytes left in the file.
  return length < minimum ? minimum : uppow2(length);
}

bool LoadChip(VEKUFILE* fp, bool chr) {
  // Taken unsigned, so that characters below '0' are out of range too.
  const uint32 n = static_cast<uint32>(static_cast<uint8>(uchead.id[3])) - '0';
  if (n >= kChipsPerKind) return Fail("the chip number is not 0 to 15");
  const uint32 length = uchead.info;
  VEKU_printf(chr ? " CHR ROM %d size: %d" : " PRG ROM %d size: %d", static_cast<int>(n),
              static_cast<int>(length));
  // Compared before anything is allocated: the length may be any 32-bit number.
  if (length > BytesLeft(fp)) {
    VEKU_printf("Read Error!\n");
    return Fail("cut short");
  }
  const uint32 slot = chr ? kChrSlot + n : n;
  // A repeated chip number replaces the earlier chip. The cartridge mapping still holds the old
  // pointer until the new chip is registered below, or until Refuse resets the mapping.
  VEKU_free(malloced[slot]);
  malloced[slot] = nullptr;
  const uint32 size = FixRomSize(length, chr ? kMinChrChip : kMinPrgChip);
  auto* chip = static_cast<uint8*>(VEKU_malloc(size));
  if (chip == nullptr) return Fail("no memory for the chip");
  // Stored before the read, so that FreeUNIF releases the chip if the read fails.
  malloced[slot] = chip;
  mallocedsizes[slot] = size;
  // Only the tail is filled: a PRG chip of 5000 bytes in a block of 8192 gets 3192 bytes of 0xFF.
  std::memset(chip + length, 0xFF, size - length);
  if (VEKU_fread(chip, 1, length, fp) != length) {
    VEKU_printf("Read Error!\n");
    return Fail("cut short");
  }
  VEKU_printf("\n");
  if (chr) {
    SetupCartCHRMapping(static_cast<int>(n), chip, size, 0);
  } else {
    SetupCartPRGMapping(static_cast<int>(n), chip, size, 0);
  }
  return true;
}

bool LoadPRG(VEKUFILE* fp) { return LoadChip(fp, false); }
bool LoadCHR(VEKUFILE* fp) { return LoadChip(fp, true); }

bool NAME(VEKUFILE* fp) {
  std::string name;
  // Runs to the zero byte or the end of the file, not by the declared length. Characters beyond
  // the 99 kept are still consumed, so the next chunk header is read from the right place.
  for (int t = ReadByte(fp); t > 0; t = ReadByte(fp)) {
    if (name.size() < kNameKept) name.push_back(static_cast<char>(t));
  }
  VEKU_printf(" Name: ");
  VEKU_printf("%s\n", name.c_str());
  // A name already present wins, be it from before the load or from an earlier NAME chunk. The
  // copy comes from malloc because RestoreGameRecord releases it with free.
  if (GameInfo && GameInfo->name == nullptr) {
    GameInfo->name = static_cast<char*>(std::malloc(name.size() + 1));
    if (GameInfo->name) std::memcpy(GameInfo->name, name.c_str(), name.size() + 1);
  }
  return true;
}

bool SetBoardName(VEKUFILE* fp) {
  // A name that runs past the end of the file is taken as far as it goes.
  const uint32 length = static_cast<uint32>(std::min<uint64>(uchead.info, BytesLeft(fp)));
  std::string text(length, '\0');
  const uint64 got = VEKU_fread(text.data(), 1, length, fp);
  text.resize(got);
  // Cuts the text at its first zero byte; without this the padding would stay in the string and
  // the comparison with the board table would fail.
  text.resize(std::strlen(text.c_str()));
  boardname = text;
  have_board_name = true;
  VEKU_printf(" Board name: %s\n", boardname.c_str());
  sboardname = boardname;
  // At most one prefix is removed: "NES-CNROM" is looked up as "CNROM", while boardname keeps the
  // full text.
  for (std::string_view prefix : {"NES-", "UNL-", "HVC-", "BTL-", "BMC-"}) {
    if (std::string_view(boardname).substr(0, 4) == prefix) {
      sboardname = boardname.substr(4);
      break;
    }
  }
  return true;
}

bool DINF(VEKUFILE* fp) {
  static constexpr const char* kMonths[12] = {"January",   "February", "March",    "April",
                                              "May",       "June",     "July",     "August",
                                              "September", "October",  "November", "December"};
  char dumper[kDumpTextSize];
  uint8 date[4];  // day, month, year (little-endian)
  char agent[kDumpTextSize];
  // The payload is taken as a fixed 204 bytes: 100 of text, 4 of date, 100 of text.
  if (VEKU_fread(dumper, 1, kDumpTextSize, fp) != kDumpTextSize ||
      VEKU_fread(date, 1, sizeof date, fp) != sizeof date ||
      VEKU_fread(agent, 1, kDumpTextSize, fp) != kDumpTextSize) {
    return Fail("cut short");
  }
  dumper[kDumpTextSize - 1] = '\0';
  agent[kDumpTextSize - 1] = '\0';
  const int day = date[0];
  const int month = date[1];
  // The bytes D1 07 in hexadecimal make 209 + 7 * 256 = 2001.
  const int year = date[2] | (date[3] << 8);
  VEKU_printf(" Dumped by: %s\n", dumper);
  VEKU_printf(" Dumped with: %s\n", agent);
  // Months count from 1; (month - 1) modulo 12, so that 0 reads as December.
  VEKU_printf(" Dumped on: %s %d, %d\n", kMonths[(month + 11) % 12], day, year);
  return true;
}

// Prefix matching lets the three-letter rows "PRG" and "CHR" take every chip number, the fourth
// character being left for LoadChip to decode. A handler reads its own payload and must leave the
// file at the next chunk header, since the loop does not reposition after it.
struct UnifChunkHandler {
  std::string_view id;  // matches chunks whose identifier begins with it
  bool (*handler)(VEKUFILE* fp);
};

constexpr UnifChunkHandler bfunc[] = {
    {"CTRL", CTRL},        {"TVCI", TVCI},         {"BATR", EnableBattery},
    {"MIRR", DoMirroring}, {"PRG", LoadPRG},       {"CHR", LoadCHR},
    {"NAME", NAME},        {"MAPR", SetBoardName}, {"DINF", DINF},
};

bool LoadUNIFChunks(VEKUFILE* fp) {
  for (;;) {
    const uint64 got = VEKU_fread(uchead.id, 1, sizeof uchead.id, fp);
    // Nothing left where a header would start is the normal end; one to three bytes, or a missing
    // length, is an error.
    if (got == 0) return true;
    if (got < sizeof uchead.id || !VEKU_read32le(&uchead.info, fp)) {
      VEKU_PrintError("UNIF image cut short inside a chunk header.");
      return false;
    }
    const UnifChunkHandler* row = std::find_if(
        std::begin(bfunc), std::end(bfunc),
        [](const UnifChunkHandler& h) { return ChunkId().substr(0, h.id.size()) == h.id; });
    if (row != std::end(bfunc)) {
      if (!row->handler(fp)) return false;
    } else {
      // Skipped by its length; one that runs past the end ends the chunks.
      const uint64 skip = std::min<uint64>(uchead.info, BytesLeft(fp));
      VEKU_fseek(fp, static_cast<int64>(skip), SEEK_CUR);
    }
  }
}

// Hashes PRG chips by number and then CHR chips, padding included, so the order of the chunks in
// the file does not change the digest. CHR RAM is not covered, as it is allocated later.
void HashImage() {
  md5_context md5;
  md5_starts(&md5);
  for (size_t i = 0; i < malloced.size(); ++i) {
    if (malloced[i]) md5_update(&md5, malloced[i], mallocedsizes[i]);
  }
  md5_finish(&md5, UNIFCart.imageMd5);
  std::string text = " ROM MD5:  0x";
  for (uint8 byte : UNIFCart.imageMd5) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", byte);
    text += hex;
  }
  VEKU_printf("%s\n", text.c_str());
  if (GameInfo) std::memcpy(GameInfo->md5, UNIFCart.imageMd5, sizeof GameInfo->md5);
}

const UnifBoardMapping* FindBoard() {
  for (const UnifBoardMapping* row = unif::bmap; row->name != nullptr; ++row) {
    if (sboardname == row->name) return row;
  }
  return nullptr;
}

// The smallest size wins if a row carries several of these flags, because they are tested in
// ascending order.
uint32 ChrRamSize(int flags) {
  if (flags & kUnifChrRam16K) return 16 * 1024;
  if (flags & kUnifChrRam32K) return 32 * 1024;
  if (flags & kUnifChrRam128K) return 128 * 1024;
  return 8 * 1024;
}

// The board's four-screen flag overrides the image's request. Only the four-screen case uses
// exntar, which is then also registered for save states.
void SetupMirroring(int flags) {
  if (flags & kUnifFourScreen) mirrortodo = kMirrorFourScreenRequest;
  if (mirrortodo < kMirrorFourScreenRequest) {
    SetupCartMirroring(mirrortodo, 1, nullptr);
  } else if (mirrortodo == kMirrorFourScreenRequest) {
    SetupCartMirroring(4, 1, exntar.data());
    AddExState(exntar.data(), kExtraNameTableSize, 0, "EXNR");
  } else {
    SetupCartMirroring(MI_H, 0, nullptr);
  }
}

// Whether the CHR RAM holds battery-backed data, which power-on must keep.
bool ChrRamIsBattery() {
  if (!UNIFCart.hasBattery) return false;
  // A save block counts when it starts anywhere inside the CHR RAM, not only at its beginning.
  for (uint8* block : UNIFCart.saveBlocks) {
    if (block != nullptr && block >= chr_ram && block < chr_ram + chr_ram_size) return true;
  }
  return false;
}

// Must run before the first chunk is handled, since CTRL, TVCI and NAME change the record while
// the chunks are still being read.
void RememberGameRecord() {
  before = {};
  before.pal = FSettings.pal;
  if (GameInfo == nullptr) return;
  before.input0 = GameInfo->input[0];
  before.input1 = GameInfo->input[1];
  before.videoSystem = GameInfo->videoSystem;
  std::memcpy(before.md5, GameInfo->md5, sizeof before.md5);
  before.name_was_set = GameInfo->name != nullptr;
}

void RestoreGameRecord() {
  FSettings.pal = before.pal;
  if (GameInfo == nullptr) return;
  GameInfo->input[0] = before.input0;
  GameInfo->input[1] = before.input1;
  GameInfo->videoSystem = before.videoSystem;
  std::memcpy(GameInfo->md5, before.md5, sizeof before.md5);
  // Only a name that this load allocated is freed; one that was there before belongs to someone
  // else.
  if (!before.name_was_set) {
    std::free(GameInfo->name);
    GameInfo->name = nullptr;
  }
}

int Refuse() {
  // FreeUNIF goes before ResetUNIF, which would otherwise drop the only pointers to the chips.
  FreeUNIF();
  ResetUNIF();
  ResetExState(nullptr, nullptr);
  ResetCartMapping();
  RestoreGameRecord();
  return 0;
}

}  // namespace

int UNIFLoad(const char* name, VEKUFILE* fp) {
  VEKU_fseek(fp, 0, SEEK_SET);
  if (VEKU_fread(unhead.id, 1, sizeof unhead.id, fp) != sizeof unhead.id ||
      std::memcmp(unhead.id, "UNIF", 4) != 0) {
    // Leaves before any shared state is touched, so a file of another format reaches the next
    // loader with nothing changed.
    return 0;
  }
  ResetCartMapping();
  ResetExState(nullptr, nullptr);
  ResetUNIF();
  RememberGameRecord();
  if (!VEKU_read32le(&unhead.info, fp)) {
    VEKU_PrintError("UNIF image cut short inside its header.");
    return Refuse();
  }
  VEKU_fseek(fp, kChunksStart, SEEK_SET);
  if (!LoadUNIFChunks(fp)) return Refuse();
  HashImage();
  if (malloced[0] == nullptr) {
    VEKU_PrintError("UNIF image has no PRG0 chunk.");
    return Refuse();
  }
  if (!have_board_name) {
    VEKU_PrintError("UNIF image names no board.");
    return Refuse();
  }
  const UnifBoardMapping* row = FindBoard();
  if (row == nullptr) {
    VEKU_PrintError("Board type not supported.");
    return Refuse();
  }
  // Only CHR0 is looked at. The RAM is registered as chip 0 before the board's init runs, so the
  // board finds its CHR mapping in place; CPROM, for one, gets 16 KiB.
  if (malloced[kChrSlot] == nullptr) {
    chr_ram_size = ChrRamSize(row->flags);
    chr_ram = static_cast<uint8*>(VEKU_malloc(chr_ram_size));  // zeroed
    if (chr_ram == nullptr) {
      VEKU_PrintError("No memory for the CHR RAM of the UNIF image.");
      return Refuse();
    }
    UNIFchrrama = chr_ram;
    SetupCartCHRMapping(0, chr_ram, chr_ram_size, 1);
    AddExState(chr_ram, chr_ram_size, 0, "CHRR");
  }
  SetupMirroring(row->flags);
  row->init(&UNIFCart);
  VEKU_AddMappingState();
  // Follows the board's init because nothing in this loader fills saveBlocks itself.
  VEKU_LoadGameSave(&UNIFCart);
  LoadedRomFName = name;
  // Set last, so a refused image never becomes the target of the game-interface commands.
  GameInterface = UNIFGI;
  return 1;
}

void UNIFGI(int h) {
  switch (h) {
    case GI_RESETM2:
      if (UNIFCart.resetFn) UNIFCart.resetFn();
      break;
    case GI_POWER:
      if (UNIFCart.powerFn) UNIFCart.powerFn();
      if (chr_ram && !ChrRamIsBattery()) {
        // Clears at most the first 8 KiB; with 32 KiB of CHR RAM the other 24 KiB keep their
        // contents over a power cycle.
        std::memset(chr_ram, 0, std::min(chr_ram_size, kChrRamClearedAtPower));
      }
      break;
    case GI_CLOSE:
      // The save is written first, while the board's memory and the CHR RAM that save blocks may
      // point into still exist; the board's own close comes next, and the chips go last.
      VEKU_SaveGameSave(&UNIFCart);
      if (UNIFCart.closeFn) UNIFCart.closeFn();
      FreeUNIF();
      ResetUNIF();
      break;
    case GI_RESETSAVE:
      VEKU_ClearGameSave(&UNIFCart);
      break;
    default:
      break;
  }
}
