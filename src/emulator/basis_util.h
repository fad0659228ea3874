// The basis of compact states: a state of the game, taken a given number of frames into a movie
// and kept in a file.
#ifndef EMULATOR_BASIS_UTIL_H_
#define EMULATOR_BASIS_UTIL_H_

#include <string>
#include <vector>

#include "veku/types.h"

class BasisUtil {
 public:
  // The file's bytes when it exists; they are not checked against the game. Otherwise plays the
  // first `frame` inputs (all of them if there are fewer) from the present state, writes the state
  // reached to the file and puts the machine back where it was. A failed write stops the process.
  static std::vector<uint8> LoadOrComputeBasis(const std::vector<uint8>& inputs, int frame,
                                               const std::string& filename);
};

#endif  // EMULATOR_BASIS_UTIL_H_
