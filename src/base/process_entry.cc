#include "base/process_entry.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

namespace {

void CloseStandardStreams() {
  std::fclose(stdout);
  std::fclose(stderr);
}

void ShutDownSdl() { SDL_Quit(); }

}  // namespace

int main(int argc, char** argv) {
  SDL_Init(0);
  // Exit handlers run last registered first: SDL goes down before the streams close.
  std::atexit(CloseStandardStreams);
  std::atexit(ShutDownSdl);
  std::exit(SDL_main(argc, argv));
}
