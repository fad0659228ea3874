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
    {"gk192", {.mapper = 58, .prg_kib = 256, .chr_kib = 64}},
    {"mapper59", {.mapper = 59, .prg_kib = 256, .chr_kib = 64}},
    {"d1038", {.mapper = 60, .prg_kib = 256, .chr_kib = 64}},
    {"mapper92", {.mapper = 92, .prg_kib = 256, .chr_kib = 128}},
    {"mapper200", {.mapper = 200, .prg_kib = 128, .chr_kib = 64}},
    {"mapper201", {.mapper = 201, .prg_kib = 128, .chr_kib = 32}},
    {"mapper202", {.mapper = 202, .prg_kib = 128, .chr_kib = 64}},
    {"mapper204", {.mapper = 204, .prg_kib = 128, .chr_kib = 64}},
    {"mapper212", {.mapper = 212, .prg_kib = 128, .chr_kib = 64}},
    {"mapper213", {.mapper = 213, .prg_kib = 128, .chr_kib = 64}},
    {"mapper214", {.mapper = 214, .prg_kib = 64, .chr_kib = 32}},
    {"mapper217", {.mapper = 217, .prg_kib = 128, .chr_kib = 64}},
    {"mapper227_work_ram", {.mapper = 227, .prg_kib = 512, .chr_kib = 0}},
    {"mapper229", {.mapper = 229, .prg_kib = 256, .chr_kib = 256}},
    {"mapper231", {.mapper = 231, .prg_kib = 512, .chr_kib = 0}},
    {"mapper242_work_ram", {.mapper = 242, .prg_kib = 512, .chr_kib = 0}},
    {"sa72008", {.mapper = 133, .prg_kib = 64, .chr_kib = 32}},
    {"tcu02", {.mapper = 136, .prg_kib = 32, .chr_kib = 32}},
    {"s8259d", {.mapper = 137, .prg_kib = 256, .chr_kib = 128}},
    {"s8259b", {.mapper = 138, .prg_kib = 256, .chr_kib = 128}},
    {"s8259c", {.mapper = 139, .prg_kib = 256, .chr_kib = 256}},
    {"s8259a", {.mapper = 141, .prg_kib = 256, .chr_kib = 128}},
    {"tca01", {.mapper = 143, .prg_kib = 32, .chr_kib = 8}},
    {"sa72007", {.mapper = 145, .prg_kib = 32, .chr_kib = 16}},
    {"sa0161m", {.mapper = 146, .prg_kib = 64, .chr_kib = 64}},
    {"tcu01", {.mapper = 147, .prg_kib = 128, .chr_kib = 128}},
    {"sa0037", {.mapper = 148, .prg_kib = 64, .chr_kib = 64}},
    {"sa0036", {.mapper = 149, .prg_kib = 32, .chr_kib = 16}},
    {"s74ls374n", {.mapper = 150, .prg_kib = 256, .chr_kib = 128}},
    {"sa009", {.mapper = 160, .prg_kib = 32, .chr_kib = 16}},
    {"s74ls374na", {.mapper = 243, .prg_kib = 64, .chr_kib = 128}},
    {"lh32", {.mapper = 125, .prg_kib = 128, .chr_kib = 0}},
    {"ks7032", {.mapper = 142, .prg_kib = 128, .chr_kib = 0}},
    {"ks7057", {.mapper = 220, .prg_kib = 128, .chr_kib = 0}},
    {"mapper17", {.mapper = 17, .prg_kib = 256, .chr_kib = 128}},
    {"mapper43", {.mapper = 43, .prg_kib = 128, .chr_kib = 8}},
    {"mapper83", {.mapper = 83, .prg_kib = 256, .chr_kib = 256}},
    {"mapper106", {.mapper = 106, .prg_kib = 256, .chr_kib = 128}},
    {"mapper35_sc127", {.mapper = 35, .prg_kib = 256, .chr_kib = 256}},
    {"mapper91", {.mapper = 91, .prg_kib = 256, .chr_kib = 256}},
    {"mapper117", {.mapper = 117, .prg_kib = 256, .chr_kib = 256}},
    {"mapper183", {.mapper = 183, .prg_kib = 256, .chr_kib = 256}},
    {"mapper222", {.mapper = 222, .prg_kib = 256, .chr_kib = 256}},
    {"mapper64", {.mapper = 64, .prg_kib = 256, .chr_kib = 256}},
    {"mapper166", {.mapper = 166, .prg_kib = 512, .chr_kib = 0}},
    {"mapper167", {.mapper = 167, .prg_kib = 512, .chr_kib = 0}},
    {"mapper95", {.mapper = 95, .prg_kib = 128, .chr_kib = 128}},
    {"mapper96", {.mapper = 96, .prg_kib = 128, .chr_kib = 32}},
    {"fs304", {.mapper = 162, .prg_kib = 512, .chr_kib = 8}},
    {"mapper163", {.mapper = 163, .prg_kib = 512, .chr_kib = 8}},
    {"mapper164", {.mapper = 164, .prg_kib = 512, .chr_kib = 8}},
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
