// The machine state at the end of a movie replayed from power-on.
//
//   movie_state GAME.nes MOVIE.fm2 STATE
//
// Writes the uncompressed state after the movie's last frame to STATE, for comparison with the
// state the master sends its helpers.
#include <cstdio>
#include <vector>

#include "base/files.h"
#include "base/process_entry.h"
#include "emulator/emulator.h"
#include "emulator/simplefm2.h"

int SDL_main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: movie_state GAME.nes MOVIE.fm2 STATE\n");
    return 2;
  }
  if (!Emulator::Initialize(argv[1])) return 1;
  for (uint8 input : SimpleFM2::ReadInputs(argv[2])) Emulator::Step(input);
  std::vector<uint8> state;
  Emulator::SaveUncompressed(&state);
  return Util::WriteFileBytes(argv[3], state) ? 0 : 1;
}
