// The programs' one way into the emulation core: a single process-wide console, brought up with
// fixed options and a gamepad on each port, stepped one frame per input byte.
//
// An input byte holds the first controller's buttons Right, Left, Down, Up, Start, Select, B, A in
// bits 7 to 0, held for the whole frame; the second controller always reads 0. A saved state is
// the core's raw state stream: the whole machine, of a length fixed once the game is loaded, and
// good only for the game and the build that made it.
#ifndef EMULATOR_EMULATOR_H_
#define EMULATOR_EMULATOR_H_

#include <string>
#include <vector>

#include "veku/types.h"

class Emulator {
 public:
  // Starts the core once and loads the game; false (after a line on standard error) when the core
  // cannot start or no loader takes the image. A second call after a successful one stops the
  // process.
  static bool Initialize(const std::string& romfile);
  // Closes the game, writing its battery-backed RAM. Nothing can be loaded after it.
  static void Shutdown();

  // One frame with the input held. The picture is drawn (sprite-0 hits depend on it); the sound
  // is not mixed.
  static void Step(uint8 input);
  // The same with the frame's sound mixed, for GetSound.
  static void StepFull(uint8 input);

  // Replaces *mem with the 2048 bytes of console RAM.
  static void GetMemory(std::vector<uint8>* mem);
  // The first 8 bytes of the MD5 of RAM, the first byte most significant.
  static uint64 RamChecksum();

  // Appends the whole machine state to *out, which callers pass empty. A state the core cannot
  // write stops the process.
  static void SaveUncompressed(std::vector<uint8>* out);
  // Restores the machine. A state that is not of this game's length, or that the core rejects,
  // stops the process with "Couldn't restore from state".
  static void LoadUncompressed(const std::vector<uint8>* in);
  // SaveUncompressed, for a state kept as the basis of compact states.
  static void GetBasis(std::vector<uint8>* out);

  // The compact form: the state's length in 4 little-endian bytes and the state compressed with
  // zlib, taken as a byte-wise difference from *basis when basis is not null. Loading it with
  // another basis than it was saved with restores garbage or stops the process.
  static void Save(std::vector<uint8>* out);
  static void Load(const std::vector<uint8>* in);
  static void SaveEx(std::vector<uint8>* out, const std::vector<uint8>* basis);
  static void LoadEx(const std::vector<uint8>* in, const std::vector<uint8>* basis);

  // The frame buffer as 256 x 256 RGBA pixels, row by row, through the driver's palette.
  static void GetImage(std::vector<uint8>* rgba);
  // The samples of the last StepFull.
  static void GetSound(std::vector<int16>* wav);

  // Leaves the machine as Step(input) would, restoring a remembered result when this input was
  // stepped from this very state before. Counts hits and misses for the whole process. Draws no
  // picture, hit or miss: GetImage still shows the last frame that Step or StepFull drew.
  static void CachingStep(uint8 input);
  // Empties the cache; afterwards it keeps the `limit` most recently used steps, dropping the
  // rest once it holds more than limit + slack. Call it with a positive limit before the first
  // cached step.
  static void ResetCache(uint64 limit, uint64 slack);
  static void PrintCacheStats();
};

#endif  // EMULATOR_EMULATOR_H_
