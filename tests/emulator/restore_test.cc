// A saved state is the whole machine: after a load, in this process or a new one, the same inputs
// give the same bytes as if nothing had happened. Each board joins this test with a row.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "support/ines_image.h"
#include "support/scratch_dir.h"

namespace {

using test_support::ImageRecipe;
using test_support::InesImage;
using test_support::Mirroring;
using test_support::ScratchDir;

struct Board {
  const char* name;
  ImageRecipe recipe;
};

void PrintTo(const Board& board, std::ostream* os) { *os << board.name; }

// The program writes its latch, which the script changes every frame, to the board register.
const Board kBoards[] = {
    {"nrom", {.mapper = 0, .prg_kib = 32, .chr_kib = 8, .mirroring = Mirroring::kVertical}},
    {"nrom_128", {.mapper = 0, .prg_kib = 16, .chr_kib = 8, .mirroring = Mirroring::kHorizontal}},
    {"unrom_chr_ram_mirroring", {.mapper = 2, .prg_kib = 128, .chr_kib = 0}},
    {"cnrom_bus_conflict", {.mapper = 3, .prg_kib = 32, .chr_kib = 32}},
    {"anrom_one_screen", {.mapper = 7, .prg_kib = 128, .chr_kib = 0}},
    {"mapper78_one_screen", {.mapper = 78, .prg_kib = 128, .chr_kib = 128}},
    {"mapper97_mirroring", {.mapper = 97, .prg_kib = 256, .chr_kib = 0}},
    {"old_style_6", {.mapper = 6, .prg_kib = 256, .chr_kib = 128}},
    {"old_style_9", {.mapper = 9, .prg_kib = 256, .chr_kib = 128}},
    {"old_style_10", {.mapper = 10, .prg_kib = 256, .chr_kib = 128}},
    {"old_style_40", {.mapper = 40, .prg_kib = 256, .chr_kib = 128}},
    {"old_style_41", {.mapper = 41, .prg_kib = 256, .chr_kib = 128}},
    {"old_style_42", {.mapper = 42, .prg_kib = 256, .chr_kib = 128}},
    {"old_style_46", {.mapper = 46, .prg_kib = 256, .chr_kib = 128}},
    {"old_style_50", {.mapper = 50, .prg_kib = 256, .chr_kib = 128}},
    {"old_style_51", {.mapper = 51, .prg_kib = 256, .chr_kib = 128}},
    {"old_style_61", {.mapper = 61, .prg_kib = 256, .chr_kib = 128}},
    {"old_style_62", {.mapper = 62, .prg_kib = 256, .chr_kib = 128}},
    {"old_style_65", {.mapper = 65, .prg_kib = 256, .chr_kib = 128}},
    {"old_style_67", {.mapper = 67, .prg_kib = 256, .chr_kib = 128}},
    {"old_style_71", {.mapper = 71, .prg_kib = 256, .chr_kib = 128}},
    {"old_style_72", {.mapper = 72, .prg_kib = 256, .chr_kib = 128}},
    {"old_style_73", {.mapper = 73, .prg_kib = 256, .chr_kib = 128}},
    {"old_style_75", {.mapper = 75, .prg_kib = 256, .chr_kib = 128}},
    {"old_style_76", {.mapper = 76, .prg_kib = 256, .chr_kib = 128}},
    {"old_style_77", {.mapper = 77, .prg_kib = 256, .chr_kib = 128}},
    {"old_style_79", {.mapper = 79, .prg_kib = 256, .chr_kib = 128}},
    {"old_style_80", {.mapper = 80, .prg_kib = 256, .chr_kib = 128}},
    {"old_style_207", {.mapper = 207, .prg_kib = 256, .chr_kib = 128}},
    {"old_style_6_chr_ram", {.mapper = 6, .prg_kib = 128, .chr_kib = 0}},
    {"old_style_40_chr_ram", {.mapper = 40, .prg_kib = 128, .chr_kib = 0}},
    {"old_style_42_chr_ram", {.mapper = 42, .prg_kib = 128, .chr_kib = 0}},
    {"old_style_50_chr_ram", {.mapper = 50, .prg_kib = 128, .chr_kib = 0}},
    {"old_style_51_chr_ram", {.mapper = 51, .prg_kib = 128, .chr_kib = 0}},
    {"old_style_61_chr_ram", {.mapper = 61, .prg_kib = 128, .chr_kib = 0}},
    {"old_style_71_chr_ram", {.mapper = 71, .prg_kib = 128, .chr_kib = 0}},
    {"old_style_73_chr_ram", {.mapper = 73, .prg_kib = 128, .chr_kib = 0}},
};

// The restored frames that are also replayed in a fresh process.
constexpr int kFreshStarts[] = {0, 1, 100, 239};

int RunCommand(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class RestoreTest : public testing::TestWithParam<Board> {};

TEST_P(RestoreTest, AStateContinuesExactlyAfterALoad) {
  ScratchDir dir;
  InesImage image(GetParam().recipe);
  image.PlaceTopInEveryBank(test_support::RestoreProgram());
  const std::string rom = dir.Path("restore.nes");
  ASSERT_TRUE(image.WriteTo(rom));
  const std::string runner = std::string(ZESTREL_RESTORE_RUNNER) + " ";
  // The runners' own lines go to the test's output; only their verdict is checked here.
  ASSERT_EQ(RunCommand(runner + "record " + rom + " " + dir.Path("") + " >/dev/null"), 0);
  for (int start : kFreshStarts) {
    EXPECT_EQ(RunCommand(runner + "replay " + rom + " " + dir.Path("") + " " +
                         std::to_string(start) + " >/dev/null"),
              0)
        << "from frame " << start;
  }
}

INSTANTIATE_TEST_SUITE_P(Boards, RestoreTest, testing::ValuesIn(kBoards),
                         [](const testing::TestParamInfo<Board>& info) { return info.param.name; });

}  // namespace
