// A helper's request as it comes off the wire: the frame's length and body, parsed, looked up in
// the answer cache and answered by a player standing on the demo cartridge, as the helper does.
//
// The helper stops, by design, at a state the core rejects ("Couldn't restore from state"); the
// request's state bytes are laid over the player's own, and a state the core still rejects is
// replaced by the player's own. Input counts and iterations are capped so that one
// request stays quick: what a long one does, a short one does too.
//
// The player reads its files from the working directory, so the target moves into a folder of its
// own at the first input: give it the corpus folders as absolute paths.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "emulator/emulator.h"
#include "fuzz/harness.h"
#include "net/framing.h"
#include "net/request_cache.h"
#include "net/zerozuro.pb.h"
#include "support/demo_folder.h"
#include "veku/state/state.h"
#include "zestrel/zestrel.h"

namespace {

using fuzz::Bytes;

constexpr int kCacheSize = 4;
constexpr size_t kMaxInputs = 12;
constexpr int kMaxFutures = 3;
constexpr int kMaxIters = 3;

// A folder the player can start in: the cartridge, its movie, and small learner files.
void MakePlayerFolder() {
  namespace fs = std::filesystem;
  const std::string dir = fuzz::ScratchPath("player");
  fs::create_directories(dir);
  if (!test_support::CopyDemo(ZESTREL_DEMO_DIR, dir)) std::abort();
  const auto write = [&](const std::string& name, const std::string& text) {
    fuzz::WriteScratch("player/" + name, Bytes(text.begin(), text.end()));
  };
  write("demo.objectives", "1 0 1\n0.5 16 17 18\n2 255\n");
  write("demo.motifs", "1 0 0 0 0\n2 1 1 1 1\n0.5 128 128 2 2\n");
  if (chdir(dir.c_str()) != 0) std::abort();
}

struct Player {
  Player() {
    if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
    MakePlayerFolder();
    zestrel = std::make_unique<Zestrel>();
    Emulator::SaveUncompressed(&state);
  }
  std::unique_ptr<Zestrel> zestrel;
  Bytes state;  // the player's own, after the warm-up
  RequestCache cache{kCacheSize};
};

Player& ThePlayer() {
  static Player* const player = new Player;
  return *player;
}

// The request's state bytes laid over the player's own, so that a state of the right length
// comes out; the player's own in place of one the core rejects, at which the helper would stop.
void KeepLoadable(std::string* state, const Player& player) {
  Bytes bytes = player.state;
  std::copy_n(state->begin(), std::min(state->size(), bytes.size()), bytes.begin());
  Bytes check = bytes;
  if (!VEKUSS_LoadRAW(&check)) bytes = player.state;
  state->assign(bytes.begin(), bytes.end());
}

void Cap(std::string* inputs) { inputs->resize(std::min(inputs->size(), kMaxInputs)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Player& player = ThePlayer();
  if (size < 4) return 0;
  const uint32_t len = framing_internal::DecodeLength(data);
  if (len > kMaxFrameBody || len > size - 4) return 0;  // the read of the frame fails
  HelperRequest request;
  if (!request.ParseFromArray(data + 4, static_cast<int>(len))) return 0;

  if (request.has_zestrel()) {
    ZestrelRequest* score = request.mutable_zestrel();
    KeepLoadable(score->mutable_current_state(), player);
    Cap(score->mutable_next());
    while (score->futures_size() > kMaxFutures) score->mutable_futures()->RemoveLast();
    for (FutureProto& future : *score->mutable_futures()) Cap(future.mutable_inputs());
  }
  if (request.has_tryimprove()) {
    TryImproveRequest* improve = request.mutable_tryimprove();
    KeepLoadable(improve->mutable_start_state(), player);
    KeepLoadable(improve->mutable_end_state(), player);
    Cap(improve->mutable_improveme());
    improve->set_iters(std::min(improve->iters(), kMaxIters));
  }

  if (player.cache.Lookup(request) != nullptr) return 0;
  if (request.has_zestrel()) {
    ZestrelResponse response;
    player.zestrel->ScoreZestrel(request.zestrel(), &response);
    player.cache.Save(request, response);
    response.SerializeAsString();
  } else if (request.has_tryimprove()) {
    TryImproveResponse response;
    player.zestrel->DoTryImprove(request.tryimprove(), &response);
    player.cache.Save(request, response);
    response.SerializeAsString();
  }
  return 0;
}
