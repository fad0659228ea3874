// One frame of a core movie: the four pad bytes, the zapper records of both ports and the console
// commands applied before the frame, with its text and binary forms.
#ifndef VEKU_MOVIE_MOVIE_RECORD_H_
#define VEKU_MOVIE_MOVIE_RECORD_H_

#include "veku/types.h"

class EMUFILE;
class MovieData;

// Console commands of a frame (MovieRecord::commandBits).
enum : uint8 {
  MOVIE_CMD_RESET = 1,
  MOVIE_CMD_POWER = 2,
  MOVIE_CMD_DISK_INSERT = 4,
  MOVIE_CMD_DISK_SELECT = 8,
};

class MovieRecord {
 public:
  struct Zapper {
    uint8 x = 0;
    uint8 y = 0;
    uint8 buttons = 0;  // trigger state, 0 to 3
    uint8 aux = 0;      // the device's countdown, 0 to 5
    uint64 hitStamp = 0;
  };

  void clear() { *this = MovieRecord(); }
  // Equal commands, pads and zapper records.
  bool Compare(const MovieRecord& other) const;
  void Clone(const MovieRecord& other) { *this = other; }

  // One text line, "|commands|port 1|port 2||" and a line end; the ports' layout comes from the
  // movie's four-score flag and port types. index is not used.
  void dump(MovieData* movie, EMUFILE* os, int index);
  void dumpBinary(MovieData* movie, EMUFILE* os, int index);
  // Reads a text line after its leading "|", leaving the line end.
  void parse(MovieData* movie, EMUFILE* is);
  // False when the stream ends right after the command byte.
  bool parseBinary(MovieData* movie, EMUFILE* is);

  // The 8 characters of a pad, Right first: the button's letter when pressed, else ".".
  static void dumpJoy(EMUFILE* os, uint8 pad);
  // Any character but " " and "." counts as pressed.
  static void parseJoy(EMUFILE* is, uint8& pad);

  // The buttons' letters by bit number, A first.
  static const char mnemonics[9];

  uint8 pads[4] = {};  // pads 1-4, the gamepad's button bits
  Zapper zapperData[2];
  uint8 commandBits = 0;
};

#endif  // VEKU_MOVIE_MOVIE_RECORD_H_
