// The player's own state: the warm-up it replays at start-up, the frames it commits with their
// checkpoints and snapshots, and the rewind that backtracking cuts the movie with.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/check_line.h"
#include "support/ines_image.h"
#include "support/scratch_dir.h"
#include "zestrel/zestrel.h"

namespace {

using test_support::CheckLine;
using test_support::ScratchDir;

TEST(Warmup, CommitsUpToTheFirstPressAndAtLeastTwoFrames) {
  const struct {
    std::vector<uint8_t> movie;
    int frames;
    int skipped;
  } kCases[] = {
      {{0, 0, 5, 0, 1}, 3, 2}, {{5, 7, 0}, 2, 1}, {{0, 0, 0, 0}, 4, 4}, {{1}, 1, 1}, {{0}, 1, 1},
      {{0, 9}, 2, 1},
  };
  for (const auto& c : kCases) {
    const Warmup warmup = WarmupFrames(c.movie);
    EXPECT_EQ(warmup.frames, c.frames) << c.movie.size();
    EXPECT_EQ(warmup.skipped, c.skipped) << c.movie.size();
  }
}

// One movie line with the given buttons (only the A button here).
std::string InputLine(int input, bool first) {
  return std::string(first ? "|2|" : "|0|") + "......." + (input ? "A" : ".") + "|........||\n";
}

// A folder the player starts in: a cartridge that reads its pads, a movie whose first press is at
// frame 2, and learner files of one objective and two motifs.
void MakePlayerFolder(const ScratchDir& dir) {
  test_support::InesImage image({.mapper = 0, .prg_kib = 32, .chr_kib = 8});
  image.PlaceTopInEveryBank(test_support::RestoreProgram());
  ASSERT_TRUE(image.WriteTo(dir.Path("game.nes")));
  std::string movie = "version 3\nromFilename game\n";
  for (int i = 0; i < 20; i++) movie += InputLine(i == 2 ? 1 : 0, i == 0);
  dir.Make("movie.fm2", movie);
  dir.Make("config.txt", "game game\nmovie movie.fm2\n");
  dir.Make("game.objectives", "1 0 1\n");
  dir.Make("game.motifs", "1 0 0 0 0\n2 1 1 1 1\n");
}

std::vector<int> Movenums(const Zestrel& zestrel) {
  std::vector<int> movenums;
  for (const Zestrel::Checkpoint& c : zestrel.checkpoints()) movenums.push_back(c.movenum);
  return movenums;
}

// The emulator is one per process, so one player serves the whole story.
TEST(Player, CommitsCheckpointsAndRewinds) {
  ScratchDir dir;
  MakePlayerFolder(dir);
  ASSERT_EQ(chdir(dir.Path("").c_str()), 0);
  testing::internal::CaptureStdout();
  Zestrel zestrel;
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Skipped 2 frames until first keypress/ffwd.\n"), std::string::npos) << out;

  EXPECT_EQ(zestrel.warmup_end(), 3);
  EXPECT_EQ(zestrel.movie(), (std::vector<uint8_t>{0, 0, 1}));
  EXPECT_EQ(zestrel.subtitles(), std::vector<std::string>(3, "warmup"));
  EXPECT_TRUE(zestrel.checkpoints().empty());
  EXPECT_TRUE(zestrel.memories().empty());

  while (zestrel.movie().size() < 100) zestrel.Commit(0, "x");
  EXPECT_EQ(Movenums(zestrel), (std::vector<int>{100}));
  EXPECT_EQ(zestrel.memories().size(), 10u);
  while (zestrel.movie().size() < 110) zestrel.Commit(0, "x");
  EXPECT_EQ(Movenums(zestrel), (std::vector<int>{100})) << "the 110th frame takes only a memory";
  EXPECT_EQ(zestrel.memories().size(), 11u);

  while (zestrel.movie().size() < 350) zestrel.Commit(1, "y");
  ASSERT_EQ(Movenums(zestrel), (std::vector<int>{100, 200, 300}));
  zestrel.Rewind(200);
  EXPECT_EQ(Movenums(zestrel), (std::vector<int>{100, 200})) << "the one at the target stays";
  EXPECT_EQ(zestrel.movie().size(), 200u);
  EXPECT_EQ(zestrel.subtitles().size(), 200u);
  EXPECT_EQ(zestrel.subtitles().back(), "y");
  EXPECT_EQ(zestrel.memories().size(), 35u) << "the snapshots of cut frames stay";
  zestrel.Rewind(199);
  EXPECT_EQ(Movenums(zestrel), (std::vector<int>{100}));

  EXPECT_DEATH(zestrel.Rewind(199), CheckLine("zestrel.cc", "movenum < movie.size()"));
  EXPECT_DEATH(zestrel.Rewind(-1), CheckLine("zestrel.cc", "movenum >= 0"));

  // A log that cannot be opened stops the master before it makes any future.
  ASSERT_TRUE(std::filesystem::create_directory("game-log.html"));
  EXPECT_DEATH(zestrel.Master({}), CheckLine("master.cc", "log != NULL"));
  ASSERT_EQ(chdir("/"), 0);
}

TEST(PlayerDeathTest, StartsOnlyWithTheGameAndTheMovieNamed) {
  const struct {
    const char* name;
    const char* config;  // none: no config.txt at all
    const char* check;
  } kCases[] = {
      {"no config.txt", nullptr, "!game.empty()"},
      {"no game key", "movie movie.fm2\n", "!game.empty()"},
      {"no movie key", "game game\n", "!moviename.empty()"},
      {"no movie file", "game game\nmovie missing.fm2\n",
       "start > 0 && \"Currently, there needs to be at least \" \"one observation to score.\""},
  };
  for (const auto& c : kCases) {
    ScratchDir dir;
    MakePlayerFolder(dir);
    if (c.config == nullptr) {
      std::filesystem::remove(dir.Path("config.txt"));
    } else {
      dir.Make("config.txt", c.config);
    }
    ASSERT_EQ(chdir(dir.Path("").c_str()), 0);
    EXPECT_DEATH(Zestrel zestrel, CheckLine("zestrel.cc", c.check)) << c.name;
    ASSERT_EQ(chdir("/"), 0);
  }
}

}  // namespace
