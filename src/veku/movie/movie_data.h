// A whole core movie in memory, its identifier, and its one file form: a text header of
// "key value" lines followed by the frame records, as text lines or in a compact binary form.
#ifndef VEKU_MOVIE_MOVIE_DATA_H_
#define VEKU_MOVIE_MOVIE_DATA_H_

#include <array>
#include <string>
#include <vector>

#include "veku/movie/movie_record.h"
#include "veku/types.h"

class EMUFILE;
struct VEKUFILE;

// 16 bytes naming one movie across all its re-recordings.
struct VEKU_Guid {
  std::array<uint8, 16> data{};

  // Fills the bytes from the C library's rand, low 8 bits each.
  void newGuid();
  // "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX": the first four groups are little-endian numbers of
  // bytes 0-3, 4-5, 6-7 and 8-9; the last group is bytes 10-15 in order.
  std::string toString() const;
  static VEKU_Guid fromString(const std::string& str);
  // The inverse of toString; a short text fills as much as it holds and leaves the rest zero.
  void scan(const std::string& str);
  static uint8 hexToByte(const char* pos);

  bool operator==(const VEKU_Guid& other) const = default;
};

class MovieData {
 public:
  int version = 3;
  int emuVersion = 21060;
  int rerecordCount = 0;
  bool palFlag = false;
  std::string romFilename;
  std::array<uint8, 16> romChecksum{};  // the game's MD5
  VEKU_Guid guid;
  bool fourscore = false;
  bool microphone = false;
  std::array<int, 3> ports{};  // controller port 1, port 2, the expansion port
  int fds = 0;
  bool newPPU = false;
  std::vector<std::u16string> comments;
  std::vector<std::string> subtitles;  // "frame text"
  bool binary = false;
  std::vector<uint8> savestate;  // empty: the movie starts from power-on
  int length = -1;               // records to read; negative: all
  std::vector<MovieRecord> records;

  int getNumRecords() const { return static_cast<int>(records.size()); }

  // The whole movie, header then records; returns the bytes written.
  int dump(EMUFILE* os, bool binary);
  // Stores one header value; unknown keys are ignored.
  void installValue(std::string& key, std::string& value);

  // Record ranges; positions and counts outside the records are clamped to them.
  void truncateAt(int frame);
  void insertEmpty(int at, int frames);
  void cloneRegion(int at, int frames);
  void clearRecordRange(int start, int len);

  // The embedded state (save states in file form).
  void dumpSavestateTo(std::vector<uint8>* buf, int compressionLevel);
  bool loadSavestateFrom(std::vector<uint8>* buf);

  // The size of one binary record for this movie's devices.
  int binaryRecordSize() const;
};

// Reads a movie of at most size bytes from the stream's position into movie, which is expected
// fresh. With headerOnly the reading stops at the first record. False only for a file of the
// older binary format (with a message), a stream too short to check, or a first line that is not
// "version 3".
bool LoadFM2(MovieData& movie, EMUFILE* stream, int size, bool headerOnly);

// The summary of a movie file.
struct MOVIE_INFO {
  int formatVersion = 0;
  uint32 frameCount = 0;
  uint32 rerecordCount = 0;
  bool startsFromPowerOn = false;
  bool palFlag = false;
  bool alwaysTrue = true;
  bool newPPU = false;
  bool alwaysFalse = false;
  uint32 emulatorVersion = 0;
  std::array<uint8, 16> gameMD5{};
  std::string gameFileName;
  std::vector<std::u16string> comments;
  std::vector<std::string> subtitles;
};

// False, with info untouched, when the file does not hold a movie.
bool VEKUI_MovieGetInfo(VEKUFILE* file, MOVIE_INFO& info, bool headerOnly);

// Decimal numbers on streams: non-digits before the number are skipped; the first non-digit
// after it is put back. A stream that ends before any digit gives 0.
template <typename T>
T templateIntegerDecFromIstream(EMUFILE* is);
// The value in decimal: with pad, exactly digits digits with leading zeros; without, no leading
// zeros and at most digits digits.
template <typename T, int digits, bool pad>
void putdec(EMUFILE* os, T value);

// The older binary format: three upper-case letters and 0x1A, then a 4-byte version.
bool IsOldBinaryMovie(const uint8* head, int size);

#endif  // VEKU_MOVIE_MOVIE_DATA_H_
