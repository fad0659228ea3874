// The demo's scripted play-through, replayed frame by frame, gets through its levels; and the
// state cache's undrawn frames leave, frame by frame, what drawn ones leave.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "emulator/emulator.h"
#include "emulator/simplefm2.h"
#include "support/machine_bytes.h"
#include "veku/ppu/ppu.h"

namespace {

using Bytes = std::vector<uint8>;

// The demo keeps its level number here, 1 for the first.
constexpr size_t kLevel = 0x10;
// The play-through clears at least this many levels.
constexpr int kLevelsCleared = 3;

using test_support::Ram;
using test_support::State;

// The picture's 240 rows; the image's last 16 rows are spare rows the picture does not use.
Bytes Image() {
  Bytes image;
  Emulator::GetImage(&image);
  image.resize(256 * 240 * 4);
  return image;
}

size_t ImageHash() {
  const Bytes image = Image();
  return std::hash<std::string_view>{}(
      std::string_view(reinterpret_cast<const char*>(image.data()), image.size()));
}

// A process loads one game, so the tests share it and each starts from its power-on state.
class DemoTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (power_on_ != nullptr) return;
    movie_ = new Bytes(SimpleFM2::ReadInputs(ZESTREL_DEMO_MOVIE));
    ASSERT_TRUE(Emulator::Initialize(ZESTREL_DEMO_NES));
    power_on_ = new Bytes(State());
  }
  void SetUp() override {
    ASSERT_NE(power_on_, nullptr);
    ASSERT_GE(movie_->size(), 3000u);
    Emulator::LoadUncompressed(power_on_);
  }

  static inline Bytes* movie_ = nullptr;
  static inline Bytes* power_on_ = nullptr;
};

TEST_F(DemoTest, TheScriptedMovieGetsThroughItsLevels) {
  const Bytes& movie = *movie_;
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

// Every frame of the play-through through the cache, which steps without drawing, gives the state
// and memory of a step on the plain path. A drawn frame now and then in between shows the picture
// the plain run shows there, so no undrawn frame has changed what later pictures depend on; after
// an undrawn frame the picture is still the last drawn one, as after a cache hit.
TEST_F(DemoTest, UndrawnFramesLeaveWhatDrawnFramesLeave) {
  constexpr size_t kDrawnEvery = 211;
  const Bytes& movie = *movie_;
  std::vector<Bytes> states;
  std::vector<Bytes> rams;
  std::vector<Bytes> images;
  VEKUPPU_UsePlainPath(true);
  for (size_t frame = 0; frame < movie.size(); frame++) {
    Emulator::Step(movie[frame]);
    states.push_back(State());
    rams.push_back(Ram());
    if (frame % kDrawnEvery == 0) images.push_back(Image());
  }
  VEKUPPU_UsePlainPath(false);

  Emulator::LoadUncompressed(power_on_);
  Emulator::ResetCache(movie.size() * 2, 10);
  Bytes last_picture;
  for (size_t frame = 0; frame < movie.size(); frame++) {
    if (frame % kDrawnEvery == 0) {
      Emulator::Step(movie[frame]);
      last_picture = Image();
      ASSERT_EQ(last_picture, images[frame / kDrawnEvery]) << "frame " << frame;
    } else {
      Emulator::CachingStep(movie[frame]);
      if (frame % kDrawnEvery == 1) {
        ASSERT_EQ(Image(), last_picture) << "frame " << frame;
      }
    }
    ASSERT_EQ(State(), states[frame]) << "frame " << frame;
    ASSERT_EQ(Ram(), rams[frame]) << "frame " << frame;
  }
}

// Every drawn frame of the play-through shows the picture and leaves the state of the plain path.
TEST_F(DemoTest, DrawnFramesMatchThePlainPath) {
  const Bytes& movie = *movie_;
  std::vector<size_t> pictures;
  std::vector<Bytes> states;
  VEKUPPU_UsePlainPath(true);
  for (size_t frame = 0; frame < movie.size(); frame++) {
    Emulator::Step(movie[frame]);
    pictures.push_back(ImageHash());
    states.push_back(State());
  }
  VEKUPPU_UsePlainPath(false);

  Emulator::LoadUncompressed(power_on_);
  for (size_t frame = 0; frame < movie.size(); frame++) {
    Emulator::Step(movie[frame]);
    ASSERT_EQ(ImageHash(), pictures[frame]) << "frame " << frame;
    ASSERT_EQ(State(), states[frame]) << "frame " << frame;
  }
}

}  // namespace
