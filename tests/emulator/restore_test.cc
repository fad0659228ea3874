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
    {"mmc1", {.mapper = 1, .prg_kib = 256, .chr_kib = 128}},
    {"mmc1_chr_ram_battery", {.mapper = 1, .prg_kib = 512, .chr_kib = 0, .battery = true}},
    {"mapper105_counter", {.mapper = 105, .prg_kib = 256, .chr_kib = 0}},
    {"mapper155", {.mapper = 155, .prg_kib = 128, .chr_kib = 64}},
    {"mapper171", {.mapper = 171, .prg_kib = 32, .chr_kib = 32}},
    {"mmc3", {.mapper = 4, .prg_kib = 256, .chr_kib = 256}},
    {"mmc3_chr_ram", {.mapper = 4, .prg_kib = 128, .chr_kib = 0, .battery = true}},
    {"mapper12_revision_a", {.mapper = 12, .prg_kib = 128, .chr_kib = 256}},
    {"mapper45", {.mapper = 45, .prg_kib = 256, .chr_kib = 256}},
    {"mapper52", {.mapper = 52, .prg_kib = 256, .chr_kib = 256}},
    {"mapper74_chr_ram", {.mapper = 74, .prg_kib = 256, .chr_kib = 128}},
    {"mapper114", {.mapper = 114, .prg_kib = 256, .chr_kib = 256}},
    {"mapper115", {.mapper = 115, .prg_kib = 128, .chr_kib = 256}},
    {"tksrom", {.mapper = 118, .prg_kib = 256, .chr_kib = 128}},
    {"mapper119", {.mapper = 119, .prg_kib = 128, .chr_kib = 64}},
    {"mapper121", {.mapper = 121, .prg_kib = 128, .chr_kib = 256}},
    {"mapper165", {.mapper = 165, .prg_kib = 256, .chr_kib = 128}},
    {"fk23c", {.mapper = 176, .prg_kib = 256, .chr_kib = 256}},
    {"mapper187", {.mapper = 187, .prg_kib = 256, .chr_kib = 256}},
    {"mapper195", {.mapper = 195, .prg_kib = 256, .chr_kib = 128}},
    {"mapper199", {.mapper = 199, .prg_kib = 256, .chr_kib = 128}},
    {"mapper205", {.mapper = 205, .prg_kib = 256, .chr_kib = 256}},
    {"mapper8237", {.mapper = 215, .prg_kib = 256, .chr_kib = 256}},
    {"a9746", {.mapper = 219, .prg_kib = 128, .chr_kib = 256}},
    {"mapper245", {.mapper = 245, .prg_kib = 256, .chr_kib = 0}},
    {"mapper249", {.mapper = 249, .prg_kib = 256, .chr_kib = 256}},
    {"mapper15_battery", {.mapper = 15, .prg_kib = 256, .chr_kib = 0, .battery = true}},
    {"mapper225", {.mapper = 225, .prg_kib = 512, .chr_kib = 256}},
    {"mapper228", {.mapper = 228, .prg_kib = 512, .chr_kib = 256}},
    {"mapper235", {.mapper = 235, .prg_kib = 512, .chr_kib = 0}},
    {"mapper234", {.mapper = 234, .prg_kib = 256, .chr_kib = 256}},
    {"n625092", {.mapper = 221, .prg_kib = 256, .chr_kib = 0}},
    {"mapper57", {.mapper = 57, .prg_kib = 128, .chr_kib = 128}},
    {"mapper226", {.mapper = 226, .prg_kib = 512, .chr_kib = 0}},
    {"mapper233_reset_set", {.mapper = 233, .prg_kib = 512, .chr_kib = 0}},
    {"mapper230", {.mapper = 230, .prg_kib = 256, .chr_kib = 0}},
    {"mapper232", {.mapper = 232, .prg_kib = 256, .chr_kib = 0}},
    {"mapper28", {.mapper = 28, .prg_kib = 256, .chr_kib = 0}},
    {"unl22211", {.mapper = 132, .prg_kib = 64, .chr_kib = 32}},
    {"mapper172", {.mapper = 172, .prg_kib = 64, .chr_kib = 32}},
    {"mapper173", {.mapper = 173, .prg_kib = 64, .chr_kib = 32}},
    {"mapper99_strobe", {.mapper = 99, .prg_kib = 64, .chr_kib = 16}},
    {"mapper108", {.mapper = 108, .prg_kib = 128, .chr_kib = 0}},
    {"mapper120", {.mapper = 120, .prg_kib = 128, .chr_kib = 8}},
    {"mapper168_chr_ram", {.mapper = 168, .prg_kib = 64, .chr_kib = 0}},
    {"mapper170", {.mapper = 170, .prg_kib = 32, .chr_kib = 8}},
    {"mapper177_battery", {.mapper = 177, .prg_kib = 256, .chr_kib = 0, .battery = true}},
    {"mapper181", {.mapper = 181, .prg_kib = 32, .chr_kib = 8}},
    {"mapper185", {.mapper = 185, .prg_kib = 32, .chr_kib = 8}},
    {"mapper188", {.mapper = 188, .prg_kib = 256, .chr_kib = 0}},
    {"mapper216", {.mapper = 216, .prg_kib = 64, .chr_kib = 64}},
    {"mapper244", {.mapper = 244, .prg_kib = 128, .chr_kib = 64}},
    {"mapper34", {.mapper = 34, .prg_kib = 128, .chr_kib = 0}},
    {"mapper82_battery", {.mapper = 82, .prg_kib = 128, .chr_kib = 128, .battery = true}},
    {"mapper88", {.mapper = 88, .prg_kib = 128, .chr_kib = 128}},
    {"mapper154_one_screen", {.mapper = 154, .prg_kib = 128, .chr_kib = 128}},
    {"mapper103_work_ram_window", {.mapper = 103, .prg_kib = 128, .chr_kib = 0}},
    {"mapper112", {.mapper = 112, .prg_kib = 128, .chr_kib = 256}},
    {"mapper151", {.mapper = 151, .prg_kib = 128, .chr_kib = 128}},
    {"mapper156_mirroring_seen", {.mapper = 156, .prg_kib = 256, .chr_kib = 256}},
    {"mapper175_delay", {.mapper = 175, .prg_kib = 128, .chr_kib = 128}},
    {"mapper178_battery", {.mapper = 178, .prg_kib = 256, .chr_kib = 0, .battery = true}},
    {"mapper186", {.mapper = 186, .prg_kib = 256, .chr_kib = 0}},
    {"mapper193", {.mapper = 193, .prg_kib = 128, .chr_kib = 128}},
    {"deirom", {.mapper = 206, .prg_kib = 128, .chr_kib = 64}},
    {"mapper246_battery", {.mapper = 246, .prg_kib = 256, .chr_kib = 256, .battery = true}},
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
