// A game's cheat file: read after the demo cartridge loads, a few frames with the cheats in force,
// a search over RAM, then written back as the game closes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/harness.h"
#include "veku/cheats/cheat.h"
#include "veku/console/veku.h"

namespace {

constexpr int kFrames = 2;

int Keep(uint32 /*address*/, uint8 /*original*/, uint8 /*current*/, void* /*data*/) { return 1; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::StartCore();
  static const bool loaded = fuzz::LoadGame(ZESTREL_DEMO_NES);
  if (!loaded) std::abort();
  std::FILE* in = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (in == nullptr) return 0;  // fmemopen refuses an empty buffer
  VEKU_LoadGameCheats(in);
  std::fclose(in);
  VEKUI_CheatSearchBegin();
  fuzz::RunFrames(kFrames, size > 0 ? data[0] : 0);
  VEKU_ApplyPeriodicCheats();
  VEKUI_CheatSearchEnd(size % 9, size > 1 ? data[1] : 0, size > 2 ? data[2] : 0);
  VEKUI_CheatSearchGet(Keep, nullptr);
  std::FILE* out = std::fopen("/dev/null", "wb");
  VEKU_FlushGameCheats(out, 0);
  std::fclose(out);
  // Each input starts from a fresh power-on.
  PowerNES();
  return 0;
}
