/*
 * Replays the button and command events of an older movie file into one record per frame.
 * convertOldBinaryMovie reads the whole file, checks its header, copies the header's values and
 * then calls EventReader::Frame once for each frame, storing the pad state the reader holds after
 * it. That state carries over from frame to frame, so the frames have to be taken in order from
 * the first. Which pads were pressed at all then decides the port setup.
 */
#include "veku/movie/old_movie.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "veku/drivers/driver.h"
#include "veku/utils/emufile.h"
#include "veku/utils/wide_string.h"

namespace {

constexpr int kHeaderSize = 52;

constexpr uint8 kFlagReset = 2;
constexpr uint8 kFlagPal = 4;
constexpr uint8 kFlagPowerOn = 8;

// More frames than any play-through holds (over 19 hours at 60 frames a second). The header's
// count is taken on trust otherwise, and a garbled one would ask for gigabytes of records.
constexpr uint32 kMaxFrames = 1u << 22;

uint32 Le32(const uint8* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32>(p[3]) << 24);
}

// The event stream being converted and the converter's place in it.
struct EventReader {
  std::vector<uint8> moviedata;
  size_t frameptr = 0;
  uint8 joop[4] = {};
  uint32 framets = 0;
  uint32 nextts = 0;
  int nextd = -1;  // the pending event byte, -1 for none
  uint8 joopcmd = 0;

  int movie_readchar() { return frameptr < moviedata.size() ? moviedata[frameptr++] : -1; }

  // The delta bytes after event byte d.
  uint32 ReadDelta(int d) {
    // Bits 5 and 6 give the number of delta bytes, low byte first. For 0x45 that is 2, and bytes
    // 10 01 make 0x110 = 272.
    const int bytes = (d >> 5) & 3;
    uint32 delta = 0;
    for (int i = 0; i < bytes; ++i) {
      const int c = movie_readchar();
      if (c == -1) break;
      delta |= static_cast<uint32>(c) << (8 * i);
    }
    // A zero from one or two bytes means that a larger delta follows in one more byte, placed just
    // above them: 00 then 03 gives 0x300 = 768.
    if (delta == 0 && (bytes == 1 || bytes == 2)) {
      const int c = movie_readchar();
      if (c != -1) delta = static_cast<uint32>(c) << (bytes == 1 ? 8 : 16);
    }
    return delta;
  }

  void Apply(int d) {
    if (d & 0x80) {
      if ((d & 31) == 1) joopcmd = MOVIE_CMD_RESET;
      if ((d & 31) == 2) joopcmd = MOVIE_CMD_POWER;
    } else {
      // An event flips its button, so the same byte presses it and later releases it. For 0x0B
      // that is bit 3 of the second pad.
      joop[(d >> 3) & 3] ^= static_cast<uint8>(1 << (d & 7));
    }
  }

  // Takes the next event as the pending one; false when the data has ended.
  bool Fetch() {
    const int d = movie_readchar();
    if (d == -1) return false;
    nextts = ReadDelta(d);
    // The next delta counts from the event that has just been applied, so the count starts again.
    if (nextd != -1) framets = 0;
    nextd = d;
    return true;
  }

  // Advances through one frame's events.
  void Frame() {
    for (;;) {
      // Events with delta 0 fall into the same frame as the one before them. One with delta 2
      // after an event in frame 5 leaves the count at 1 and then 2 in frames 5 and 6, and is
      // applied in frame 7.
      if (framets == nextts) {
        if (nextd != -1) Apply(nextd);
        if (!Fetch()) {
          nextd = -1;  // applied once; the pads keep their state to the end
          return;
        }
      } else if (nextd == -1) {
        if (!Fetch()) return;
      } else {
        ++framets;
        return;
      }
    }
  }
};

}  // namespace

void convert_metadata(char* out, int len, const uint8* in, int count) {
  if (len <= 0) return;
  int used = 0;
  for (int i = 0; i < count; ++i) {
    uint16 c;
    std::memcpy(&c, in + 2 * i, sizeof c);
    char bytes[3];
    int n;
    if (c <= 127) {
      bytes[0] = static_cast<char>(c);
      n = 1;
    } else if (c <= 2047) {
      bytes[0] = static_cast<char>(0xC0 | (c >> 6));
      bytes[1] = static_cast<char>(0x80 | (c & 0x3F));
      n = 2;
    } else {
      bytes[0] = static_cast<char>(0xE0 | (c >> 12));
      bytes[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      bytes[2] = static_cast<char>(0x80 | (c & 0x3F));
      n = 3;
    }
    if (used + n > len - 1) break;  // one byte stays for the terminator
    std::memcpy(out + used, bytes, n);
    used += n;
  }
  out[used] = '\0';
}

int convertOldBinaryMovie(MovieData& movie, const std::string& fname) {
  std::vector<uint8> file;
  {
    std::unique_ptr<EMUFILE_FILE> in(VEKUD_UTF8_fstream(fname.c_str(), "rb"));
    if (in == nullptr || in->get_fp() == nullptr) return OLD_MOVIE_NOT_READABLE;
    const int size = in->size();
    if (size < 8) return OLD_MOVIE_NOT_READABLE;
    file.resize(size);
    if (in->_fread(file.data(), size) != static_cast<size_t>(size)) return OLD_MOVIE_NOT_READABLE;
  }
  if (!IsOldBinaryMovie(file.data(), static_cast<int>(file.size()))) return OLD_MOVIE_NOT_READABLE;
  const uint32 version = Le32(&file[4]);
  if (version == 1) return OLD_MOVIE_VERSION_1;
  if (version != 2) return OLD_MOVIE_OTHER_VERSION;
  if (file.size() < kHeaderSize) return OLD_MOVIE_NOT_READABLE;

  const uint8 flags = file[8];
  const uint32 frames = Le32(&file[12]);
  const uint32 rerecords = Le32(&file[16]);
  const uint32 eventSize = Le32(&file[20]);
  const uint32 eventOffset = Le32(&file[28]);
  if (frames > kMaxFrames) return OLD_MOVIE_NOT_READABLE;
  // Texts ended by a zero byte; the last one may end with the file.
  size_t at = kHeaderSize;
  const auto text = [&]() {
    const auto end = std::find(file.begin() + at, file.end(), 0);
    std::string s(file.begin() + at, end);
    // Without a closing zero, end is the file's end, and the limit keeps the next search inside
    // the file, where it gives an empty text.
    at = std::min(file.size(), static_cast<size_t>(end - file.begin()) + 1);
    return s;
  };
  const std::string game = text();
  const std::string author = text();
  // The subtraction avoids a 32-bit sum that could wrap: offset 0x20 and size 0xFFFFFFF0 would add
  // up to 0x10 and pass.
  if (eventOffset > file.size() || eventSize > file.size() - eventOffset) {
    return OLD_MOVIE_NOT_READABLE;
  }

  std::copy(file.begin() + 32, file.begin() + 48, movie.romChecksum.begin());
  movie.emuVersion = static_cast<int>(Le32(&file[48]));
  movie.romFilename = game;
  movie.comments.push_back(u"author  " + mbstowcs(author));
  if (flags & kFlagPal) movie.palFlag = true;
  uint8 firstCommand = 0;
  if (!(flags & kFlagPowerOn)) {
    if (!(flags & kFlagReset)) return OLD_MOVIE_FROM_STATE;
    firstCommand = MOVIE_CMD_RESET;
  }

  EventReader events;
  events.moviedata.assign(file.begin() + eventOffset, file.begin() + eventOffset + eventSize);
  movie.rerecordCount = static_cast<int>(rerecords);
  movie.records.assign(frames, MovieRecord());
  movie.guid.newGuid();
  uint8 everPressed[4] = {};
  for (uint32 i = 0; i < frames; ++i) {
    // A command lasts one frame, unlike the pads. It is set before Frame, so a command event in
    // the first frame replaces the starting reset.
    events.joopcmd = i == 0 ? firstCommand : 0;
    events.Frame();
    MovieRecord& record = movie.records[i];
    record.commandBits = events.joopcmd;
    for (int pad = 0; pad < 4; ++pad) {
      record.pads[pad] = events.joop[pad];
      everPressed[pad] |= events.joop[pad];
    }
  }
  movie.ports[2] = 0;
  // MovieRecord's writers store the third and fourth pads just under the four-score flag, so one
  // press on either turns it on.
  movie.fourscore = everPressed[2] != 0 || everPressed[3] != 0;
  movie.ports[0] = movie.ports[1] = movie.fourscore ? 0 : 1;
  return OLD_MOVIE_CONVERTED;
}
