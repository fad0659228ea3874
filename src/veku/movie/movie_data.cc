/*
 * Turns a movie into file bytes and back. On the way out, MovieData::dump writes the header lines
 * and then hands the stream to each record's dump or dumpBinary. On the way in, LoadFM2 copies the
 * stream into a buffer and walks it, giving header pairs to installValue and frames to parse or
 * parseBinary. The fourscore flag and the first two port types decide a record's layout in both
 * forms, so these header values have to be in place before the first record is read.
 */
#include "veku/movie/movie_data.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "veku/console/message.h"
#include "veku/loaders/file.h"
#include "veku/state/state_file.h"
#include "veku/utils/byte_string.h"
#include "veku/utils/emufile.h"
#include "veku/utils/wide_string.h"

namespace {

bool IsLineEnd(int c) { return c == '\n' || c == '\r'; }
bool IsBlank(int c) { return c == ' ' || c == '\t'; }

// Header texts are one line each, so a line end inside one would start a new key.
std::string OneLine(std::string text) {
  std::replace_if(
      text.begin(), text.end(), [](char c) { return IsLineEnd(c); }, ' ');
  return text;
}

// Decodes a "base64:" or "0x" text of exactly out's size; other texts leave out alone.
void DecodeFixed(const std::string& text, uint8* out, int size) {
  if (Base64StringToBytesLength(text) < 0 && HexStringToBytesLength(text) < 0) return;
  std::vector<uint8> decoded(size);
  // Decoding goes to a buffer of its own first, so a text that StringToBytes rejects leaves the
  // old bytes in out.
  if (StringToBytes(text, decoded.data(), size)) std::copy(decoded.begin(), decoded.end(), out);
}

uint32 Le32(const uint8* p) {
  // The top byte is widened before its shift, since a byte of 0x80 or more moved up 24 bits would
  // not fit a signed int. Bytes 78 56 34 12 give 0x12345678.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32>(p[3]) << 24);
}

void PutLe(uint8* p, uint32 value, int bytes) {
  for (int i = 0; i < bytes; ++i) p[i] = static_cast<uint8>(value >> (8 * i));
}

}  // namespace

// ---- Numbers on streams

template <typename T>
T templateIntegerDecFromIstream(EMUFILE* is) {
  int c = is->fgetc();
  while (c != -1 && (c < '0' || c > '9')) c = is->fgetc();
  T value = 0;
  while (c != -1) {
    if (c < '0' || c > '9') {
      // The byte after the number goes back because MovieRecord::parse takes the "|" behind a
      // number itself. From "12|" the result is 12 and the next read gives "|".
      is->fseek(-1, SEEK_CUR);
      break;
    }
    value = static_cast<T>(value * 10 + static_cast<T>(c - '0'));
    c = is->fgetc();
  }
  return value;
}

template uint32 templateIntegerDecFromIstream<uint32>(EMUFILE* is);
template uint64 templateIntegerDecFromIstream<uint64>(EMUFILE* is);

template <typename T, int digits, bool pad>
void putdec(EMUFILE* os, T value) {
  char text[digits];
  // Digits are filled from the right, so those beyond the width are lost at the front: 12 with one
  // digit gives "2". A width of 3 holds any uint8, and 20 holds the largest uint64.
  for (int i = digits - 1; i >= 0; --i) {
    text[i] = static_cast<char>('0' + value % 10);
    value = static_cast<T>(value / 10);
  }
  int first = 0;
  // The last digit is kept even when it is zero, so 0 is written as "0"; 7 in three digits is
  // "007" with pad and "7" without.
  if (!pad) {
    while (first < digits - 1 && text[first] == '0') ++first;
  }
  os->fwrite(text + first, digits - first);
}

template void putdec<uint8, 1, true>(EMUFILE* os, uint8 value);
template void putdec<uint8, 3, true>(EMUFILE* os, uint8 value);
template void putdec<uint8, 3, false>(EMUFILE* os, uint8 value);
template void putdec<uint64, 20, false>(EMUFILE* os, uint64 value);

// ---- Identifier

void VEKU_Guid::newGuid() {
  for (uint8& b : data) b = static_cast<uint8>(std::rand());
}

std::string VEKU_Guid::toString() const {
  char text[40];
  std::snprintf(text, sizeof(text), "%08X-%04X-%04X-%04X-%02X%02X%02X%02X%02X%02X", Le32(&data[0]),
                data[4] | (data[5] << 8), data[6] | (data[7] << 8), data[8] | (data[9] << 8),
                data[10], data[11], data[12], data[13], data[14], data[15]);
  return text;
}

VEKU_Guid VEKU_Guid::fromString(const std::string& str) {
  VEKU_Guid guid;
  guid.scan(str);
  return guid;
}

// Both characters must be hex digits. Subtracting 55 maps "A" (65) to 10, so "3f" gives 3 * 16 +
// 15 = 63.
uint8 VEKU_Guid::hexToByte(const char* pos) {
  auto digit = [](char c) {
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper < 'A' ? upper - '0' : upper - 55;
  };
  return static_cast<uint8>(digit(pos[0]) * 16 + digit(pos[1]));
}

void VEKU_Guid::scan(const std::string& str) {
  // strtoul stops at the text's terminator, so a short text cannot lead past its end.
  const char* p = str.c_str();
  const char* const end = p + str.size();
  char* next = nullptr;
  PutLe(&data[0], static_cast<uint32>(std::strtoul(p, &next, 16)), 4);
  p = next;
  // Groups of four digits go to bytes 4-5, 6-7 and 8-9. Where no digits are left strtoul gives 0
  // and does not advance, and the test against end keeps p from stepping over the terminator.
  for (int group = 0; group < 3; ++group) {
    if (p < end) ++p;
    PutLe(&data[4 + 2 * group], static_cast<uint32>(std::strtoul(p, &next, 16)), 2);
    p = next;
  }
  if (p < end) ++p;
  // The last group is in byte order, so it is read two characters at a time rather than as one
  // number. Bytes that the text does not reach keep their old value, which is zero in the fresh
  // guid of fromString.
  for (int i = 10; i < 16 && end - p >= 2; ++i, p += 2) data[i] = hexToByte(p);
}

// ---- Records

const char MovieRecord::mnemonics[9] = "ABSTUDLR";

// Fields are compared one by one because a Zapper can have padding before its 8-byte stamp, and a
// raw memory compare would include those unspecified bytes.
bool MovieRecord::Compare(const MovieRecord& other) const {
  if (commandBits != other.commandBits) return false;
  for (int i = 0; i < 4; ++i) {
    if (pads[i] != other.pads[i]) return false;
  }
  for (int i = 0; i < 2; ++i) {
    const Zapper& a = zapperData[i];
    const Zapper& b = other.zapperData[i];
    if (a.x != b.x || a.y != b.y || a.buttons != b.buttons || a.aux != b.aux ||
        a.hitStamp != b.hitStamp) {
      return false;
    }
  }
  return true;
}

void MovieRecord::dumpJoy(EMUFILE* os, uint8 pad) {
  char text[8];
  for (int bit = 7; bit >= 0; --bit) text[7 - bit] = (pad >> bit) & 1 ? mnemonics[bit] : '.';
  os->fwrite(text, sizeof(text));
}

void MovieRecord::parseJoy(EMUFILE* is, uint8& pad) {
  pad = 0;
  for (int i = 0; i < 8; ++i) {
    const int c = is->fgetc();
    if (c == -1) return;  // a line cut off at the end of the data
    // The character's place gives the bit and its letter is not checked: place 0 is bit 7, place 7
    // is bit 0. Eight characters are taken whatever they are, so a field has to have its full
    // width.
    if (c != ' ' && c != '.') pad |= static_cast<uint8>(1 << (7 - i));
  }
}

void MovieRecord::dump(MovieData* movie, EMUFILE* os, int /*index*/) {
  os->fputc('|');
  putdec<uint8, 3, false>(os, commandBits);
  if (movie->fourscore) {
    for (uint8 pad : pads) {
      os->fputc('|');
      dumpJoy(os, pad);
    }
  } else {
    // A port of any type but 1 or 2 still gets its bar with nothing after it, which keeps the
    // field count fixed for parse. With a pad on the first port and nothing on the second, a line
    // reads "|0|R......A|||".
    for (int port = 0; port < 2; ++port) {
      os->fputc('|');
      if (movie->ports[port] == 1) {
        dumpJoy(os, pads[port]);
      } else if (movie->ports[port] == 2) {
        const Zapper& z = zapperData[port];
        putdec<uint8, 3, true>(os, z.x);
        os->fputc(' ');
        putdec<uint8, 3, true>(os, z.y);
        os->fputc(' ');
        putdec<uint8, 1, true>(os, z.buttons);
        os->fputc(' ');
        putdec<uint8, 1, true>(os, z.aux);
        os->fputc(' ');
        putdec<uint64, 20, false>(os, z.hitStamp);
      }
    }
  }
  os->fwrite("||\n", 3);
}

// The bytes have no separators, so what is written here for each device must match parseBinary and
// the sizes in binaryRecordSize; a change to one needs the same change in the others.
void MovieRecord::dumpBinary(MovieData* movie, EMUFILE* os, int /*index*/) {
  os->write8le(commandBits);
  if (movie->fourscore) {
    for (uint8 pad : pads) os->write8le(pad);
    return;
  }
  for (int port = 0; port < 2; ++port) {
    if (movie->ports[port] == 1) {
      os->write8le(pads[port]);
    } else if (movie->ports[port] == 2) {
      const Zapper& z = zapperData[port];
      os->write8le(z.x);
      os->write8le(z.y);
      os->write8le(z.buttons);
      os->write8le(z.aux);
      os->write64le(z.hitStamp);
    }
  }
}

void MovieRecord::parse(MovieData* movie, EMUFILE* is) {
  commandBits = static_cast<uint8>(templateIntegerDecFromIstream<uint32>(is));
  is->fgetc();
  if (movie->fourscore) {
    for (uint8& pad : pads) {
      parseJoy(is, pad);
      is->fgetc();
    }
  } else {
    for (int port = 0; port < 2; ++port) {
      if (movie->ports[port] == 1) {
        parseJoy(is, pads[port]);
      } else if (movie->ports[port] == 2) {
        Zapper& z = zapperData[port];
        z.x = static_cast<uint8>(templateIntegerDecFromIstream<uint32>(is));
        z.y = static_cast<uint8>(templateIntegerDecFromIstream<uint32>(is));
        z.buttons = static_cast<uint8>(templateIntegerDecFromIstream<uint32>(is));
        z.aux = static_cast<uint8>(templateIntegerDecFromIstream<uint32>(is));
        z.hitStamp = templateIntegerDecFromIstream<uint64>(is);
      }
      is->fgetc();
    }
  }
  // The last field's bar is already gone, so this takes the second of the closing "||" and leaves
  // the line end, where LoadFM2 checks whether enough records are in.
  is->fgetc();
}

bool MovieRecord::parseBinary(MovieData* movie, EMUFILE* is) {
  commandBits = is->read8le();
  // With no devices on the ports a record is its command byte alone, so the last one in a stream
  // returns false although that byte is stored. LoadFM2 does not use the result.
  if (is->ftell() == is->size()) return false;
  if (movie->fourscore) {
    for (uint8& pad : pads) pad = is->read8le();
    return true;
  }
  for (int port = 0; port < 2; ++port) {
    if (movie->ports[port] == 1) {
      pads[port] = is->read8le();
    } else if (movie->ports[port] == 2) {
      Zapper& z = zapperData[port];
      z.x = is->read8le();
      z.y = is->read8le();
      z.buttons = is->read8le();
      z.aux = is->read8le();
      z.hitStamp = is->read64le();
    }
  }
  return true;
}

// ---- The movie

int MovieData::binaryRecordSize() const {
  if (fourscore) return 5;
  // The command byte counts in every layout, so the size is at least 1 and LoadFM2 can divide by
  // it. A zapper takes four bytes and an 8-byte stamp; a pad with a zapper makes 1 + 1 + 12 = 14.
  int size = 1;
  for (int port = 0; port < 2; ++port) {
    if (ports[port] == 1) size += 1;
    if (ports[port] == 2) size += 12;
  }
  return size;
}

int MovieData::dump(EMUFILE* os, bool binary) {
  const int start = os->ftell();
  os->fprintf("version %d\n", version);
  os->fprintf("emuVersion %d\n", emuVersion);
  os->fprintf("rerecordCount %d\n", rerecordCount);
  os->fprintf("palFlag %d\n", palFlag ? 1 : 0);
  os->fprintf("romFilename %s\n", OneLine(romFilename).c_str());
  os->fprintf("romChecksum %s\n", BytesToString(romChecksum.data(), 16).c_str());
  os->fprintf("guid %s\n", guid.toString().c_str());
  os->fprintf("fourscore %d\n", fourscore ? 1 : 0);
  os->fprintf("microphone %d\n", microphone ? 1 : 0);
  os->fprintf("port0 %d\n", ports[0]);
  os->fprintf("port1 %d\n", ports[1]);
  os->fprintf("port2 %d\n", ports[2]);
  os->fprintf("FDS %d\n", fds != 0 ? 1 : 0);
  os->fprintf("NewPPU %d\n", newPPU ? 1 : 0);
  for (const std::u16string& comment : comments) {
    os->fprintf("comment %s\n", OneLine(wcstombs(comment)).c_str());
  }
  for (const std::string& subtitle : subtitles) {
    os->fprintf("subtitle %s\n", OneLine(subtitle).c_str());
  }
  // The free texts have to stand above this line: once binary is set, LoadFM2 takes the next "|"
  // anywhere as the start of the records, even inside a comment or file name.
  if (binary) os->fprintf("binary 1\n");
  if (!savestate.empty()) {
    const std::string text = BytesToString(savestate.data(), static_cast<int>(savestate.size()));
    os->fprintf("savestate %s\n", text.c_str());
  }
  if (length >= 0) os->fprintf("length %d\n", length);
  if (binary) {
    os->fputc('|');
    for (MovieRecord& record : records) record.dumpBinary(this, os, 0);
  } else {
    for (MovieRecord& record : records) record.dump(this, os, 0);
  }
  return os->ftell() - start;
}

void MovieData::installValue(std::string& key, std::string& value) {
  // Text that is not a number gives 0, so an empty value switches a flag off. A repeated numeric
  // key replaces the earlier value, while comments and subtitles add up.
  const int number = std::atoi(value.c_str());
  if (key == "version") {
    version = number;
  } else if (key == "emuVersion") {
    emuVersion = number;
  } else if (key == "rerecordCount") {
    rerecordCount = number;
  } else if (key == "port0") {
    ports[0] = number;
  } else if (key == "port1") {
    ports[1] = number;
  } else if (key == "port2") {
    ports[2] = number;
  } else if (key == "FDS") {
    fds = number;
  } else if (key == "length") {
    length = number;
  } else if (key == "palFlag") {
    palFlag = number != 0;
  } else if (key == "NewPPU") {
    newPPU = number != 0;
  } else if (key == "fourscore") {
    fourscore = number != 0;
  } else if (key == "microphone") {
    microphone = number != 0;
  } else if (key == "binary") {
    binary = number != 0;
  } else if (key == "romFilename") {
    romFilename = value;
  } else if (key == "romChecksum") {
    DecodeFixed(value, romChecksum.data(), 16);
  } else if (key == "guid") {
    guid = VEKU_Guid::fromString(value);
  } else if (key == "comment") {
    comments.push_back(mbstowcs(value));
  } else if (key == "subtitle") {
    subtitles.push_back(value);
  } else if (key == "savestate") {
    int size = Base64StringToBytesLength(value);
    if (size < 0) size = HexStringToBytesLength(value);
    if (size > 0) {
      savestate.resize(size);
      StringToBytes(value, savestate.data(), size);
    }
  }
}

void MovieData::truncateAt(int frame) { records.resize(std::max(frame, 0)); }

void MovieData::insertEmpty(int at, int frames) {
  if (frames <= 0) return;
  // -1 stands for the end, so it is replaced before the test that turns other negative positions
  // away.
  if (at == -1 || at > getNumRecords()) at = getNumRecords();
  if (at < 0) return;
  records.insert(records.begin() + at, frames, MovieRecord());
}

void MovieData::cloneRegion(int at, int frames) {
  if (at < 0 || at > getNumRecords()) return;
  frames = std::min(frames, getNumRecords() - at);
  if (frames <= 0) return;
  // The region is copied out first because vector::insert must not be given iterators into the
  // vector it changes. With records A B C D, at 1 and frames 2 give A B C B C D.
  const std::vector<MovieRecord> region(records.begin() + at, records.begin() + at + frames);
  records.insert(records.begin() + at, region.begin(), region.end());
}

void MovieData::clearRecordRange(int start, int len) {
  // The end is worked out from the unclamped start, so the part before frame 0 is simply lost:
  // start -2 with len 5 clears frames 0 to 2.
  const int end = std::min(getNumRecords(), start + std::max(len, 0));
  for (int i = std::max(start, 0); i < end; ++i) records[i].clear();
}

void MovieData::dumpSavestateTo(std::vector<uint8>* buf, int compressionLevel) {
  buf->clear();
  EMUFILE_MEMORY ms(buf);
  VEKUSS_SaveMS(&ms, compressionLevel);
  buf->resize(ms.size());
}

bool MovieData::loadSavestateFrom(std::vector<uint8>* buf) {
  EMUFILE_MEMORY ms(buf);
  return VEKUSS_LoadFP(&ms, SSLOADPARAM_NOBACKUP);
}

// ---- Reading

bool IsOldBinaryMovie(const uint8* head, int size) {
  if (size < 8) return false;
  for (int i = 0; i < 3; ++i) {
    if (head[i] < 'A' || head[i] > 'Z') return false;
  }
  return head[3] == 0x1A;
}

bool LoadFM2(MovieData& movie, EMUFILE* stream, int size, bool headerOnly) {
  movie.binary = false;
  movie.length = -1;
  // The movie's bytes are read once, so that no record or header text can reach past them.
  const int start = stream->ftell();
  const int available = std::max(0, std::min(size, stream->size() - start));
  std::vector<uint8> bytes(available);
  if (available > 0) stream->_fread(bytes.data(), available);
  EMUFILE_MEMORY in(&bytes);
  // The whole range was read ahead, so every return from here on goes through finish to put the
  // caller's stream just after the bytes used. On the early failures nothing has been used, and
  // the stream is back at its start position.
  const auto finish = [&](bool result) {
    stream->fseek(start + in.ftell(), SEEK_SET);
    return result;
  };

  if (!headerOnly && IsOldBinaryMovie(bytes.data(), available)) {
    VEKU_PrintError(
        "This movie is in an older binary format that is no longer supported; convert it with "
        "the older-movie converter first.");
    return finish(false);
  }
  if (available < 9) return finish(false);
  if (std::memcmp(bytes.data(), "version 3", 9) != 0) return finish(false);

  // A header line passes through key, separator and value. For "subtitle 10 Hello there" the first
  // blank ends the key, "1" opens the value, and later blanks belong to it, so "10 Hello there" is
  // stored.
  enum class State { kLineStart, kKey, kSeparator, kValue } state = State::kLineStart;
  std::string key, value;
  while (in.ftell() < in.size()) {
    const int c = in.fgetc();
    if (c == -1) break;
    if (c == '|' && movie.binary && !headerOnly) {
      const int recordSize = movie.binaryRecordSize();
      // Only whole records count, so a cut-off tail is left unread: 31 bytes at 14 a record give
      // 2.
      int count = (in.size() - in.ftell()) / recordSize;
      if (movie.length >= 0) count = std::min(count, movie.length);
      movie.records.resize(count);
      for (MovieRecord& record : movie.records) record.parseBinary(&movie, &in);
      return finish(true);
    }
    const bool lineEnd = IsLineEnd(c);
    switch (state) {
      case State::kLineStart:
        // Blank lines are skipped here, as is the second half of a "\r\n" pair. The break leaves
        // just the switch, so the length check below still runs, also for the line end that parse
        // leaves after a record.
        if (lineEnd || IsBlank(c)) break;
        if (c == '|') {
          if (headerOnly) return finish(true);
          movie.records.emplace_back();
          movie.records.back().parse(&movie, &in);
          break;
        }
        key.assign(1, static_cast<char>(c));
        value.clear();
        state = State::kKey;
        break;
      case State::kKey:
        if (IsBlank(c)) {
          state = State::kSeparator;
        } else if (lineEnd) {
          value.clear();
          movie.installValue(key, value);
          state = State::kLineStart;
        } else {
          key += static_cast<char>(c);
        }
        break;
      case State::kSeparator:
        if (lineEnd) {
          movie.installValue(key, value);
          state = State::kLineStart;
        } else if (!IsBlank(c)) {
          value.assign(1, static_cast<char>(c));
          state = State::kValue;
        }
        break;
      case State::kValue:
        if (lineEnd) {
          movie.installValue(key, value);
          state = State::kLineStart;
        } else {
          value += static_cast<char>(c);
        }
        break;
    }
    // Checked once the line is stored, so that "length 0" holds before the first record too.
    if (lineEnd && movie.length >= 0 && movie.getNumRecords() == movie.length) {
      return finish(true);
    }
  }
  // The last header line may lack a line end, so its value is still pending here; a key with no
  // value yet is dropped.
  if (state == State::kValue) movie.installValue(key, value);
  return finish(true);
}

bool VEKUI_MovieGetInfo(VEKUFILE* file, MOVIE_INFO& info, bool headerOnly) {
  MovieData movie;
  if (!LoadFM2(movie, file->stream, file->size, headerOnly)) return false;
  info.formatVersion = movie.version;
  // With headerOnly no record has been read, so the count is 0.
  info.frameCount = static_cast<uint32>(movie.getNumRecords());
  info.rerecordCount = static_cast<uint32>(movie.rerecordCount);
  info.startsFromPowerOn = movie.savestate.empty();
  info.palFlag = movie.palFlag;
  info.alwaysTrue = true;
  info.newPPU = movie.newPPU;
  info.alwaysFalse = false;
  info.emulatorVersion = static_cast<uint32>(movie.emuVersion);
  info.gameMD5 = movie.romChecksum;
  info.gameFileName = movie.romFilename;
  info.comments = movie.comments;
  info.subtitles = movie.subtitles;
  return true;
}
