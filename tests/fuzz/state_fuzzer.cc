// A valid state with the fuzzer's bytes laid over it, loaded, then a few frames.
//
// The first byte chooses the game among every board of the tables, a disk and a music image; the
// game runs a few frames and its state is saved. The next byte may cut the state short or lengthen
// it. The rest is a list of patches, each a 3-byte offset into the state (taken modulo its length),
// a count and that many bytes, laid over the saved state before it is loaded.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "fuzz/harness.h"
#include "veku/state/state.h"

namespace {

using fuzz::Bytes;

constexpr int kWarmUpFrames = 4;
constexpr int kFrames = 3;

struct Loaded {
  size_t game = SIZE_MAX;
  Bytes state;
};
Loaded loaded;

// Makes the chosen game the open one, standing at its saved state.
bool Prepare(size_t game) {
  if (loaded.game != game) {
    const fuzz::Game& g = fuzz::Games()[game];
    loaded = {};
    if (!fuzz::LoadGame(fuzz::WriteScratch("game." + g.extension, g.image))) return false;
    fuzz::RunFrames(kWarmUpFrames);
    if (!VEKUSS_SaveRAW(&loaded.state)) return false;
    loaded.game = game;
  }
  // Every input starts from the same machine, so that a finding replays alone.
  Bytes state = loaded.state;
  return VEKUSS_LoadRAW(&state);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::StartCore();
  if (size < 2) return 0;
  const size_t game = data[0] % fuzz::Games().size();
  if (!Prepare(game)) std::abort();  // the game's own state must load
  Bytes state = loaded.state;
  const uint8 length = data[1];
  if (length & 0x80) {
    state.resize(state.size() * (length & 0x7F) / 128);
  } else if (length & 0x40) {
    state.resize(state.size() + (length & 0x3F), 0);
  }
  for (size_t at = 2; at + 4 <= size && !state.empty();) {
    const size_t offset = (data[at] << 16 | data[at + 1] << 8 | data[at + 2]) % state.size();
    const size_t count = data[at + 3];
    at += 4;
    for (size_t i = 0; i < count && at < size && offset + i < state.size(); ++i, ++at) {
      state[offset + i] = data[at];
    }
  }
  VEKUSS_LoadRAW(&state);
  fuzz::RunFrames(kFrames, static_cast<uint8>(size));
  return 0;
}
