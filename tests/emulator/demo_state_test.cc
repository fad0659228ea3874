// Along the demo's play-through, the raw states that the layout copies save and load are the
// very bytes of the plain tag walk.
#include <gtest/gtest.h>

#include <vector>

#include "emulator/emulator.h"
#include "emulator/simplefm2.h"
#include "veku/state/state.h"

namespace {

using Bytes = std::vector<uint8>;

Bytes SaveBy(bool plain) {
  VEKUSS_UsePlainPath(plain);
  Bytes state;
  Emulator::SaveUncompressed(&state);
  VEKUSS_UsePlainPath(false);
  return state;
}

// The state after loading `state` by one path, saved by the plain one.
Bytes LoadedBy(bool plain, const Bytes& state) {
  VEKUSS_UsePlainPath(plain);
  Emulator::LoadUncompressed(&state);
  VEKUSS_UsePlainPath(false);
  return SaveBy(true);
}

// Frames between two checks of the loads, which also step from a freshly loaded state.
constexpr size_t kLoadEvery = 61;

TEST(DemoStateTest, LayoutSavesAndLoadsMatchThePlainPathEveryFrame) {
  const std::vector<uint8> movie = SimpleFM2::ReadInputs(ZESTREL_DEMO_MOVIE);
  ASSERT_FALSE(movie.empty());
  ASSERT_TRUE(Emulator::Initialize(ZESTREL_DEMO_NES));
  for (size_t frame = 0; frame < movie.size(); frame++) {
    Emulator::Step(movie[frame]);
    const Bytes plain = SaveBy(true);
    ASSERT_EQ(SaveBy(false), plain) << "frame " << frame;
    if (frame % kLoadEvery == 0) {
      ASSERT_EQ(LoadedBy(false, plain), plain) << "frame " << frame;
      ASSERT_EQ(LoadedBy(true, plain), plain) << "frame " << frame;
    }
  }
}

}  // namespace
