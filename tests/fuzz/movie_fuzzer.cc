// The movie readers and the converter. The first byte chooses the reader of the rest: the core's
// movie reader (whose result is written again in both forms and read back), the converter of the
// older binary movies, or the programs' own input reader.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "base/files.h"
#include "emulator/simplefm2.h"
#include "fuzz/harness.h"
#include "veku/movie/movie_data.h"
#include "veku/movie/old_movie.h"
#include "veku/utils/emufile.h"

namespace {

using fuzz::Bytes;

enum class Reader : uint8 { kCore, kOldBinary, kInputs, kCount };

// Long movies are right to take long to write; the fuzzer wants many short ones.
constexpr int kMaxRoundTripRecords = 1 << 16;

void WriteAndReadBack(MovieData& movie) {
  if (movie.getNumRecords() > kMaxRoundTripRecords) return;
  for (const bool binary : {false, true}) {
    EMUFILE_MEMORY out;
    movie.dump(&out, binary);
    out.fseek(0, SEEK_SET);
    MovieData again;
    LoadFM2(again, &out, out.size(), false);
  }
}

void ReadCore(std::span<const uint8> bytes) {
  EMUFILE_MEMORY in(bytes.data(), static_cast<int32>(bytes.size()));
  MovieData header;
  LoadFM2(header, &in, in.size(), true);
  in.fseek(0, SEEK_SET);
  MovieData movie;
  if (LoadFM2(movie, &in, in.size(), false)) WriteAndReadBack(movie);
}

void ReadOldBinary(std::span<const uint8> bytes) {
  MovieData movie;
  if (convertOldBinaryMovie(movie, fuzz::WriteScratch("old.fcm", bytes)) == OLD_MOVIE_CONVERTED) {
    WriteAndReadBack(movie);
  }
}

// The input reader stops the process, by design, at an input line shorter than "|c|RLDUTSBA|" or
// with a command other than 0 (a hard reset is allowed on the first one): such movies are not
// handed to it.
bool InputReaderAccepts(const std::string& path) {
  bool first = true;
  for (const std::string& line : Util::ReadFileToLines(path)) {
    if (line.empty() || line[0] != '|') continue;
    if (line.size() < 12) return false;
    if (line[1] != '0' && !(line[1] == '2' && first)) return false;
    first = false;
  }
  return true;
}

void ReadInputs(std::span<const uint8> bytes) {
  const std::string path = fuzz::WriteScratch("inputs.fm2", bytes);
  if (!InputReaderAccepts(path)) return;
  const std::vector<uint8> inputs = SimpleFM2::ReadInputs(path);
  const std::string copy = fuzz::ScratchPath("copy.fm2");
  if (SimpleFM2::WriteInputs(copy, "game", "base64:", inputs) &&
      SimpleFM2::ReadInputs(copy) != inputs) {
    std::abort();  // what was written must read back
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::StartCore();
  if (size < 1) return 0;
  const std::span<const uint8> rest(data + 1, size - 1);
  switch (static_cast<Reader>(data[0] % static_cast<uint8>(Reader::kCount))) {
    case Reader::kCore:
      ReadCore(rest);
      break;
    case Reader::kOldBinary:
      ReadOldBinary(rest);
      break;
    case Reader::kInputs:
    case Reader::kCount:
      ReadInputs(rest);
      break;
  }
  return 0;
}
