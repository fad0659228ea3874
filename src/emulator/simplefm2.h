// Input movies as FM2 text, reduced to what the learner and the player need: one input byte per
// frame for the first controller.
//
// An input byte holds the buttons Right, Left, Down, Up, Start, Select, B, A in bits 7 to 0; in
// text they are the letters of "RLDUTSBA" in that order, and "." for a released button.
#ifndef EMULATOR_SIMPLEFM2_H_
#define EMULATOR_SIMPLEFM2_H_

#include <string>
#include <vector>

#include "veku/types.h"

class SimpleFM2 {
 public:
  // The first controller's inputs, frame 0 first. Only lines that begin with "|" are read; of
  // those, character 1 is the command and characters 3-10 the buttons, any character but "."
  // counting as pressed. A missing file reads as no inputs. An input line shorter than 12
  // characters, or a command other than 0 (or 2, a hard reset, on the first input line), stops
  // the process with a message on standard error.
  static std::vector<uint8> ReadInputs(const std::string& filename);

  // Writes a whole movie: the fixed header naming the cartridge, one "subtitle" line for frame 0
  // and for every later frame whose text differs from the frame before, then one line per input
  // (a hard reset on frame 0, the second controller released). The file is written beside its
  // final name and renamed into place, so a process killed while writing leaves the old movie
  // whole. False, with a line on standard error and the old file untouched, when it cannot be
  // written.
  static bool WriteInputsWithSubtitles(const std::string& outputfile,
                                       const std::string& romfilename,
                                       const std::string& romchecksum,
                                       const std::vector<uint8>& inputs,
                                       const std::vector<std::string>& subtitles);
  static bool WriteInputs(const std::string& outputfile, const std::string& romfilename,
                          const std::string& romchecksum, const std::vector<uint8>& inputs);

  // The eight buttons as "RLDUTSBA" letters or ".": 0x81 is "R......A".
  static std::string InputToString(uint8 input);
  // The same eight characters as HTML: directions black, Start and Select blue, B and A red,
  // released buttons grey; neighbours of one colour share a span.
  static std::string InputToColorString(uint8 input);
};

#endif  // EMULATOR_SIMPLEFM2_H_
