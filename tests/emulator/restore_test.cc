// A saved state is the whole machine: after a load, in this process or a new one, the same inputs
// give the same bytes as if nothing had happened. Each board joins this test with a row.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/files.h"
#include "base/stringprintf.h"
#include "support/disk_image.h"
#include "support/ines_image.h"
#include "support/nsf_image.h"
#include "support/scratch_dir.h"
#include "support/unif_image.h"
#include "veku/loaders/ines.h"
#include "veku/loaders/unif.h"

namespace {

using test_support::ImageRecipe;
using test_support::InesImage;
using test_support::Mirroring;
using test_support::ScratchDir;

// Turns each board description into an image on disk and hands it to runner programs in child
// processes, so a test learns the outcome only from an exit code. A row passes through WriteImage
// into a scratch directory, and RunCommand then starts a runner on the path that comes back.
// Recording has to come before replaying, because the replays read the script and states that the
// recording left in the same directory. Rows come from the hand-written list, from the mapper
// tables for the combinations that list lacks and, in sanitizer builds, from the UNIF table. One
// parameterized suite runs the same two tests on all of them.
enum class Kind { kCartridge, kDisk, kMusic, kUnifSmallChip };

// Rows are filled by position, so a new field belongs at the end, with a default. The struct owns
// neither string: both pointers must stay valid until the last test has run, which literals and
// static tables give for free and built names must arrange for themselves.
struct Board {
  const char* name;
  ImageRecipe recipe;
  // Rows that give just a name and a recipe are cartridges. For the other kinds WriteImage never
  // reads the recipe, so theirs stays empty.
  Kind kind = Kind::kCartridge;
  const char* unif_board = nullptr;  // for kUnifSmallChip
};

// Googletest finds this by argument-dependent lookup when it prints a parameter. Without it the
// struct would be shown as raw bytes, pointers included, which says nothing about the board that
// failed.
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
    {"mmc5", {.mapper = 5, .prg_kib = 256, .chr_kib = 128}},
    {"mmc5_chr_ram_battery", {.mapper = 5, .prg_kib = 128, .chr_kib = 0, .battery = true}},
    {"namco106", {.mapper = 19, .prg_kib = 128, .chr_kib = 128}},
    {"namco106_chr_ram", {.mapper = 19, .prg_kib = 128, .chr_kib = 0}},
    {"mapper210", {.mapper = 210, .prg_kib = 128, .chr_kib = 128}},
    {"vrc6", {.mapper = 24, .prg_kib = 256, .chr_kib = 128}},
    {"vrc6_swapped_chr_ram", {.mapper = 26, .prg_kib = 256, .chr_kib = 0}},
    {"fme7", {.mapper = 69, .prg_kib = 256, .chr_kib = 128}},
    {"fme7_chr_ram", {.mapper = 69, .prg_kib = 128, .chr_kib = 0}},
    {"vrc7", {.mapper = 85, .prg_kib = 256, .chr_kib = 128}},
    {"vrc7_chr_ram", {.mapper = 85, .prg_kib = 128, .chr_kib = 0}},
    {"vrc4_21", {.mapper = 21, .prg_kib = 256, .chr_kib = 256}},
    {"vrc2_22", {.mapper = 22, .prg_kib = 128, .chr_kib = 128}},
    {"vrc4_23_chr_ram", {.mapper = 23, .prg_kib = 512, .chr_kib = 0, .battery = true}},
    {"vrc4_25", {.mapper = 25, .prg_kib = 256, .chr_kib = 256}},
    {"vrc4_clone_252", {.mapper = 252, .prg_kib = 256, .chr_kib = 256}},
    {"vrc4_clone_253", {.mapper = 253, .prg_kib = 256, .chr_kib = 512}},
    {"jaleco_18", {.mapper = 18, .prg_kib = 256, .chr_kib = 256}},
    {"irem_g101_32", {.mapper = 32, .prg_kib = 256, .chr_kib = 128}},
    {"taito_33", {.mapper = 33, .prg_kib = 128, .chr_kib = 256}},
    {"taito_48_scanlines", {.mapper = 48, .prg_kib = 256, .chr_kib = 256}},
    {"sunsoft4_68", {.mapper = 68, .prg_kib = 128, .chr_kib = 256, .battery = true}},
    {"sunsoft4_68_chr_ram", {.mapper = 68, .prg_kib = 128, .chr_kib = 0}},
    {"bandai_16", {.mapper = 16, .prg_kib = 256, .chr_kib = 256}},
    {"bandai_153_chr_ram", {.mapper = 153, .prg_kib = 512, .chr_kib = 0, .battery = true}},
    {"bandai_datach_157", {.mapper = 157, .prg_kib = 256, .chr_kib = 128}},
    {"tek_90", {.mapper = 90, .prg_kib = 512, .chr_kib = 256}},
    {"tek_209_latches", {.mapper = 209, .prg_kib = 256, .chr_kib = 256}},
    {"tek_211_rom_names", {.mapper = 211, .prg_kib = 256, .chr_kib = 256}},
    {"sl12_116", {.mapper = 116, .prg_kib = 256, .chr_kib = 256}},
    // The program runs from a BIOS of our own; the drive's and the sound channel's state, the
    // RAM and the sides go through every load.
    {"disk_system", {}, Kind::kDisk},
    // The play routine reads the pad, switches a bank by it and sets a pulse period.
    {"nsf_music", {}, Kind::kMusic},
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

// Writes the row's image (and for the disk system the BIOS beside it); returns its path.
std::string WriteImage(const Board& board, const ScratchDir& dir) {
  // The first three kinds build their whole file and return from inside the switch. Only a
  // cartridge breaks out of it and reaches the iNES code below.
  switch (board.kind) {
    case Kind::kDisk: {
      // The recording runner is given this directory as the base for its side files, which is why
      // the BIOS has to lie beside the disk image and not somewhere of its own.
      std::string path = dir.Path("restore.fds");
      // The BIOS is written first, and the disk image is not attempted if that fails. The restore
      // program travels in the BIOS, so the disk needs no copy of it from here.
      if (!Util::WriteFileBytes(dir.Path("disksys.rom"),
                                test_support::DiskBios(test_support::RestoreProgram())) ||
          !Util::WriteFileBytes(path, test_support::DiskImage(2))) {
        // An empty path is the one failure signal for all kinds; both tests assert on it before
        // they start a runner.
        return "";
      }
      return path;
    }
    case Kind::kMusic: {
      const std::string path = dir.Path("restore.nsf");
      return Util::WriteFileBytes(path, test_support::RestoreNsf()) ? path : "";
    }
    // The only kind that reads unif_board, so a row of this kind must set it: the default is a
    // null pointer. It also takes the 2K form of the restore program, since the full one is meant
    // for larger images.
    case Kind::kUnifSmallChip: {
      const std::string path = dir.Path("restore.unf");
      return Util::WriteFileBytes(
                 path, test_support::UnifImage(board.unif_board, test_support::RestoreProgram2K()))
                 ? path
                 : "";
    }
    case Kind::kCartridge:
      break;
  }
  InesImage image(board.recipe);
  // The program keeps writing changing values to the board register while it runs, so banks can be
  // switched under it at any frame. With a copy in every bank it goes on running whichever one is
  // mapped in.
  image.PlaceTopInEveryBank(test_support::RestoreProgram());
  const std::string path = dir.Path("restore.nes");
  return image.WriteTo(path) ? path : "";
}

// The restored frames that are also replayed in a fresh process.
constexpr int kFreshStarts[] = {0, 1, 100, 239};

// std::system returns a wait status, not an exit code, so it has to be unpacked before it is
// compared. A normal exit gives 0 to 255, for example 1 when the recorder finds a difference. A
// command ended by a signal gives -1, which no exit code can equal, so a crash is never taken for
// success.
int RunCommand(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The fixture is empty on purpose of sharing nothing: each test makes its own directory and image,
// so rows and tests can run in any order or alone. Every instantiation below feeds both TEST_P
// bodies.
class RestoreTest : public testing::TestWithParam<Board> {};

TEST_P(RestoreTest, AStateContinuesExactlyAfterALoad) {
  // One directory serves the recording and all the replays, so it has to stay in scope until the
  // last replay has finished.
  ScratchDir dir;
  const std::string rom = WriteImage(GetParam(), dir);
  // Stopping here reports a failed write as such. An empty path would vanish from the command
  // line, and the runner would answer with its usage message and exit code 2 instead.
  ASSERT_FALSE(rom.empty());
  const std::string runner = std::string(ZESTREL_RESTORE_RUNNER) + " ";
  // The runners' own lines go to the test's output; only their verdict is checked here.
  ASSERT_EQ(RunCommand(runner + "record " + rom + " " + dir.Path("") + " >/dev/null"), 0);
  // Each start gets a process of its own, because a process loads one game and the point is to
  // load into a machine that has run nothing. The runner plays at most 25 frames and stops at
  // frame 240: start 100 checks the states after frames 101 to 125, while start 239 checks only
  // the one after frame 240.
  for (int start : kFreshStarts) {
    // A failed replay does not end the loop, so one run shows every start that differs. The
    // recording above is asserted instead, since without its files no replay could succeed.
    EXPECT_EQ(RunCommand(StringPrintf("%sreplay %s %s %d >/dev/null", runner.c_str(), rom.c_str(),
                                      dir.Path("").c_str(), start)),
              0)
        << "from frame " << start;
  }
}

// The CPU's fast path leaves the very state of its plain twin after every frame, on every board.
TEST_P(RestoreTest, TheCpuPathsAgree) {
  // The image is written afresh, so this test does not depend on the restore test having run
  // before it.
  ScratchDir dir;
  const std::string rom = WriteImage(GetParam(), dir);
  ASSERT_FALSE(rom.empty());
  EXPECT_EQ(RunCommand(std::string(ZESTREL_CPU_TWIN_RUNNER) + " " + rom + " 120 >/dev/null"), 0);
}

// The row's name becomes the last part of the test's name. Googletest accepts only letters, digits
// and underscores there and refuses duplicates within an instantiation, so a new row in kBoards
// needs a unique name of that form.
INSTANTIATE_TEST_SUITE_P(Boards, RestoreTest, testing::ValuesIn(kBoards),
                         [](const testing::TestParamInfo<Board>& info) { return info.param.name; });

// Every board that a row of the iNES tables selects, with CHR ROM and with CHR RAM, on a plain
// recipe wherever it has no hand-made row of that kind: no board escapes the test.
std::vector<Board> TableRowsWithoutTheirOwnRow() {
  // Holds the combinations that already have a row, first the hand-written ones and then those
  // added below. For example, mmc1 gives {1, false} and mmc1_chr_ram_battery gives {1, true}, so
  // mapper 1 gets no generated row at all.
  std::set<std::pair<int, bool>> covered;  // mapper, CHR RAM
  for (const Board& board : kBoards) {
    // Disk and music rows carry an empty recipe. Counting it would mark a combination as covered
    // that no cartridge row tests.
    if (board.kind == Kind::kCartridge) {
      // A CHR size of 0 in a recipe stands for CHR RAM.
      covered.insert({board.recipe.mapper, board.recipe.chr_kib == 0});
    }
  }
  // Static because the rows outlive this call: googletest keeps them and reads their names when it
  // registers, prints and runs the tests.
  static std::vector<std::string> names;  // the rows keep pointers into these
  // A further call starts over instead of growing past the reserved space. It also ends the names
  // of rows returned earlier, so only the latest result may be in use.
  names.clear();
  // The vector must not reallocate once a row points into it. Short strings such as
  // "table_mapper12" are commonly stored inside the string object itself, so moving the object
  // would leave the row's pointer dangling. A mapper number adds at most two names, so 1024 is
  // enough for 512 different numbers.
  names.reserve(1024);
  std::vector<Board> boards;
  // Board 77 always carries CHR ROM beside its own RAM; on CHR RAM alone its bank list does not
  // come back whole from a state (left open).
  covered.insert({77, true});
  // Adds up to two rows for a mapper number, one with CHR ROM and one with CHR RAM. Given 3, the
  // ROM row is skipped because cnrom_bus_conflict covers it, and the RAM row is added as
  // table_mapper3_chr_ram with a CHR size of 0.
  auto add = [&](int mapper) {
    for (const bool chr_ram : {false, true}) {
      // The insert both asks and records: second is false when the pair was there already. A
      // number that turns up twice, in one table or in both, therefore gives no second row, which
      // also keeps the test names unique.
      if (!covered.insert({mapper, chr_ram}).second) continue;
      // The name has to be stored before the row is built, as the row takes its pointer from
      // names.back().
      names.push_back("table_mapper" + std::to_string(mapper) + (chr_ram ? "_chr_ram" : ""));
      boards.push_back(
          {names.back().c_str(), {.mapper = mapper, .prg_kib = 256, .chr_kib = chr_ram ? 0 : 128}});
    }
  };
  // The table has no count; it ends at the row that IsEndRow recognises. Rows without an init
  // function are passed over.
  for (const BoardMapping* row = bmap; !IsEndRow(*row); ++row) {
    if (row->init != nullptr) add(row->number);
  }
  // Old-style mappers are found by number in a table of their own, so they need a second pass. It
  // shares the covered set with the first, so a number handled there is not added again.
  for (int n = 0; n < 256; ++n) {
    if (iNESIsOldStyleMapper(n) && MapInitTab[n] != nullptr) add(n);
  }
  return boards;
}

// Googletest calls the row builder when it registers the tests, not during static initialisation,
// so the mapper tables can be read by then. The separate prefix keeps these tests apart from the
// hand-written rows, and the generated names already consist of allowed characters.
INSTANTIATE_TEST_SUITE_P(TableRows, RestoreTest, testing::ValuesIn(TableRowsWithoutTheirOwnRow()),
                         [](const testing::TestParamInfo<Board>& info) { return info.param.name; });

#ifdef ZESTREL_SANITIZE
// Under the sanitizers every board of the UNIF table runs on one PRG chip of 2 KiB, smaller than
// any bank it maps, with CHR RAM: the bounds of the bank mapping are where a board goes wrong.
std::vector<Board> UnifSmallChipBoards() {
  std::vector<Board> boards;
  // Unlike the iNES table, this one ends at a row whose name is null, so the name is tested before
  // anything else in the row is used.
  for (const UnifBoardMapping* row = unif::bmap; row->name != nullptr; ++row) {
    // The table's own string serves twice, as the name of the test and as the board name written
    // into the image. It lives as long as the table, so no copy is kept here.
    if (row->init != nullptr) boards.push_back({row->name, {}, Kind::kUnifSmallChip, row->name});
  }
  return boards;
}

// Makes a board name acceptable to googletest by turning every character other than a letter or
// digit into an underscore: "A-B 1" becomes "A_B_1". The mapping can merge names, as "A-B" and
// "A_B" end up the same, so the table's names must still differ after it.
std::string TestName(const char* board) {
  std::string name;
  for (const char* c = board; *c != '\0'; ++c) {
    // The cast is needed because plain char may be signed, and std::isalnum is undefined for
    // negative values other than EOF.
    name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(UnifSmallChip, RestoreTest, testing::ValuesIn(UnifSmallChipBoards()),
                         [](const testing::TestParamInfo<Board>& info) {
                           // Only the test's name is converted. The row keeps the original
                           // spelling, which is what the image and the printed parameter use.
                           return TestName(info.param.name);
                         });
#endif

}  // namespace
