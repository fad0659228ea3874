/*
 * Puts the core's global state into a known condition for a test and reads that state back. Reset
 * comes first, since it initialises the core and supplies the record that GameInfo points to.
 * Entries parses the bytes that SaveState returns, and Tags and Find each take a fresh state and
 * search it that way.
 */
#include "support/cart_machine.h"

#include <gtest/gtest.h>

#include <memory>

#include "veku/cart/cart.h"
#include "veku/console/veku.h"
#include "veku/cpu/memory.h"
#include "veku/cpu/x6502.h"
#include "veku/loaders/file.h"
#include "veku/state/state.h"
#include "veku/utils/emufile.h"
#include "veku/utils/side_files.h"

namespace machine {

namespace {

constexpr uint8 kRegistryChunk = 16;

// Owns the object behind GameInfo; Reset replaces it and repoints GameInfo, so a pointer kept from
// before a Reset dangles.
std::unique_ptr<VEKUGI> record;

// Reads low byte first: 00 20 00 00 is 0x2000. The top byte is widened before its shift to keep it
// out of the sign bit of an int. The caller ensures that four bytes are there.
uint32 Read32(const std::vector<uint8>& s, size_t at) {
  return s[at] | (s[at + 1] << 8) | (s[at + 2] << 16) | (uint32{s[at + 3]} << 24);
}

}  // namespace

void Reset(const std::string& dir) {
  // Runs once per process and keeps its result, so a failed initialisation fails each later Reset
  // too.
  static const bool initialized = VEKUI_Initialize();
  ASSERT_TRUE(initialized);
  SetReadHandler(0, 0xFFFF, nullptr);
  SetWriteHandler(0, 0xFFFF, nullptr);
  ResetExState(nullptr, nullptr);
  record = std::make_unique<VEKUGI>();
  GameInfo = record.get();
  GameInfo->input[0] = GameInfo->input[1] = GameInfo->expansionInput = -1;
  GameInfo->videoSystem = GIV_USER;
  GameInterface = nullptr;
  GameStateRestore = nullptr;
  mirrorhard = 0;
  X.dataBus = 0;
  VEKUI_SetBaseDirectory(dir);
  GetFileBase("game.nes");
}

std::vector<uint8> SaveState() {
  std::vector<uint8> state;
  EXPECT_TRUE(VEKUSS_SaveRAW(&state));
  return state;
}

bool LoadState(std::vector<uint8> state) { return VEKUSS_LoadRAW(&state); }

std::vector<Entry> Entries(const std::vector<uint8>& state) {
  std::vector<Entry> entries;
  size_t at = 0;
  // A chunk is a type byte, a four-byte length and the data. Chunks of other types are stepped
  // over by their length.
  while (at + 5 <= state.size()) {
    const uint8 type = state[at];
    const uint32 length = Read32(state, at + 1);
    at += 5;
    if (type == kRegistryChunk) {
      for (size_t e = at; e + 8 <= at + length;) {
        const uint32 size = Read32(state, e + 4);
        std::string tag(reinterpret_cast<const char*>(&state[e]), 4);
        // Tags shorter than four characters end at their first zero byte; a full one has none and
        // keeps all four.
        tag.resize(tag.find('\0') == std::string::npos ? 4 : tag.find('\0'));
        entries.push_back({tag, e + 8, size});
        e += 8 + size;
      }
    }
    at += length;
  }
  return entries;
}

std::vector<std::string> Tags() {
  std::vector<std::string> tags;
  for (const Entry& e : Entries(SaveState())) tags.push_back(e.tag);
  return tags;
}

Entry Find(const std::string& tag) {
  for (const Entry& e : Entries(SaveState())) {
    if (e.tag == tag) return e;
  }
  return {tag, 0, 0};
}

VEKUFILE* OpenImage(const std::vector<uint8>& bytes) {
  auto* fp = new VEKUFILE;
  fp->stream = new EMUFILE_MEMORY(bytes.data(), static_cast<int32>(bytes.size()));
  fp->size = static_cast<int32>(bytes.size());
  return fp;
}

void CloseImage(VEKUFILE* fp) { VEKU_fclose(fp); }

void BeginCapture() {
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
}

Output EndCapture() {
  Output output;
  output.out = ::testing::internal::GetCapturedStdout();
  output.err = ::testing::internal::GetCapturedStderr();
  return output;
}

}  // namespace machine
