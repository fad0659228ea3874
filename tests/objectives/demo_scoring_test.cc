// Along the demo's play-through, scoring consecutive frames by their differing bytes gives the
// very doubles of a walk of every objective.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <vector>

#include "emulator/emulator.h"
#include "emulator/simplefm2.h"
#include "objectives/weighted_objectives.h"

namespace {

using Memory = WeightedObjectives::Memory;

TEST(DemoScoringTest, ScoresMatchThePlainWalkOnEveryFrame) {
  const std::vector<uint8> movie = SimpleFM2::ReadInputs(ZESTREL_DEMO_MOVIE);
  ASSERT_TRUE(Emulator::Initialize(ZESTREL_DEMO_NES));
  // Holds the memory before the first input and after each one, so a movie of n inputs gives n + 1
  // snapshots and n scored pairs.
  std::vector<Memory> run(1);
  Emulator::GetMemory(&run.back());
  for (uint8 input : movie) {
    Emulator::Step(input);
    run.emplace_back();
    Emulator::GetMemory(&run.back());
  }

  // Objectives over the bytes that the play-through changes, weighted by it as the learner's are.
  std::vector<int> changing;
  for (int l = 0; l < 2048; l++) {
    for (const Memory& m : run) {
      // Comparing with the first snapshot is enough: a byte that ever changes must differ from it
      // in some later one. The break lists each address once.
      if (m[l] != run.front()[l]) {
        changing.push_back(l);
        break;
      }
    }
  }
  ASSERT_GT(changing.size(), 10u);
  // The fixed seed repeats the same 400 objectives of one to three addresses on each run; an
  // address may occur twice in one objective.
  std::mt19937 random(3);
  std::vector<std::vector<int>> objectives;
  for (int i = 0; i < 400; i++) {
    std::vector<int> objective;
    for (int k = 1 + static_cast<int>(random() % 3); k > 0; k--) {
      objective.push_back(changing[random() % changing.size()]);
    }
    objectives.push_back(objective);
  }
  WeightedObjectives set(objectives);
  set.WeightByExamples(run);

  int scored = 0;
  for (size_t frame = 0; frame + 1 < run.size(); frame++) {
    const Memory& a = run[frame];
    const Memory& b = run[frame + 1];
    // The switch is static and not tied to this set, so it is turned back off before the fast sums
    // are taken.
    WeightedObjectives::UsePlainScoring(true);
    const double plain[] = {set.Evaluate(a, b), set.WeightedLess(a, b), set.WeightedLess(b, a)};
    WeightedObjectives::UsePlainScoring(false);
    const double fast[] = {set.Evaluate(a, b), set.WeightedLess(a, b), set.WeightedLess(b, a)};
    for (int k = 0; k < 3; k++) {
      // Comparing bits is stricter than ==, which would accept 0.0 for -0.0.
      ASSERT_EQ(std::bit_cast<uint64_t>(fast[k]), std::bit_cast<uint64_t>(plain[k]))
          << "frame " << frame << ", sum " << k;
    }
    // Counts frames with a nonzero sum, so that the test cannot pass on zeros alone.
    if (plain[0] != 0.0) scored++;
  }
  EXPECT_GT(scored, 100);
}

}  // namespace
