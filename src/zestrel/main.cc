// The player's entry: one program that serves as a helper or searches as the master.
#include <SDL.h>
#include <SDL_net.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/check.h"
#include "base/process_entry.h"
#include "emulator/emulator.h"
#include "veku/console/veku.h"
#include "zestrel/zestrel.h"

int SDL_main(int argc, char** argv) {
  std::fprintf(stderr, "Init SDL\n");
  CHECK(SDL_Init(0) >= 0);
  CHECK(SDLNet_Init() >= 0);
  std::fprintf(stderr, "SDL initialized OK.\n");

  {
    // Every mode builds the player first, so that every process stands on the same warm-up.
    Zestrel zestrel;
    if (argc >= 2 && std::strcmp(argv[1], "--helper") == 0) {
      if (argc < 3) {
        std::fprintf(stderr, "Need one port number after --helper.\n");
        std::abort();
      }
      const int port = std::atoi(argv[2]);
      std::fprintf(stderr, "Starting helper on port %d...\n", port);
      zestrel.Helper(port);
      std::fprintf(stderr, "helper returned?\n");
    } else if (argc >= 2 && std::strcmp(argv[1], "--master") == 0) {
      std::vector<int> ports;
      for (int i = 2; i < argc; i++) {
        const int port = std::atoi(argv[i]);
        if (port == 0) {
          std::fprintf(stderr, "Expected a series of helper ports after --master.\n");
          std::abort();
        }
        ports.push_back(port);
      }
      zestrel.Master(ports);
      std::fprintf(stderr, "master returned?\n");
    } else if (argc < 2) {
      zestrel.Master({});
    }

    Emulator::Shutdown();
    VEKUI_Kill();
    SDLNet_Quit();
    SDL_Quit();
  }
  return 0;
}
