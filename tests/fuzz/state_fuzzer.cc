// A valid state with the fuzzer's bytes laid over it, loaded, then a few frames.
//
// The first byte chooses the game among every board of the tables, a disk and a music image; the
// game runs a few frames and its state is saved. The second byte chooses the form and the length:
// bit 5 takes the state file (bit 4 compressed, else stored) in place of the raw stream; bit 7 cuts
// it to (bits 0-3) / 16 of its length, else bit 6 lengthens it by bits 0-3 bytes. The rest is a
// list of patches, each a 3-byte offset (taken modulo the length), a count and that many bytes,
// laid over the saved bytes before they are loaded.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "fuzz/harness.h"
#include "veku/state/state.h"
#include "veku/state/state_file.h"
#include "veku/utils/emufile.h"

namespace {

using fuzz::Bytes;

constexpr int kWarmUpFrames = 4;
constexpr int kFrames = 3;

constexpr uint8 kCut = 0x80;
constexpr uint8 kLengthen = 0x40;
constexpr uint8 kFileForm = 0x20;
constexpr uint8 kCompressed = 0x10;
constexpr uint8 kAmount = 0x0F;

struct Loaded {
  size_t game = SIZE_MAX;
  Bytes state;
  Bytes stored_file;
  Bytes compressed_file;
};

Bytes FileForm(int level) {
  Bytes bytes;
  EMUFILE_MEMORY out(&bytes);
  if (!VEKUSS_SaveMS(&out, level)) std::abort();
  return bytes;
}
Loaded loaded;

// Makes the chosen game the open one, standing at its saved state.
bool Prepare(size_t game) {
  if (loaded.game != game) {
    const fuzz::Game& g = fuzz::Games()[game];
    loaded = {};
    if (!fuzz::LoadGame(fuzz::WriteScratch("game." + g.extension, g.image))) return false;
    fuzz::RunFrames(kWarmUpFrames);
    if (!VEKUSS_SaveRAW(&loaded.state)) return false;
    loaded.stored_file = FileForm(0);
    loaded.compressed_file = FileForm(-1);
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
  const uint8 form = data[1];
  Bytes state = !(form & kFileForm)    ? loaded.state
                : (form & kCompressed) ? loaded.compressed_file
                                       : loaded.stored_file;
  if (form & kCut) {
    state.resize(state.size() * (form & kAmount) / 16);
  } else if (form & kLengthen) {
    state.resize(state.size() + (form & kAmount), 0);
  }
  for (size_t at = 2; at + 4 <= size && !state.empty();) {
    const size_t offset = (data[at] << 16 | data[at + 1] << 8 | data[at + 2]) % state.size();
    const size_t count = data[at + 3];
    at += 4;
    for (size_t i = 0; i < count && at < size && offset + i < state.size(); ++i, ++at) {
      state[offset + i] = data[at];
    }
  }
  if (form & kFileForm) {
    EMUFILE_MEMORY in(&state);
    VEKUSS_LoadFP(&in, SSLOADPARAM_BACKUP);
  } else {
    VEKUSS_LoadRAW(&state);
  }
  fuzz::RunFrames(kFrames, static_cast<uint8>(size));
  return 0;
}
