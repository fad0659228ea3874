/*
 * Defines the globals and functions the cartridge code links against, so it can run without the
 * rest of the console. Handler tables, the state registry and image files work in a reduced form,
 * while messages, line updates and video system changes are just recorded in the fakes variables
 * for tests to check. ResetConsole comes before a test; boards then register state and handlers,
 * and SaveState and LoadState go through whatever is registered at that moment.
 */
#include "veku/cart/neighbour_fakes.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "veku/cart/cart.h"
#include "veku/console/veku.h"
#include "veku/cpu/memory.h"
#include "veku/cpu/x6502.h"
#include "veku/loaders/file.h"
#include "veku/ppu/ppu.h"
#include "veku/state/state.h"

namespace fakes {

std::string printed;
std::string errors;
int line_updates = 0;
int genie_table_allocations = 0;
int vid_system = -1;
int vs_mirroring = -1;
std::string base_dir;
std::string file_base = "game";

namespace {

std::vector<SFORMAT> registry;
// Holds the bytes of each open image and the read position within them, keyed by the file pointer.
std::map<const VEKUFILE*, std::pair<std::vector<uint8>, size_t>> images;
VEKUGI* record = nullptr;

// A link row points to a nested table that ends at a null v, and it is followed recursively. For
// an indirect row, v is the address of a pointer, read at this moment, so the entry aims at the
// memory currently in use. Tags are cut to four characters.
void Expand(const SFORMAT& row, std::vector<Entry>* out) {
  if (row.s == STATE_SIZE_LINK) {
    for (const SFORMAT* r = static_cast<const SFORMAT*>(row.v); r->v; ++r) Expand(*r, out);
    return;
  }
  uint8* data = static_cast<uint8*>(row.v);
  if (row.s & STATE_FLAG_INDIRECT) data = *static_cast<uint8**>(row.v);
  out->push_back(
      {row.desc ? std::string(row.desc).substr(0, 4) : "", data, row.s & STATE_SIZE_MASK});
}

}  // namespace

std::vector<Entry> Entries() {
  std::vector<Entry> out;
  for (const SFORMAT& row : registry) Expand(row, &out);
  return out;
}

// The result points into a static list that the next call rebuilds, so copy what you need before
// searching again.
const Entry* FindEntry(const std::string& tag) {
  static std::vector<Entry> last;
  last = Entries();
  for (const Entry& e : last) {
    if (e.tag == tag) return &e;
  }
  return nullptr;
}

// Writes plain bytes without tags or sizes, so a load fits only while the same rows are registered
// in the same order.
std::vector<uint8> SaveState() {
  std::vector<uint8> out;
  for (const Entry& e : Entries()) out.insert(out.end(), e.data, e.data + e.size);
  return out;
}

void LoadState(const std::vector<uint8>& bytes) {
  size_t pos = 0;
  for (const Entry& e : Entries()) {
    // Stops at the first entry that does not fit whole; it and those after it keep their present
    // contents.
    if (pos + e.size > bytes.size()) break;
    std::memcpy(e.data, bytes.data() + pos, e.size);
    pos += e.size;
  }
  if (GameStateRestore) GameStateRestore(kStateVersion);
  // Runs after the board's hook, so that the recorded mapping has the last word over what the hook
  // mapped.
  VEKU_RestoreMapping();
}

// The bytes are copied, so the caller's vector may go away. The handle must be given to
// CloseImage, which drops the copy and deletes it.
VEKUFILE* OpenImage(const std::vector<uint8>& bytes) {
  auto* fp = new VEKUFILE;
  images[fp] = {bytes, 0};
  return fp;
}

void CloseImage(VEKUFILE* fp) {
  images.erase(fp);
  delete fp;
}

// The Game Genie should be closed beforehand: while RWWrap is set, the handler calls here change
// the shadow tables for $8000 and up. The allocation counter and the file names are kept.
void ResetConsole() {
  SetReadHandler(0, 0xFFFF, nullptr);
  SetWriteHandler(0, 0xFFFF, nullptr);
  registry.clear();
  // The previous game record dies here, so pointers taken from the old GameInfo must not be used
  // after a reset.
  delete record;
  record = new VEKUGI;
  GameInfo = record;
  GameInfo->input[0] = GameInfo->input[1] = GameInfo->expansionInput = -1;
  GameInfo->videoSystem = 2;
  GameInterface = nullptr;
  GameStateRestore = nullptr;
  printed.clear();
  errors.clear();
  line_updates = 0;
  vid_system = -1;
  vs_mirroring = -1;
  mirrorhard = 0;
  X.dataBus = 0;
}

}  // namespace fakes

// Console.
VEKUGI::VEKUGI() { std::memset(static_cast<void*>(this), 0, sizeof(*this)); }
VEKUGI::~VEKUGI() = default;
VEKUGI* GameInfo = nullptr;
void (*GameInterface)(int h) = nullptr;
void (*GameStateRestore)(int version) = nullptr;
namespace {
std::vector<uint8> game_mem_block(0x20000);
}
// Depends on the vector above being constructed first, which its place earlier in the same source
// file ensures.
uint8* GameMemBlock = game_mem_block.data();
VEKUS FSettings = {};
// Repeatable instead of random: offsets 0-3 get 0x00, 4-7 get 0xFF, and so on.
void VEKU_MemoryRand(uint8* ptr, uint32 size) {
  for (uint32 i = 0; i < size; ++i) ptr[i] = (i & 4) ? 0xFF : 0x00;
}
void VEKUI_SetVidSystem(int a) { fakes::vid_system = a; }
void VEKUD_Message(const char* text) { fakes::printed += text; }
void VEKUD_PrintError(const char* text) { fakes::errors += std::string(text) + "\n"; }
FILE* VEKUD_UTF8fopen(const char* fn, const char* mode) { return std::fopen(fn, mode); }

// Address space.
X6502 X = {};
readfunc ARead[0x10000];
writefunc BWrite[0x10000];
readfunc* AReadG = nullptr;
writefunc* BWriteG = nullptr;
int RWWrap = 0;
uint8 ANull(uint32 /*A*/) { return X.dataBus; }
void BNull(uint32 /*A*/, uint8 /*V*/) {}
// The end address is included, and a null function stands for open bus. While RWWrap is set, $8000
// and up goes to the shadow table at a - 0x8000, so $9000 is entry 0x1000, and the live table
// stays as it is.
void SetReadHandler(int32 start, int32 end, readfunc func) {
  for (int32 a = start; a <= end; ++a) {
    readfunc f = func ? func : ANull;
    if (RWWrap && a >= 0x8000) {
      AReadG[a - 0x8000] = f;
    } else {
      ARead[a] = f;
    }
  }
}
void SetWriteHandler(int32 start, int32 end, writefunc func) {
  for (int32 a = start; a <= end; ++a) {
    writefunc f = func ? func : BNull;
    if (RWWrap && a >= 0x8000) {
      BWriteG[a - 0x8000] = f;
    } else {
      BWrite[a] = f;
    }
  }
}
readfunc GetReadHandler(int32 a) { return RWWrap && a >= 0x8000 ? AReadG[a - 0x8000] : ARead[a]; }
writefunc GetWriteHandler(int32 a) {
  return RWWrap && a >= 0x8000 ? BWriteG[a - 0x8000] : BWrite[a];
}
// The new entries are uninitialised. Handlers for the whole of $8000-$FFFF must be set before
// FlushGenieRW copies them to the live tables.
bool AllocGenieRW() {
  AReadG = new readfunc[0x8000];
  BWriteG = new writefunc[0x8000];
  ++fakes::genie_table_allocations;
  RWWrap = 1;
  return true;
}
// Makes the shadow handlers live and ends the diversion. A second call finds RWWrap at 0 and
// returns.
void FlushGenieRW() {
  if (!RWWrap) return;
  for (int a = 0; a < 0x8000; ++a) {
    ARead[0x8000 + a] = AReadG[a];
    BWrite[0x8000 + a] = BWriteG[a];
  }
  delete[] AReadG;
  delete[] BWriteG;
  AReadG = nullptr;
  BWriteG = nullptr;
  RWWrap = 0;
}
uint8 X6502_DMR(uint32 A) {
  // The value stays on the bus, so an open-bus read that follows returns it.
  X.dataBus = ARead[A](A);
  return X.dataBus;
}
void X6502_DMW(uint32 A, uint8 V) { BWrite[A](A, V); }

// Picture unit.
uint8* vnapage[4] = {};
uint8 NTARAM[0x800] = {};
uint8 PPUNTARAM = 0;
uint8 PPUCHRRAM = 0;
void VEKUPPU_LineUpdate() { ++fakes::line_updates; }
void PPU_ResetHooks() {}

// State registry.
void AddExState(void* v, uint32 s, int type, const char* desc) {
  // A link row gets no extra flag, because Expand recognises it by comparing the whole size field
  // with STATE_SIZE_LINK.
  fakes::registry.push_back(
      {v, s | (type && s != STATE_SIZE_LINK ? STATE_FLAG_MULTIBYTE : 0), desc});
}
void ResetExState(void (*)(), void (*)()) { fakes::registry.clear(); }

// Image files.
VEKUFILE::~VEKUFILE() = default;
// Returns a count of bytes, not items: asking for one 16-byte item with 10 bytes left copies 10
// and returns 10. The reference to pos carries the position over to the next call.
uint64 VEKU_fread(void* ptr, size_t size, size_t nmemb, VEKUFILE* fp) {
  auto& [bytes, pos] = fakes::images.at(fp);
  const size_t n = std::min(size * nmemb, bytes.size() - pos);
  std::memcpy(ptr, bytes.data() + pos, n);
  pos += n;
  return n;
}

// Checksums: the CRC-32 is zlib's; the digest only has to be a function of the bytes.
struct md5_context {
  uint32 total[2];
  uint32 state[4];
  uint8 buffer[64];
};
void md5_starts(md5_context* ctx) { std::memset(ctx, 0, sizeof(*ctx)); }
// State carries on byte by byte, so splitting the input over several calls gives the same digest.
// The four words use different multipliers to keep them apart.
void md5_update(md5_context* ctx, const uint8* input, uint32 length) {
  for (uint32 i = 0; i < length; ++i) {
    for (int k = 0; k < 4; ++k) ctx->state[k] = (ctx->state[k] ^ input[i]) * (16777619u + 2 * k);
  }
}
void md5_finish(md5_context* ctx, uint8 digest[16]) { std::memcpy(digest, ctx->state, 16); }
uint32 CalcCRC32(uint32 crc, const uint8* buf, uint32 len) {
  return static_cast<uint32>(crc32(crc, buf, len));
}

// Side-file names.
std::string VEKU_MakeFName(int type, int /*id1*/, const char* cd1) {
  // With the default name and an extension of "sav", type 3 gives sav/game.sav below the base
  // directory.
  if (type == 3) return fakes::base_dir + "/sav/" + fakes::file_base + "." + cd1;
  if (type == 7) return fakes::base_dir + "/gg.rom";
  return "";
}

// VS UniSystem and cheats.
namespace {
uint8 vs_dip = 0;
}
// The row with a null v ends the table, as the loop in Expand requires.
SFORMAT VEKUVSUNI_STATEINFO[] = {{&vs_dip, 1, "vsdp"}, {nullptr, 0, nullptr}};
void VEKU_VSUniCheck(uint64 /*key*/, int32* /*mapper*/, uint8* mirroring) {
  // A negative setting leaves the caller's mirroring as it was.
  if (fakes::vs_mirroring >= 0) *mirroring = static_cast<uint8>(fakes::vs_mirroring);
}
void VEKU_CheatAddRAM(int /*pages*/, uint32 /*address*/, uint8* /*memory*/) {}
