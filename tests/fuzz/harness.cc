/*
 * Runs the emulator core inside a fuzzing process. StartCore comes first, since it sets the base
 * directory and places the BIOS there; then a target loads a game, runs frames and closes it. The
 * pads are wired once per load to a shared word, which RunFrames fills before it emulates. The
 * scratch directory and the list of games are built on first use and kept for the life of the
 * process.
 */
#include "fuzz/harness.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "support/disk_image.h"
#include "support/ines_image.h"
#include "support/nsf_image.h"
#include "support/scratch_dir.h"
#include "support/unif_image.h"
#include "veku/apu/sound.h"
#include "veku/console/veku.h"
#include "veku/input/input.h"
#include "veku/loaders/ines.h"
#include "veku/loaders/unif.h"
#include "veku/utils/side_files.h"

namespace fuzz {
namespace {

constexpr int kSoundRate = 44100;

// Both pads read it: port 0 the low byte, port 1 the next.
uint32 pad_word = 0;

void RemoveScratch() {
  // With an error code, a failed removal at exit is ignored instead of throwing.
  std::error_code ignored;
  std::filesystem::remove_all(ScratchDir(), ignored);
}

}  // namespace

const std::string& ScratchDir() {
  static const std::string dir = [] {
    // mkdtemp replaces the six X's in place, so the pattern becomes the directory's name.
    std::string pattern = (std::filesystem::temp_directory_path() / "zestrel-fuzz.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    return pattern;
  }();
  // Registered after dir is built: exit undoes things in reverse order, so RemoveScratch runs
  // while the string still exists.
  static const bool cleanup = std::atexit(RemoveScratch) == 0;
  (void)cleanup;
  return dir;
}

std::string ScratchPath(const std::string& name) { return ScratchDir() + "/" + name; }

std::string WriteScratch(const std::string& name, std::span<const uint8> bytes) {
  std::string path = ScratchPath(name);
  test_support::ScratchDir::WriteBytes(path, bytes);
  return path;
}

void StartCore() {
  static const bool started = [] {
    // The core reports every load on stdout; the fuzzer's own lines go to stderr.
    if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
    VEKUI_SetBaseDirectory(ScratchDir());
    // Side files of every kind land in the scratch directory, whatever game is open.
    const Bytes bios = test_support::DiskBios(test_support::RestoreProgram());
    std::filesystem::create_directories(ScratchDir() + "/sav");
    std::filesystem::create_directories(ScratchDir() + "/cheats");
    WriteScratch("disksys.rom", bios);
    return VEKUI_Initialize();
  }();
  if (!started) std::abort();
}

bool LoadGame(const std::string& path) {
  // The last game is closed even if the new one then fails to load.
  VEKUI_CloseGame();
  if (VEKUI_LoadGame(path.c_str(), 1) == nullptr) return false;
  VEKUI_Sound(kSoundRate);
  // The core is given the word's address, so the word has to outlive the game.
  VEKUI_SetInput(0, SI_GAMEPAD, &pad_word, 0);
  VEKUI_SetInput(1, SI_GAMEPAD, &pad_word, 0);
  VEKUI_SetInputFourscore(false);
  VEKUI_SetVidSystem(0);
  return true;
}

void RunFrames(int frames, uint8 buttons) {
  // The same byte goes to both pads: 0x81 becomes 0x8181.
  pad_word = buttons * 0x0101u;
  uint8* picture = nullptr;
  int32* sound = nullptr;
  int32 samples = 0;
  for (int i = 0; i < frames; ++i) VEKUI_Emulate(&picture, &sound, &samples, 0);
}

void CloseGame() { VEKUI_CloseGame(); }

const std::vector<Game>& Games() {
  // The order is part of the meaning of a game number: a board added to a table shifts all games
  // after it.
  static const std::vector<Game> games = [] {
    std::vector<Game> list;
    const Bytes top = test_support::RestoreProgram();
    auto add_ines = [&](int mapper, const std::string& name) {
      test_support::InesImage image(
          test_support::ImageRecipe{.mapper = mapper, .prg_kib = 128, .chr_kib = 64});
      image.PlaceTopInEveryBank(top);
      list.push_back({name, image.Bytes(), "nes"});
    };
    for (const BoardMapping* row = bmap; !IsEndRow(*row); ++row) {
      if (row->init != nullptr) add_ines(row->number, "ines_" + std::to_string(row->number));
    }
    // These mappers sit in a table of their own, indexed by number; empty slots are skipped.
    for (int n = 0; n < 256; ++n) {
      if (iNESIsOldStyleMapper(n) && MapInitTab[n] != nullptr) {
        add_ines(n, "old_style_" + std::to_string(n));
      }
    }
    const Bytes top2k = test_support::RestoreProgram2K();
    Bytes prg;
    for (int i = 0; i < 16; ++i) prg.insert(prg.end(), top2k.begin(), top2k.end());
    // This table ends at a null name, unlike the iNES one, which IsEndRow ends.
    for (const UnifBoardMapping* row = unif::bmap; row->name != nullptr; ++row) {
      if (row->init == nullptr) continue;
      list.push_back(
          {std::string("unif_") + row->name, test_support::UnifImage(row->name, prg, 8), "unf"});
    }
    list.push_back({"disk", test_support::DiskImage(2), "fds"});
    list.push_back({"music", test_support::RestoreNsf(), "nsf"});
    return list;
  }();
  return games;
}

}  // namespace fuzz
