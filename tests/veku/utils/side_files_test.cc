#include "veku/utils/side_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/scratch_dir.h"

// A stand-in for the movie system's name of the open movie (empty while none is). Weak, so that
// the real one wins wherever the movie system is linked.
__attribute__((weak)) char curMovieFilename[512] = {};

namespace {

namespace fs = std::filesystem;

class SideFilesTest : public testing::Test {
 protected:
  void SetUp() override { GetFileBase("roms/game.nes"); }
  void TearDown() override {
    VEKUI_SetBaseDirectory("");
    for (int i = 0; i < 16; ++i) VEKUI_SetDirOverride(i, nullptr);
    curMovieFilename[0] = '\0';
  }
};

TEST_F(SideFilesTest, NamesUnderTheEmptyBaseDirectory) {
  // The programs never set a base directory: side files sit under the root.
  EXPECT_EQ(VEKU_MakeFName(kSideBattery, 0, "sav"), "/sav/game.sav");
  EXPECT_EQ(VEKU_MakeFName(kSideDiskBios, 0, nullptr), "/disksys.rom");
}

TEST_F(SideFilesTest, NamesOfEachKind) {
  VEKUI_SetBaseDirectory("data");
  struct Case {
    int kind, number;
    const char* text;
    const char* name;
  };
  const Case kCases[] = {
      {kSideState, 3, nullptr, "data/vst/game.vs3"},
      {kSideSnapshot, 3, "png", "data/snaps/game-3.png"},
      {kSideBattery, 0, "sav", "data/sav/game.sav"},
      {kSideCheats, 0, nullptr, "data/cheats/game.cht"},
      {kSideDiskBios, 0, nullptr, "data/disksys.rom"},
      {kSidePalette, 0, nullptr, "data/game.pal"},
      {kSideGenieRom, 0, nullptr, "data/gg.rom"},
      {kSideIpsPatch, 0, nullptr, "roms//game.ips"},
      {kSideSavedDisks, 0, nullptr, "data/sav/game.fds"},
      {kSideMoviePattern, 0, nullptr, "data/movies/*.???"},
      {kSideStatePattern, 0, nullptr, "data/vst/game*.vs?"},
      {kSideBasePattern, 0, nullptr, "data/*.???"},
      {kSideAutoState, 2, nullptr, "data/vst/game-autosave2.vst"},
      {0, 0, nullptr, ""},
      {11, 0, nullptr, ""},
      {16, 0, nullptr, ""},
      {-1, 0, nullptr, ""},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(VEKU_MakeFName(c.kind, c.number, c.text), c.name) << "kind " << c.kind;
  }
}

TEST_F(SideFilesTest, OverridesReplaceTheirKindsOnly) {
  VEKUI_SetBaseDirectory("data");
  VEKUI_SetDirOverride(kDirBattery, "saves");
  VEKUI_SetDirOverride(kDirStates, "st");
  VEKUI_SetDirOverride(kDirDiskBios, "bios");
  VEKUI_SetDirOverride(13, "ignored");
  EXPECT_EQ(VEKU_MakeFName(kSideBattery, 0, "sav"), "saves/game.sav");
  EXPECT_EQ(VEKU_MakeFName(kSideSavedDisks, 0, nullptr), "saves/game.fds");
  EXPECT_EQ(VEKU_MakeFName(kSideState, 0, nullptr), "st/game.vs0");
  EXPECT_EQ(VEKU_MakeFName(kSideDiskBios, 0, nullptr), "bios/disksys.rom");
  EXPECT_EQ(VEKU_MakeFName(kSideCheats, 0, nullptr), "data/cheats/game.cht");
  EXPECT_EQ(VEKU_GetPath(1), "st");
  EXPECT_EQ(VEKU_GetPath(10), "data/movies");
  EXPECT_EQ(VEKU_GetPath(17), "data/tools");
  EXPECT_EQ(VEKU_GetPath(16), "");
  EXPECT_EQ(VEKU_MakePath(10, "run.fm2"), "data/movies/run.fm2");
  EXPECT_EQ(VEKU_MakePath(2, "x"), "");
  VEKUI_SetDirOverride(kDirBattery, nullptr);
  EXPECT_EQ(VEKU_MakeFName(kSideBattery, 0, "sav"), "data/sav/game.sav");
}

TEST_F(SideFilesTest, PipesBecomeDots) {
  GetFileBase("pack|game.nes");
  EXPECT_EQ(CurrentFileBase().filebase, "pack|game");
  EXPECT_EQ(VEKU_MakeFName(kSideBattery, 0, "sav"), "/sav/pack.game.sav");
}

TEST_F(SideFilesTest, StateNamesCarryTheMovieName) {
  const std::string long_name = "movies/" + std::string(100, 'm') + ".fm2";
  std::strcpy(curMovieFilename, long_name.c_str());
  EXPECT_EQ(GetMfn(), "." + std::string(100, 'm'));
  // Slot names keep 80 characters of it, automatic states all of it.
  EXPECT_EQ(VEKU_MakeFName(kSideState, 1, nullptr), "/vst/game." + std::string(79, 'm') + ".vs1");
  EXPECT_EQ(VEKU_MakeFName(kSideAutoState, 0, nullptr),
            "/vst/game." + std::string(100, 'm') + "-autosave0.vst");
  EXPECT_EQ(VEKU_MakeFName(kSideBattery, 0, "sav"), "/sav/game.sav");
}

TEST_F(SideFilesTest, NewMovieSkipsNamesThatExist) {
  const test_support::ScratchDir scratch;
  const fs::path& base = scratch.Dir();
  fs::create_directories(base / "movies");
  std::ofstream(base / "movies" / "game-0.fm2") << "x";
  std::ofstream(base / "movies" / "game-1.fm2") << "x";
  VEKUI_SetBaseDirectory(base.string());
  EXPECT_EQ(VEKU_MakeFName(kSideNewMovie, 0, nullptr), (base / "movies" / "game-2.fm2").string());
  EXPECT_EQ(VEKU_MakeFName(kSideNewMovie, 5, nullptr), (base / "movies" / "game-5.fm2").string());
}

TEST(FileBaseTest, SplitsImagePaths) {
  struct Case {
    const char* path;
    const char *base, *dir, *ext, *ips;
  };
  const Case kCases[] = {
      {"game.nes", "game", ".", ".nes", "./game.nes.ips"},
      {"a.b.nes", "a.b", ".", ".nes", "./a.b.nes.ips"},
      {"roms/game", "game", "roms/", "", "roms//game.ips"},
      {"roms/game.nes", "game", "roms/", ".nes", "roms//game.nes.ips"},
      {"C:game.nes", "game", "C:.", ".nes", "C:./game.nes.ips"},
  };
  for (const Case& c : kCases) {
    const FileBaseInfo fbi = DetermineFileBase(c.path);
    EXPECT_EQ(fbi.filebase, c.base) << c.path;
    EXPECT_EQ(fbi.filebasedirectory, c.dir) << c.path;
    EXPECT_EQ(fbi.ext, c.ext) << c.path;
    EXPECT_EQ(VEKU_MakeIpsFilename(fbi), c.ips) << c.path;
  }
}

}  // namespace
