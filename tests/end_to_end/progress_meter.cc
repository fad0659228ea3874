// How far a movie gets in the demo game, replayed from power-on, beside two plain ways of
// playing as long: holding Right, and motifs drawn at random.
//
//   progress_meter GAME.nes MOVIE.fm2 GAME.motifs
//
// The plain ways start after the player's warm-up. Prints one line per way: its name and the
// furthest place reached as level, screen and pixel, and that place as one number
// (level × 65536 + screen × 256 + pixel).
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "base/arcfour.h"
#include "base/process_entry.h"
#include "emulator/emulator.h"
#include "emulator/simplefm2.h"
#include "objectives/motifs.h"

namespace {

// The demo's RAM map.
constexpr int kLevel = 0x10;
constexpr int kScreen = 0x11;
constexpr int kPixel = 0x12;
constexpr uint8 kRight = 0x80;

long Place(const std::vector<uint8>& mem) {
  return mem[kLevel] * 65536L + mem[kScreen] * 256L + mem[kPixel];
}

// Replays from power-on (the state saved right after loading) and returns the furthest place.
long Furthest(const std::vector<uint8>& power_on, const std::vector<uint8>& inputs) {
  Emulator::LoadUncompressed(&power_on);
  long best = 0;
  std::vector<uint8> mem;
  for (uint8 input : inputs) {
    Emulator::Step(input);
    Emulator::GetMemory(&mem);
    best = std::max(best, Place(mem));
  }
  return best;
}

void Print(const char* name, long place) {
  std::printf("%s %ld %ld %ld %ld\n", name, place / 65536, place / 256 % 256, place % 256, place);
}

}  // namespace

int SDL_main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: progress_meter GAME.nes MOVIE.fm2 GAME.motifs\n");
    return 2;
  }
  if (!Emulator::Initialize(argv[1])) return 1;
  std::vector<uint8> power_on;
  Emulator::SaveUncompressed(&power_on);
  const std::vector<uint8> movie = SimpleFM2::ReadInputs(argv[2]);
  const std::unique_ptr<Motifs> motifs = Motifs::LoadFromFile(argv[3]);
  if (movie.empty() || motifs->AllMotifs().empty()) return 1;

  // The plain ways start where the player starts: after the movie's frames up to and with its
  // first button (the title's Start), as the player's warm-up.
  size_t warmup = 0;
  while (warmup < movie.size() && movie[warmup] == 0) warmup++;
  warmup = std::min(warmup + 1, movie.size());
  const std::vector<uint8> start(movie.begin(), movie.begin() + warmup);

  std::vector<uint8> right = start;
  right.resize(movie.size(), kRight);
  std::vector<uint8> random = start;
  ArcFour rc("progress meter");
  while (random.size() < movie.size()) {
    for (uint8 input : *motifs->RandomMotifWith(&rc)) {
      if (random.size() < movie.size()) random.push_back(input);
    }
  }
  Print("movie", Furthest(power_on, movie));
  Print("right", Furthest(power_on, right));
  Print("random", Furthest(power_on, random));
  Emulator::Shutdown();
  return 0;
}
