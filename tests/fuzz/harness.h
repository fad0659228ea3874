// What the fuzz targets share: a scratch directory for the files the core reads by name, the core
// brought up once per process, and the games the state and cheat targets stand on.
//
// A target reaches the layer that answers hostile bytes with an error; where that layer stops the
// process by design with a documented message, the target keeps clear of that path, since a stop
// would end the run rather than tell of a fault.
#ifndef FUZZ_HARNESS_H_
#define FUZZ_HARNESS_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "veku/types.h"

namespace fuzz {

using Bytes = std::vector<uint8>;

// A directory of this process's own, made once and removed at exit.
const std::string& ScratchDir();
// The path of a file in it.
std::string ScratchPath(const std::string& name);
// Writes the bytes to a file of the scratch directory and returns its path.
std::string WriteScratch(const std::string& name, std::span<const uint8> bytes);

// Brings the core up once, with stdout quiet and the side files (battery RAM, cheats, the disk
// system's BIOS) kept in the scratch directory.
void StartCore();

// Loads the image at path with a gamepad on each port and sound on, as the programs do; false
// when no loader takes it.
bool LoadGame(const std::string& path);
// Runs frames with the picture drawn and the sound mixed, both pads holding the same buttons.
void RunFrames(int frames, uint8 buttons = 0);
void CloseGame();

// The games the state target can stand on: every board of the tables on a small image whose
// banks carry their own numbers, a disk image and a music image.
struct Game {
  std::string name;
  Bytes image;
  std::string extension;  // of the file the image is written to
};
const std::vector<Game>& Games();

}  // namespace fuzz

#endif  // FUZZ_HARNESS_H_
