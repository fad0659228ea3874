// The learner on a long run of the demo: its whole run against the replay it starts with, and
// its peak memory against the snapshots it must keep.
//
// The demo's play-through is repeated (the game goes on, dies and starts over) up to kFrames
// frames. The replay is timed in this process the way the learner replays, a RAM snapshot after
// every frame; the learner runs as its own process in a folder of its own.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "emulator/emulator.h"
#include "emulator/simplefm2.h"

namespace {

constexpr int kFrames = 20000;
constexpr size_t kRamSize = 2048;

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

std::vector<uint8> LongMovie() {
  const std::vector<uint8> play = SimpleFM2::ReadInputs(ZESTREL_DEMO_DIR "/scripted.fm2");
  std::vector<uint8> movie;
  while (!play.empty() && movie.size() < kFrames) {
    movie.insert(movie.end(), play.begin(), play.end());
  }
  movie.resize(kFrames);
  return movie;
}

// A folder with the cartridge, the long movie and the configuration.
std::string MakeFolder(const std::vector<uint8>& movie) {
  std::string folder = (std::filesystem::temp_directory_path() / "learner_bench.XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) return "";
  std::filesystem::copy_file(ZESTREL_DEMO_DIR "/demo.nes", folder + "/demo.nes");
  std::ofstream(folder + "/config.txt") << "game demo\nmovie long.fm2\n";
  SimpleFM2::WriteInputs(folder + "/long.fm2", "demo", "base64:", movie);
  return folder;
}

// Seconds of the replay: every frame stepped and its RAM kept.
double Replay(const std::vector<uint8>& movie, const std::vector<uint8>& power_on) {
  Emulator::LoadUncompressed(&power_on);
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::vector<uint8>> memories;
  memories.reserve(movie.size() + 1);
  memories.emplace_back();
  Emulator::GetMemory(&memories.back());
  for (uint8 input : movie) {
    Emulator::Step(input);
    memories.emplace_back();
    Emulator::GetMemory(&memories.back());
  }
  benchmark::DoNotOptimize(memories.data());
  return Seconds(std::chrono::steady_clock::now() - start);
}

// Runs the learner in the folder; its seconds and peak memory in bytes, or a negative time.
double RunLearner(const std::string& folder, double* peak_bytes) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(folder.c_str()) != 0 || !std::freopen("/dev/null", "w", stdout)) _exit(127);
    execl(ZESTREL_PELODRIN, ZESTREL_PELODRIN, static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    return -1;
  }
  *peak_bytes = usage.ru_maxrss * 1024.0;
  return Seconds(std::chrono::steady_clock::now() - start);
}

void BM_LearnerOnALongRun(benchmark::State& state) {
  static const std::vector<uint8> movie = LongMovie();
  static const bool loaded = Emulator::Initialize(ZESTREL_DEMO_DIR "/demo.nes");
  if (!loaded || movie.empty()) {
    state.SkipWithError("the demo cartridge or its movie is missing");
    return;
  }
  static const std::vector<uint8> power_on = [] {
    std::vector<uint8> state;
    Emulator::SaveUncompressed(&state);
    return state;
  }();
  const std::string folder = MakeFolder(movie);
  const double snapshots = (movie.size() + 1.0) * kRamSize;
  double replay = 0;
  double learner = 0;
  double peak = 0;
  for (auto _ : state) {
    replay = Replay(movie, power_on);
    learner = RunLearner(folder, &peak);
    if (learner < 0) {
      state.SkipWithError("the learner failed");
      break;
    }
    state.SetIterationTime(learner);
  }
  std::filesystem::remove_all(folder);
  constexpr double kMB = 1024 * 1024;
  state.counters["frames"] = static_cast<double>(movie.size());
  state.counters["replay_s"] = replay;
  state.counters["learner_s"] = learner;
  // Allowed: three times the replay.
  state.counters["time_ratio"] = learner / replay;
  state.counters["peak_MB"] = peak / kMB;
  // Allowed: twice the snapshots plus 64 MB.
  state.counters["limit_MB"] = (2 * snapshots) / kMB + 64;
}
BENCHMARK(BM_LearnerOnALongRun)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
