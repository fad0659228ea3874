// Runs a game frame by frame on both of the CPU's paths and compares them, in a process of its
// own, since a process loads one game.
//
//   cpu_twin_runner IMAGE FRAMES [MOVIE]
//
// Each frame starts from one state: the plain interpreter steps it, the state is loaded back and
// the fast one steps it with the same input; the two states and RAMs must be equal byte for byte,
// and the run goes on from the fast one's. The inputs come from MOVIE, or are pseudo-random pads.
// Before the fast frame the fast path first steps a state from some frames back, so that what it
// learnt there of a wait loop meets a state loaded in the middle of another pass.
//
// The image's folder is the base directory of the core's side files (battery RAM, the disk BIOS).
//
// Exits 0 when every frame matched, with a line saying whether the board has a cycle hook, and 1
// with a line on standard error at the first difference.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "emulator/emulator.h"
#include "emulator/simplefm2.h"
#include "veku/cpu/x6502.h"
#include "veku/utils/side_files.h"

namespace {

using Bytes = std::vector<uint8>;

Bytes Inputs(int frames, const char* movie) {
  Bytes inputs;
  if (movie != nullptr) inputs = SimpleFM2::ReadInputs(movie);
  uint32 x = 2024;
  while (static_cast<int>(inputs.size()) < frames) {
    x = x * 1103515245 + 12345;
    inputs.push_back(static_cast<uint8>(x >> 16));
  }
  inputs.resize(frames);
  return inputs;
}

// The state and the RAM after one frame on the chosen path.
Bytes StepOn(bool plain, uint8 input, Bytes* ram) {
  X6502_UsePlainPath(plain);
  Emulator::Step(input);
  Bytes state;
  Emulator::SaveUncompressed(&state);
  Emulator::GetMemory(ram);
  return state;
}

bool Same(const char* what, const Bytes& plain, const Bytes& fast, int frame) {
  if (plain == fast) return true;
  size_t i = 0;
  while (i < plain.size() && i < fast.size() && plain[i] == fast[i]) i++;
  std::fprintf(stderr, "%s after frame %d: the paths differ first at byte %zu of %zu\n", what,
               frame, i, plain.size());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: cpu_twin_runner IMAGE FRAMES [MOVIE]\n");
    return 2;
  }
  VEKUI_SetBaseDirectory(std::filesystem::path(argv[1]).parent_path().string());
  if (!Emulator::Initialize(argv[1])) return 1;
  const Bytes inputs = Inputs(std::atoi(argv[2]), argc > 3 ? argv[3] : nullptr);
  // The starts of the last kBack frames and of this one, by frame number modulo kBack + 1.
  constexpr size_t kBack = 5;
  std::vector<Bytes> starts(kBack + 1);
  Emulator::SaveUncompressed(&starts[0]);
  for (size_t frame = 0; frame < inputs.size(); ++frame) {
    const Bytes& start = starts[frame % (kBack + 1)];
    Bytes plain_ram, fast_ram;
    const Bytes plain = StepOn(true, inputs[frame], &plain_ram);
    Emulator::LoadUncompressed(&starts[frame < kBack ? 0 : (frame + 1) % (kBack + 1)]);
    StepOn(false, inputs[frame], &fast_ram);
    Emulator::LoadUncompressed(&start);
    Bytes fast = StepOn(false, inputs[frame], &fast_ram);
    if (!Same("state", plain, fast, frame) || !Same("RAM", plain_ram, fast_ram, frame)) return 1;
    starts[(frame + 1) % (kBack + 1)] = std::move(fast);
  }
  const bool cycle_hook = MapIRQHook != nullptr;
  Emulator::Shutdown();
  std::printf("%zu frames alike on both paths, %s the board's cycle hook\n", inputs.size(),
              cycle_hook ? "with" : "without");
  return 0;
}
