// pelodrin, the learner: replays a person's movie of a game, keeps the console's RAM before the
// first frame and after every frame, finds orderings of RAM bytes that never go down over the
// run (or over parts of it), weights them, cuts the movie into motifs and writes what the player
// needs. It reads config.txt in the working directory ("game": the cartridge's base name, also
// the base of every output; "movie": the movie's path) and takes no arguments.
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/check.h"
#include "base/files.h"
#include "base/process_entry.h"
#include "emulator/emulator.h"
#include "emulator/simplefm2.h"
#include "objectives/motifs.h"
#include "objectives/objective.h"
#include "objectives/weighted_objectives.h"
#include "veku/console/veku.h"

namespace {

using Memory = std::vector<uint8_t>;

// Every ordering reported, duplicates included; made when the passes begin.
std::vector<std::vector<int>>* objectives = nullptr;

void SaveMemory(std::vector<Memory>* memories) {
  memories->emplace_back();
  Emulator::GetMemory(&memories->back());
}

void PrintAndSave(const std::vector<int>& ordering) {
  for (int location : ordering) std::printf("%d ", location);
  std::printf("\n");
  CHECK(objectives);
  objectives->push_back(ordering);
}

// Orderings over every `every`th memory, from each start below `offsets`, `tries` seeds each.
void GenerateOccasional(int every, int offsets, int tries, const std::vector<Memory>& memories,
                        Objective* objective) {
  for (int start = 0; start < offsets; start++) {
    std::vector<int> look;
    for (size_t i = start; i < memories.size(); i += every) look.push_back(static_cast<int>(i));
    std::printf("For occasional @%d (every %d):\n", start, every);
    for (int j = 0; j < tries; j++) {
      objective->EnumerateFull(look, PrintAndSave, 1, start * 0xF00D + j);
    }
  }
}

// The passes, each with its own seeds. The seeds and the order of the passes decide which
// orderings are found, and so the files written.
void GenerateObjectives(const std::vector<Memory>& memories) {
  Objective objective(memories);

  for (int seed = 0; seed < 50; seed++) objective.EnumerateFullAll(PrintAndSave, 1, seed);

  // Ten slices of a tenth of the run each; the memories after the tenth slice are in none.
  const int slice = static_cast<int>(memories.size() / 10);
  for (int k = 0; k < 10; k++) {
    std::vector<int> look;
    look.reserve(slice);
    for (int i = 0; i < slice; i++) look.push_back(k * slice + i);
    std::printf("For slice %ld-%ld:\n", static_cast<long>(k) * slice,
                static_cast<long>(k) * slice + slice - 1);
    for (int l = 0; l < 3; l++) objective.EnumerateFull(look, PrintAndSave, 1, k * 0xBEAD + l);
  }

  GenerateOccasional(100, 10, 10, memories, &objective);
  GenerateOccasional(250, 10, 10, memories, &objective);
  GenerateOccasional(1000, 10, 1, memories, &objective);
}

// Weights the orderings over the run and writes the objectives, the chart and the script. Each
// file is attempted whatever became of the one before; false when any of them failed.
bool SaveObjectives(const std::string& game, const std::vector<Memory>& memories) {
  WeightedObjectives weighted(*objectives);
  std::printf("And %d example memories\n", static_cast<int>(memories.size()));
  weighted.WeightByExamples(memories);
  std::printf("And %d unique objectives\n", static_cast<int>(weighted.Size()));
  const bool objectives_saved = weighted.SaveToFile(game + ".objectives");
  const bool chart_saved = weighted.SaveSVG(memories, game + ".svg");
  const bool script_saved = weighted.SaveLua(6, game + ".lua");
  return objectives_saved && chart_saved && script_saved;
}

bool SaveMotifs(const std::string& game, const std::vector<uint8_t>& inputs) {
  Motifs motifs;
  motifs.AddInputs(inputs);
  return motifs.SaveToFile(game + ".motifs");
}

void ShutDown() {
  Emulator::Shutdown();
  VEKUI_Kill();
}

}  // namespace

int SDL_main(int /*argc*/, char** /*argv*/) {
  std::map<std::string, std::string> config = Util::ReadFileToMap("config.txt");
  const std::string game = config["game"];
  const std::string moviename = config["movie"];
  CHECK(!game.empty());
  CHECK(!moviename.empty());

  // The emulator has said why; without a game nothing else can run.
  if (!Emulator::Initialize(game + ".nes")) return 1;

  const std::vector<uint8_t> movie = SimpleFM2::ReadInputs(moviename);
  CHECK(!movie.empty());

  std::vector<Memory> memories;
  memories.reserve(movie.size() + 1);
  std::vector<uint8_t> inputs;
  inputs.reserve(movie.size());
  const long frames = static_cast<long>(movie.size());
  std::printf("Skipping frames without argument.\n");
  std::printf("Skipped %ld frames until first keypress/ffwd.\nPlaying %ld frames...\n", 0L, frames);

  SaveMemory(&memories);
  {
    std::vector<uint8_t> state;
    Emulator::SaveUncompressed(&state);
    std::printf("Save states are %ld bytes.\n", static_cast<long>(state.size()));
  }

  const time_t start = std::time(nullptr);
  for (size_t i = 0; i < movie.size(); i++) {
    if (i % 1000 == 0) {
      std::printf("  [% 3.1f%%] %d/%ld\n", i * 100.0 / frames, static_cast<int>(i), frames);
    }
    Emulator::Step(movie[i]);
    inputs.push_back(movie[i]);
    SaveMemory(&memories);
  }
  std::printf("Recorded %ld memories in %ld sec.\n", static_cast<long>(memories.size()),
              static_cast<long>(std::time(nullptr) - start));

  std::printf("Now generating objectives.\n");
  objectives = new std::vector<std::vector<int>>;
  GenerateObjectives(memories);
  std::printf("There are %d objectives\n", static_cast<int>(objectives->size()));

  // The player needs the objectives and the motifs, so a chart that cannot be written must not
  // cost them. Each file that failed has been named on standard error by its writer.
  const bool objectives_saved = SaveObjectives(game, memories);
  const bool motifs_saved = SaveMotifs(game, inputs);
  ShutDown();
  return objectives_saved && motifs_saved ? 0 : 1;
}
