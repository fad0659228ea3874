// The core as the cartridge tests use it: initialised once, a fresh game record for each case,
// raw states and their registry entries, images held in memory, captured output.
#ifndef SUPPORT_CART_MACHINE_H_
#define SUPPORT_CART_MACHINE_H_

#include <string>
#include <vector>

#include "veku/types.h"

struct VEKUFILE;

namespace machine {

// Open-bus handlers everywhere, a new game record (no proposals), an empty registry, no restore
// hook, and side files under `dir` for an image called game.nes.
void Reset(const std::string& dir = "");

std::vector<uint8> SaveState();
bool LoadState(std::vector<uint8> state);

// The registered entries of a state, in stream order: tag, offset of the data, size.
struct Entry {
  std::string tag;
  size_t offset;
  uint32 size;
};
std::vector<Entry> Entries(const std::vector<uint8>& state);
std::vector<std::string> Tags();
// The entry of that tag in a fresh state, or size 0 when there is none.
Entry Find(const std::string& tag);

VEKUFILE* OpenImage(const std::vector<uint8>& bytes);
void CloseImage(VEKUFILE* fp);

// What the core prints on standard output and standard error while `run` runs.
struct Output {
  std::string out;
  std::string err;
};
template <typename F>
Output Capture(F run);
void BeginCapture();
Output EndCapture();

template <typename F>
Output Capture(F run) {
  BeginCapture();
  run();
  return EndCapture();
}

}  // namespace machine

#endif  // SUPPORT_CART_MACHINE_H_
