// Runs one side of the restore test in a process of its own, since a process loads one game.
//
//   restore_runner record IMAGE DIR
//     plays a fixed script of inputs and keeps the state and RAM after every frame; then, from
//     several of those frames, runs other inputs, loads the kept state, plays the script on and
//     compares every byte; then the same script through the state cache, cold and warm, and
//     through the plain save and load. Leaves the script and the states in DIR for replay.
//   restore_runner replay IMAGE DIR FRAME
//     in a process that has run nothing, loads the state kept at FRAME, plays the script on and
//     compares with what record kept.
//
// DIR is also the base directory of the core's side files (battery RAM, the disk BIOS).
//
// Exits 0 when everything matched, 1 with a line on standard error at the first difference.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/files.h"
#include "emulator/emulator.h"
#include "support/machine_bytes.h"
#include "veku/state/state.h"
#include "veku/utils/side_files.h"

namespace {

using Bytes = std::vector<uint8>;

constexpr int kFrames = 240;
// How far the script is played on after a load.
constexpr int kRun = 25;
// Frames to restore from: the power-on state, the first frames, then every third one.
std::vector<int> Starts() {
  std::vector<int> starts = {0, 1, 2};
  for (int frame = 3; frame < kFrames; frame += 3) starts.push_back(frame);
  return starts;
}
// Inputs played between leaving a frame and coming back to it.
constexpr int kDetour = 7;

// The script: pseudo-random pads. A, held in about half the frames, brings sprite 0 into view.
Bytes Script() {
  Bytes inputs(kFrames);
  uint32 x = 12345;
  for (int i = 0; i < kFrames; i++) {
    x = x * 1103515245 + 12345;
    inputs[i] = static_cast<uint8>(x >> 16);
  }
  return inputs;
}

using test_support::Ram;
using test_support::State;

std::string FramePath(const std::string& dir, const char* what, int frame) {
  return dir + "/" + what + "-" + std::to_string(frame) + ".bin";
}

// Exits with the first difference between what a frame gave and what it gave the first time.
void Compare(const char* what, const Bytes& got, const Bytes& want, int start, int frame) {
  if (got == want) return;
  size_t i = 0;
  while (i < got.size() && i < want.size() && got[i] == want[i]) i++;
  std::fprintf(stderr,
               "%s after frame %d, played on from frame %d: %zu bytes where %zu were expected, "
               "first difference at byte %zu\n",
               what, frame, start, got.size(), want.size(), i);
  std::exit(1);
}

int Record(const std::string& dir) {
  const Bytes script = Script();
  std::vector<Bytes> states = {State()};
  std::vector<Bytes> rams = {Ram()};
  for (int i = 0; i < kFrames; i++) {
    Emulator::Step(script[i]);
    states.push_back(State());
    rams.push_back(Ram());
  }

  for (int start : Starts()) {
    Emulator::LoadUncompressed(&states[start]);
    for (int i = 0; i < kDetour; i++) {
      Emulator::Step(static_cast<uint8>(~script[(start + i) % kFrames]));
    }
    Emulator::LoadUncompressed(&states[start]);
    for (int frame = start; frame < kFrames && frame < start + kRun; frame++) {
      Emulator::Step(script[frame]);
      Compare("state", State(), states[frame + 1], start, frame + 1);
      Compare("RAM", Ram(), rams[frame + 1], start, frame + 1);
    }
  }

  // The cache must give what stepping gives, whether it steps without drawing (the first pass)
  // or loads.
  Emulator::ResetCache(kFrames * 2, 10);
  for (int pass = 0; pass < 2; pass++) {
    Emulator::LoadUncompressed(&states[0]);
    for (int frame = 0; frame < kFrames; frame++) {
      Emulator::CachingStep(script[frame]);
      Compare(pass == 0 ? "state (cache miss)" : "state (cache hit)", State(), states[frame + 1], 0,
              frame + 1);
      Compare(pass == 0 ? "RAM (cache miss)" : "RAM (cache hit)", Ram(), rams[frame + 1], 0,
              frame + 1);
    }
  }

  // The plain tag-walking save and load give the very bytes that the layout copies gave.
  VEKUSS_UsePlainPath(true);
  for (int start : Starts()) {
    Emulator::LoadUncompressed(&states[start]);
    Compare("state saved by the plain path", State(), states[start], start, start);
    for (int frame = start; frame < kFrames && frame < start + kRun; frame++) {
      Emulator::Step(script[frame]);
      Compare("state saved by the plain path", State(), states[frame + 1], start, frame + 1);
    }
  }
  VEKUSS_UsePlainPath(false);

  if (!Util::WriteFileBytes(dir + "/script.bin", script)) return 1;
  for (int frame = 0; frame <= kFrames; frame++) {
    if (!Util::WriteFileBytes(FramePath(dir, "state", frame), states[frame])) return 1;
  }
  return 0;
}

int Replay(const std::string& dir, int start) {
  const Bytes script = Util::ReadFileBytes(dir + "/script.bin");
  const Bytes state = Util::ReadFileBytes(FramePath(dir, "state", start));
  if (script.size() != kFrames || state.empty()) {
    std::fprintf(stderr, "Nothing recorded for frame %d in %s\n", start, dir.c_str());
    return 1;
  }
  Emulator::LoadUncompressed(&state);
  for (int frame = start; frame < kFrames && frame < start + kRun; frame++) {
    Emulator::Step(script[frame]);
    Compare("state in a fresh process", State(),
            Util::ReadFileBytes(FramePath(dir, "state", frame + 1)), start, frame + 1);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (argc < 4 || (mode == "replay" && argc < 5)) {
    std::fprintf(stderr, "Usage: %s record IMAGE DIR | replay IMAGE DIR FRAME\n", argv[0]);
    return 2;
  }
  // Side files, the disk system's BIOS among them, live in DIR.
  VEKUI_SetBaseDirectory(argv[3]);
  if (!Emulator::Initialize(argv[2])) return 2;
  if (mode == "record") return Record(argv[3]);
  if (mode == "replay") return Replay(argv[3], std::atoi(argv[4]));
  return 2;
}
