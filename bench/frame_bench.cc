// What a frame costs: the player's and the learner's work over the demo's play-through, row by
// row, timed with Google Benchmark; or one row counted in host instructions under callgrind.
//
//   frame_bench [--quick] [benchmark flags]        the demo's rows
//   frame_bench --image=busy [...]                 the cached step on a cartridge that never
//                                                  waits and whose board counts CPU cycles
//   frame_bench --count=ROW[,ROW...] [--image=busy] [--quick]
//                                                  the rows once each, for callgrind
//
// Each row runs over the whole play-through and only its measured part is timed and, under
// callgrind, collected: a Meter brackets that part. In count mode the program is meant to run as
// `valgrind --tool=callgrind --collect-atstart=no`; after each row it dumps callgrind's counts
// under the row's name and prints "count: ROW OPERATIONS", so that a script divides the one by
// the other. --quick keeps to the first frames and small requests, for a smoke test; its
// figures mean nothing.
//
// Before any row it prints the state signature: a hash of the whole machine state after every
// frame of the play-through, stepped from power-on. A speed-up that changes behaviour changes
// it. The cached-step row checks that its states give the same hash.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>
#include <valgrind/callgrind.h>

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/arcfour.h"
#include "base/city.h"
#include "busy_image.h"
#include "emulator/emulator.h"
#include "emulator/simplefm2.h"
#include "net/bytes_field.h"
#include "net/zerozuro.pb.h"
#include "objectives/weighted_objectives.h"
#include "support/demo_folder.h"
#include "zestrel/tuning.h"
#include "zestrel/zestrel.h"

namespace {

using State = std::vector<uint8>;
using Clock = std::chrono::steady_clock;

// --quick: frames of the play-through, and the futures of a request with their length.
constexpr size_t kQuickFrames = 120;
constexpr int kQuickFutures = 3;
constexpr int kQuickFutureLength = 20;

// The cached-step row's cache is the player's divided by this, so that its share of evictions
// per step is the player's within the play-through, which fills less than the player's cache.
constexpr uint64 kMissCacheScale = 10;

// Frames a request starts apart along the play-through, so that each one is fresh.
constexpr size_t kRequestStride = 523;

// Takes the time and, under callgrind, the instructions of the measured part of a row.
class Meter {
 public:
  void Start() {
    start_ = Clock::now();
    CALLGRIND_TOGGLE_COLLECT;
  }
  void Stop() {
    CALLGRIND_TOGGLE_COLLECT;
    elapsed_ += Clock::now() - start_;
  }
  double Seconds() const { return std::chrono::duration<double>(elapsed_).count(); }

 private:
  Clock::time_point start_;
  Clock::duration elapsed_{};
};

// What the rows work on, set up once before any of them.
struct Bench {
  bool busy = false;  // the busy cartridge rather than the demo
  bool quick = false;
  std::string folder;  // scratch: the cartridge, the movie, the learner's output
  std::vector<uint8> inputs;
  State power_on;
  // The state after each frame of the play-through, and their signature.
  std::vector<State> states;
  uint64 signature = 0;
  // The demo's only.
  std::unique_ptr<WeightedObjectives> objectives;
  std::unique_ptr<Zestrel> player;
};
Bench bench_data;

// The outcome of one pass of a row: how many operations it measured, or why it failed.
struct Pass {
  uint64 operations = 0;
  // For a request: the frames it stepped.
  uint64 frames = 0;
  std::string error;
};

Pass Done(uint64 operations) { return Pass{.operations = operations, .frames = 0, .error = ""}; }
Pass Failed(const char* why) { return Pass{.operations = 0, .frames = 0, .error = why}; }

struct Row {
  const char* name;
  bool demo_only;
  bool needs_states;
  Pass (*run)(Meter*);
};

uint64 Chain(uint64 signature, const State& state) {
  return CityHash64WithSeed(reinterpret_cast<const char*>(state.data()), state.size(), signature);
}

uint64 StartSignature(const State& power_on) {
  return CityHash64(reinterpret_cast<const char*>(power_on.data()), power_on.size());
}

// The cache prints when it is reset; the rows reset it between passes.
void QuietResetCache(uint64 limit, uint64 slack) {
  std::fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  std::FILE* null = std::fopen("/dev/null", "w");
  if (null != nullptr) dup2(fileno(null), STDOUT_FILENO);
  Emulator::ResetCache(limit, slack);
  std::fflush(stdout);
  if (saved >= 0) {
    dup2(saved, STDOUT_FILENO);
    close(saved);
  }
  if (null != nullptr) std::fclose(null);
}

// The rows.

// Every frame a miss, with the step, the two saves, the hash, the insert and the evictions.
Pass CachingStepMiss(Meter* meter) {
  const Bench& b = bench_data;
  QuietResetCache(tuning::kStateCacheLimit / kMissCacheScale,
                  tuning::kStateCacheSlack / kMissCacheScale);
  Emulator::LoadUncompressed(&b.power_on);
  uint64 signature = StartSignature(b.power_on);
  State state;
  for (uint8 input : b.inputs) {
    meter->Start();
    Emulator::CachingStep(input);
    meter->Stop();
    state.clear();
    Emulator::SaveUncompressed(&state);
    signature = Chain(signature, state);
  }
  if (signature != b.signature) return Failed("the cached steps left other states than Step");
  return Done(b.inputs.size());
}

// Every frame a hit: the save, the hash and the lookup, and the load of the result.
Pass CachingStepHit(Meter* meter) {
  const Bench& b = bench_data;
  QuietResetCache(tuning::kStateCacheLimit, tuning::kStateCacheSlack);
  Emulator::LoadUncompressed(&b.power_on);
  for (uint8 input : b.inputs) Emulator::CachingStep(input);
  Emulator::LoadUncompressed(&b.power_on);
  for (uint8 input : b.inputs) {
    meter->Start();
    Emulator::CachingStep(input);
    meter->Stop();
  }
  return Done(b.inputs.size());
}

Pass StepDrawn(Meter* meter) {
  const Bench& b = bench_data;
  Emulator::LoadUncompressed(&b.power_on);
  for (uint8 input : b.inputs) {
    meter->Start();
    Emulator::Step(input);
    meter->Stop();
  }
  return Done(b.inputs.size());
}

// A frame's scoring as a helper does it: the RAM after the frame against the RAM before.
Pass MemoryAndEvaluate(Meter* meter) {
  const Bench& b = bench_data;
  Emulator::LoadUncompressed(&b.power_on);
  std::vector<uint8> prev;
  Emulator::GetMemory(&prev);
  std::vector<uint8> cur;
  double sum = 0;
  for (const State& state : b.states) {
    Emulator::LoadUncompressed(&state);
    meter->Start();
    Emulator::GetMemory(&cur);
    sum += b.objectives->Evaluate(prev, cur);
    meter->Stop();
    prev.swap(cur);
  }
  benchmark::DoNotOptimize(sum);
  return Done(b.states.size());
}

Pass SaveState(Meter* meter) {
  const Bench& b = bench_data;
  State out;
  for (const State& state : b.states) {
    Emulator::LoadUncompressed(&state);
    meter->Start();
    out.clear();
    Emulator::SaveUncompressed(&out);
    meter->Stop();
  }
  benchmark::DoNotOptimize(out.data());
  return Done(b.states.size());
}

Pass LoadState(Meter* meter) {
  const Bench& b = bench_data;
  for (const State& state : b.states) {
    meter->Start();
    Emulator::LoadUncompressed(&state);
    meter->Stop();
  }
  return Done(b.states.size());
}

// A request as the master makes them: a candidate of the usual length from a state along the
// play-through, and the usual number of futures of the usual lengths. Their inputs are stretches
// of the play-through; each request (by its number) starts somewhere else, so that it is fresh.
ZestrelRequest MakeRequest(uint64 number, uint64* frames) {
  const Bench& b = bench_data;
  const size_t n = b.inputs.size();
  ArcFour rc("request " + std::to_string(number));
  const size_t start = (number * kRequestStride) % n;
  auto stretch = [&](size_t length) {
    const size_t from = RandomUint32(&rc) % n;
    std::vector<uint8> inputs(length);
    for (size_t i = 0; i < length; i++) inputs[i] = b.inputs[(from + i) % n];
    return inputs;
  };
  ZestrelRequest request;
  request.set_current_state(AsField(start == 0 ? b.power_on : b.states[start - 1]));
  request.set_next(AsField(stretch(tuning::kNextLength)));
  const int futures = b.quick ? kQuickFutures : tuning::kNumFutures;
  uint64 future_frames = 0;
  for (int f = 0; f < futures; f++) {
    const size_t length =
        b.quick ? kQuickFutureLength
                : tuning::kMinFutureLength +
                      static_cast<size_t>(RandomFraction(&rc) * tuning::kFutureLengthSpan);
    request.add_futures()->set_inputs(AsField(stretch(length)));
    future_frames += length;
  }
  // The helper adds one more future of the average length.
  *frames = tuning::kNextLength + future_frames + future_frames / futures;
  return request;
}

// A whole scoring request (some 17,000 frames), answered as a helper answers it, without the
// socket.
Pass ScoringRequest(Meter* meter) {
  static uint64 next_number = 0;
  // The cache then holds only the steps of earlier requests, as a helper's does.
  if (next_number == 0) QuietResetCache(tuning::kStateCacheLimit, tuning::kStateCacheSlack);
  uint64 frames = 0;
  const ZestrelRequest request = MakeRequest(next_number++, &frames);
  ZestrelResponse response;
  meter->Start();
  bench_data.player->ScoreZestrel(request, &response);
  meter->Stop();
  benchmark::DoNotOptimize(response.futures_score());
  Pass pass = Done(1);
  pass.frames = frames;
  return pass;
}

// Runs the program in the folder with its output in a log there; false when it fails.
bool RunInFolder(const char* program, const std::string& folder, const std::string& log) {
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(folder.c_str()) != 0 || !std::freopen(log.c_str(), "w", stdout) ||
        !std::freopen(log.c_str(), "a", stderr)) {
      _exit(127);
    }
    execl(program, program, static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

// The learner on the demo's play-through, in the scratch folder.
Pass Learner(Meter* meter) {
  meter->Start();
  const bool ok = RunInFolder(ZESTREL_PELODRIN, bench_data.folder, "pelodrin.log");
  meter->Stop();
  if (!ok) return Failed("the learner failed");
  return Done(1);
}

const Row kRows[] = {
    {"caching_step_miss", false, false, CachingStepMiss},
    {"caching_step_hit", true, false, CachingStepHit},
    {"step", true, false, StepDrawn},
    {"memory_and_evaluate", true, true, MemoryAndEvaluate},
    {"save", true, true, SaveState},
    {"load", true, true, LoadState},
    {"scoring_request", true, true, ScoringRequest},
    {"learner", true, false, Learner},
};

// Set-up.

// The state of a console that has just loaded the image, from a process of its own: the player
// loads the game itself, and a process loads only one game.
bool PowerOnState(const std::string& image, State* out) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    State state;
    if (!Emulator::Initialize(image)) _exit(1);
    Emulator::SaveUncompressed(&state);
    size_t done = 0;
    while (done < state.size()) {
      const ssize_t n = write(fds[1], state.data() + done, state.size() - done);
      if (n <= 0) _exit(1);
      done += n;
    }
    _exit(0);
  }
  close(fds[1]);
  out->clear();
  uint8 buffer[1 << 16];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) {
    out->insert(out->end(), buffer, buffer + n);
  }
  close(fds[0]);
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0 && !out->empty();
}

bool MakeFolder(std::string* folder) {
  std::string pattern = (std::filesystem::temp_directory_path() / "frame_bench.XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return false;
  *folder = pattern;
  return true;
}

// The demo in the scratch folder: the cartridge, its movie, what the learner makes of them and
// the player on them. The player loads the game and replays its warm-up.
bool SetUpDemo(Bench* b) {
  namespace fs = std::filesystem;
  if (!test_support::CopyDemo(ZESTREL_DEMO_DIR, b->folder)) return false;
  if (!PowerOnState(b->folder + "/demo.nes", &b->power_on)) return false;
  if (!RunInFolder(ZESTREL_PELODRIN, b->folder, "pelodrin.log")) return false;
  const fs::path here = fs::current_path();
  fs::current_path(b->folder);
  b->player = std::make_unique<Zestrel>();
  fs::current_path(here);
  b->objectives = WeightedObjectives::LoadFromFile(b->folder + "/demo.objectives");
  b->inputs = SimpleFM2::ReadInputs(b->folder + "/scripted.fm2");
  return b->objectives != nullptr && b->objectives->Size() > 0;
}

bool SetUpBusy(Bench* b) {
  const std::vector<uint8> image = bench::BusyImage();
  const std::string path = b->folder + "/busy.nes";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(image.data(), 1, image.size(), file) == image.size();
  if (std::fclose(file) != 0 || !written || !Emulator::Initialize(path)) return false;
  Emulator::SaveUncompressed(&b->power_on);
  // A frame must see the board's interrupts and the main loop, or the row measures nothing of
  // what it is for.
  Emulator::Step(0);
  std::vector<uint8> ram;
  Emulator::GetMemory(&ram);
  if (ram[bench::kBusyLoopPasses] == 0 || ram[bench::kBusyInterrupts] < 2) {
    std::fprintf(stderr, "frame_bench: the busy cartridge does not run as it should\n");
    return false;
  }
  // The program reads the controller, so the demo's inputs serve.
  b->inputs = SimpleFM2::ReadInputs(ZESTREL_DEMO_DIR "/scripted.fm2");
  QuietResetCache(tuning::kStateCacheLimit, tuning::kStateCacheSlack);
  return true;
}

// The play-through stepped from power-on, every state kept when `keep`, and its signature.
void SignPlayThrough(Bench* b, bool keep) {
  Emulator::LoadUncompressed(&b->power_on);
  b->signature = StartSignature(b->power_on);
  b->states.clear();
  if (keep) b->states.reserve(b->inputs.size());
  State state;
  for (uint8 input : b->inputs) {
    Emulator::Step(input);
    state.clear();
    Emulator::SaveUncompressed(&state);
    b->signature = Chain(b->signature, state);
    if (keep) b->states.push_back(state);
  }
}

void PrintSignature(const Bench& b) {
  std::printf("state signature: %016" PRIx64 " over %zu frames of %s\n", b.signature,
              b.inputs.size(), b.busy ? "the busy cartridge" : "the demo");
  std::printf("state length: %zu bytes\n", b.power_on.size());
  std::fflush(stdout);
}

// Google Benchmark's side: one iteration is one pass of the row, timed by its meter.
void RunTimed(benchmark::State& state, const Row* row) {
  uint64 operations = 0;
  uint64 frames = 0;
  double seconds = 0;
  for (auto _ : state) {
    Meter meter;
    const Pass pass = row->run(&meter);
    if (!pass.error.empty()) {
      state.SkipWithError(pass.error.c_str());
      break;
    }
    state.SetIterationTime(meter.Seconds());
    operations += pass.operations;
    frames += pass.frames;
    seconds += meter.Seconds();
  }
  if (operations == 0) return;
  state.counters["us_per_op"] = seconds * 1e6 / operations;
  state.counters["ops_per_s"] = operations / seconds;
  if (frames > 0) state.counters["frames_per_s"] = frames / seconds;
}

// Count mode: each row once, its counts dumped under its name.
int Count(const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    const Row* row = nullptr;
    for (const Row& r : kRows) {
      if (name == r.name && (!bench_data.busy || !r.demo_only)) row = &r;
    }
    if (row == nullptr) {
      std::fprintf(stderr, "frame_bench: no row %s here\n", name.c_str());
      return 2;
    }
    Meter meter;
    const Pass pass = row->run(&meter);
    const std::string dump = "row " + name;
    CALLGRIND_DUMP_STATS_AT(dump.c_str());
    if (!pass.error.empty()) {
      std::fprintf(stderr, "frame_bench: %s: %s\n", name.c_str(), pass.error.c_str());
      return 1;
    }
    std::printf("count: %s %" PRIu64 " %" PRIu64 "\n", name.c_str(), pass.operations, pass.frames);
  }
  return 0;
}

std::vector<std::string> Split(std::string_view list) {
  std::vector<std::string> parts;
  while (!list.empty()) {
    const size_t comma = list.find(',');
    parts.emplace_back(list.substr(0, comma));
    list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
  }
  return parts;
}

}  // namespace

int main(int argc, char** argv) {
  Bench& b = bench_data;
  std::vector<std::string> count;
  bool counting = false;
  // Our own flags; the rest are Google Benchmark's.
  std::vector<char*> rest = {argv[0]};
  for (int i = 1; i < argc; i++) {
    const std::string_view arg = argv[i];
    if (arg == "--quick") {
      b.quick = true;
    } else if (arg == "--image=busy") {
      b.busy = true;
    } else if (arg == "--image=demo") {
      b.busy = false;
    } else if (arg.starts_with("--count=")) {
      counting = true;
      count = Split(arg.substr(8));
    } else {
      rest.push_back(argv[i]);
    }
  }
  int rest_argc = static_cast<int>(rest.size());
  benchmark::Initialize(&rest_argc, rest.data());
  if (benchmark::ReportUnrecognizedArguments(rest_argc, rest.data())) return 2;

  bool needs_states = !counting;
  for (const std::string& name : count) {
    for (const Row& row : kRows) needs_states |= name == row.name && row.needs_states;
  }
  if (!MakeFolder(&b.folder) || !(b.busy ? SetUpBusy(&b) : SetUpDemo(&b)) || b.inputs.empty()) {
    std::fprintf(stderr, "frame_bench: cannot set up %s\n",
                 b.busy ? "the busy cartridge" : "the demo");
    return 1;
  }
  if (b.quick && b.inputs.size() > kQuickFrames) b.inputs.resize(kQuickFrames);
  SignPlayThrough(&b, needs_states && !b.busy);
  PrintSignature(b);

  int status = 0;
  if (counting) {
    status = Count(count);
  } else {
    for (const Row& row : kRows) {
      if (b.busy && row.demo_only) continue;
      const std::string name = b.busy ? std::string(row.name) + "/busy" : row.name;
      benchmark::RegisterBenchmark(name.c_str(), RunTimed, &row)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
  }
  std::error_code ignored;
  std::filesystem::remove_all(b.folder, ignored);
  return status;
}
