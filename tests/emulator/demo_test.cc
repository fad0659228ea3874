// The demo's scripted play-through, replayed frame by frame, gets through its levels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "emulator/emulator.h"
#include "emulator/simplefm2.h"

namespace {

// The demo keeps its level number here, 1 for the first.
constexpr size_t kLevel = 0x10;
// The play-through clears at least this many levels.
constexpr int kLevelsCleared = 3;

TEST(DemoTest, TheScriptedMovieGetsThroughItsLevels) {
  const std::vector<uint8> movie = SimpleFM2::ReadInputs(ZESTREL_DEMO_MOVIE);
  ASSERT_GE(movie.size(), 3000u);
  ASSERT_TRUE(Emulator::Initialize(ZESTREL_DEMO_NES));

  std::vector<uint8> ram;
  int level = 0;
  for (size_t frame = 0; frame < movie.size(); frame++) {
    Emulator::Step(movie[frame]);
    Emulator::GetMemory(&ram);
    // Once play has begun the level only goes up: the script neither loses the game nor resets.
    ASSERT_GE(ram[kLevel], level) << "frame " << frame;
    level = ram[kLevel];
  }
  EXPECT_GT(level, kLevelsCleared);
}

}  // namespace
