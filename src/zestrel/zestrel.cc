/*
 * Sets the player up and keeps the movie it produces. The constructor loads the cartridge,
 * objectives and motifs, stops the process if one is missing or empty, then replays the start of
 * the human movie through Commit. Commit steps the emulator, extends movie_ and subtitles_
 * together and takes snapshots at fixed lengths. Rewind shortens the movie but not the emulator's
 * state, so whoever commits after it must first load the matching state.
 */
#include "zestrel/zestrel.h"

#include <cstdio>
#include <cstdlib>
#include <map>

#include "base/check.h"
#include "base/files.h"
#include "emulator/emulator.h"
#include "emulator/simplefm2.h"
#include "objectives/motifs.h"
#include "objectives/weighted_objectives.h"
#include "zestrel/tuning.h"

namespace {

// Stops the player before it searches on nothing.
[[noreturn]] void Refuse(const std::string& why) {
  std::fprintf(stderr, "zestrel: %s\n", why.c_str());
  std::exit(EXIT_FAILURE);
}

std::string Lookup(const std::map<std::string, std::string>& config, const std::string& key) {
  auto it = config.find(key);
  return it == config.end() ? "" : it->second;
}

}  // namespace

// A press on the very first frame does not end the loop until i is 1. So {0, 0, 8, 0} gives frames
// 3 and skipped 2, {8, 0, 0} gives 2 and 1, and {0, 0} gives 2 and 2.
Warmup WarmupFrames(const std::vector<uint8_t>& solution) {
  CHECK(!solution.empty());
  bool pressed = false;
  for (size_t i = 0; i < solution.size(); i++) {
    pressed = pressed || solution[i] != 0;
    if (i > 0 && pressed) {
      return Warmup{.frames = static_cast<int>(i) + 1, .skipped = static_cast<int>(i)};
    }
  }
  const int n = static_cast<int>(solution.size());
  return Warmup{.frames = n, .skipped = n};
}

double ReplayIntegral(const WeightedObjectives& objectives, const std::vector<uint8_t>& inputs,
                      std::vector<uint8_t>* end_memory) {
  std::vector<uint8_t> cur;
  Emulator::GetMemory(end_memory);
  double integral = 0.0;
  for (uint8_t input : inputs) {
    Emulator::CachingStep(input);
    Emulator::GetMemory(&cur);
    integral += objectives.Evaluate(*end_memory, cur);
    // The swap makes this frame the earlier one for the next score without copying the RAM, and
    // leaves the last frame in the caller's vector.
    end_memory->swap(cur);
  }
  return integral;
}

Zestrel::Zestrel() : rc_("zestrel") {
  const std::map<std::string, std::string> config = Util::ReadFileToMap("config.txt");
  game_ = Lookup(config, "game");
  const std::string moviename = Lookup(config, "movie");
  CHECK_AS(!game_.empty(), "!game.empty()");
  CHECK(!moviename.empty());

  const std::string romfile = game_ + ".nes";
  if (!Emulator::Initialize(romfile)) Refuse("cannot play without the cartridge " + romfile + ".");

  std::unique_ptr<WeightedObjectives> objectives =
      WeightedObjectives::LoadFromFile(game_ + ".objectives");
  CHECK(objectives);
  objectives_ = std::move(objectives);
  std::fprintf(stderr, "Loaded %d objective functions\n", static_cast<int>(objectives_->Size()));
  if (objectives_->Size() == 0) {
    Refuse("no objectives in " + game_ + ".objectives; run pelodrin in this folder to learn them.");
  }

  std::unique_ptr<Motifs> motifs = Motifs::LoadFromFile(game_ + ".motifs");
  CHECK(motifs);
  motifs_ = std::move(motifs);
  if (motifs_->AllMotifs().empty()) {
    Refuse("no motifs in " + game_ + ".motifs; run pelodrin in this folder to learn them.");
  }

  Emulator::ResetCache(tuning::kStateCacheLimit, tuning::kStateCacheSlack);
  solution_ = SimpleFM2::ReadInputs(moviename);
  WarmUp();
}

// Defined here, where Motifs and WeightedObjectives are complete types: the header only declares
// them, and unique_ptr cannot delete an incomplete type.
Zestrel::~Zestrel() = default;

void Zestrel::WarmUp() {
  const int start = static_cast<int>(solution_.size());
  // The literal is never null, so it leaves the condition unchanged and only adds its words to the
  // failure message.
  CHECK(start > 0 &&
        "Currently, there needs to be at least "
        "one observation to score.");
  const Warmup warmup = WarmupFrames(solution_);
  for (int i = 0; i < warmup.frames; i++) {
    Commit(solution_[i], "warmup");
    warmup_end_++;
  }
  std::printf("Skipped %ld frames until first keypress/ffwd.\n", static_cast<long>(warmup.skipped));
}

void Zestrel::Commit(uint8_t input, const std::string& subtitle) {
  Emulator::CachingStep(input);
  movie_.push_back(input);
  subtitles_.push_back(subtitle);
  // Counted after the append, so movenum 100 names the state after 100 frames, and that frame
  // yields both a checkpoint and a memory.
  const int length = static_cast<int>(movie_.size());
  if (length % tuning::kCheckpointEvery == 0) {
    Checkpoint checkpoint;
    Emulator::SaveUncompressed(&checkpoint.save);
    checkpoint.movenum = length;
    checkpoints_.push_back(std::move(checkpoint));
  }
  if (length % tuning::kMemoryEvery == 0) {
    std::vector<uint8_t> memory;
    Emulator::GetMemory(&memory);
    // Observe has to come first, because the next line moves the memory away.
    objectives_->Observe(memory);
    memories_.push_back(std::move(memory));
  }
}

// movenum must lie below the present length, so rewinding to the full length fails the check.
// Checkpoints lie in rising order, so popping from the back is enough: with 250 frames,
// Rewind(150) drops the one at 200, while Rewind(200) keeps it.
void Zestrel::Rewind(int movenum) {
  const std::vector<uint8_t>& movie = movie_;
  const std::vector<std::string>& subtitles = subtitles_;
  CHECK(movenum >= 0);
  CHECK_AS(static_cast<size_t>(movenum) < movie.size(), "movenum < movie.size()");
  CHECK(movie.size() == subtitles.size());
  movie_.resize(movenum);
  subtitles_.resize(movenum);
  while (!checkpoints_.empty() && checkpoints_.back().movenum > movenum) checkpoints_.pop_back();
}

std::vector<int> Zestrel::CheckpointMovenums() const {
  std::vector<int> movenums;
  movenums.reserve(checkpoints_.size());
  for (const Checkpoint& c : checkpoints_) movenums.push_back(c.movenum);
  return movenums;
}
