/*
 * Checks that a MovieData written as FM2 text or with binary records reads back unchanged, and
 * pins down how the reader treats odd, short or hostile headers. Most of the cases go through two
 * helpers: Dump turns a movie into a string and Load feeds a string to LoadFM2, so a test can edit
 * the text between the two. TwoPadMovie supplies the usual sample, and ExpectSameMovie compares
 * field by field. Later tests cover the info query, the GUID text form and the in-memory record
 * edits. The tests share no state, so their order is free.
 */
#include "veku/movie/movie_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "veku/loaders/file.h"
#include "veku/utils/emufile.h"

namespace {

using Bytes = std::vector<uint8>;

// The string is cut to out.size() instead of taking the whole vector, so it holds just what the
// stream counts as written. That count must also equal what dump returns.
std::string Dump(MovieData& movie, bool binary) {
  Bytes bytes;
  EMUFILE_MEMORY out(&bytes);
  const int written = movie.dump(&out, binary);
  EXPECT_EQ(written, out.size());
  return std::string(bytes.begin(), bytes.begin() + out.size());
}

// Reads text (or its first size bytes) into movie; the reader's answer.
bool Load(const std::string& text, MovieData& movie, int size = -1, bool headerOnly = false) {
  // The stream spans the whole text even when size is smaller, so a short size tests the reader's
  // own limit and not the end of the stream. A negative size stands for the full length.
  EMUFILE_MEMORY in(text.data(), static_cast<int32>(text.size()));
  return LoadFM2(movie, &in, size < 0 ? static_cast<int>(text.size()) : size, headerOnly);
}

MovieData TwoPadMovie() {
  MovieData movie;
  movie.rerecordCount = 7;
  movie.palFlag = true;
  movie.romFilename = "demo";
  for (int i = 0; i < 16; ++i) movie.romChecksum[i] = static_cast<uint8>(0xA0 + i);
  for (int i = 0; i < 16; ++i) movie.guid.data[i] = static_cast<uint8>(i * 17);
  movie.ports = {1, 1, 0};
  movie.newPPU = true;
  movie.comments = {u"author someone \u20AC"};
  movie.subtitles = {"12 hello there"};
  for (int i = 0; i < 5; ++i) {
    MovieRecord r;
    r.commandBits = static_cast<uint8>(i == 2 ? 12 : 0);
    // The pads differ from record to record (0, 37, 74, 111, 148 against 255 down to 251), so
    // swapped ports or shifted records would show up in a comparison.
    r.pads[0] = static_cast<uint8>(i * 37);
    r.pads[1] = static_cast<uint8>(255 - i);
    movie.records.push_back(r);
  }
  return movie;
}

// The binary flag is not compared here, so a caller that cares about the record form must check it
// itself.
void ExpectSameMovie(const MovieData& a, const MovieData& b) {
  EXPECT_EQ(a.version, b.version);
  EXPECT_EQ(a.emuVersion, b.emuVersion);
  EXPECT_EQ(a.rerecordCount, b.rerecordCount);
  EXPECT_EQ(a.palFlag, b.palFlag);
  EXPECT_EQ(a.romFilename, b.romFilename);
  EXPECT_EQ(a.romChecksum, b.romChecksum);
  EXPECT_EQ(a.guid, b.guid);
  EXPECT_EQ(a.fourscore, b.fourscore);
  EXPECT_EQ(a.ports, b.ports);
  EXPECT_EQ(a.newPPU, b.newPPU);
  EXPECT_EQ(a.comments, b.comments);
  EXPECT_EQ(a.subtitles, b.subtitles);
  EXPECT_EQ(a.savestate, b.savestate);
  // Has to be fatal: the loop below indexes both record lists by a's count and would run past the
  // end of a shorter b.
  ASSERT_EQ(a.getNumRecords(), b.getNumRecords());
  for (int i = 0; i < a.getNumRecords(); ++i) {
    EXPECT_TRUE(a.records[i].Compare(b.records[i])) << "record " << i;
  }
}

TEST(MovieText, WriteAndReadBackInBothRecordForms) {
  for (const bool binary : {false, true}) {
    MovieData movie = TwoPadMovie();
    movie.savestate = {1, 2, 3, 4, 5, 6, 7};
    const std::string text = Dump(movie, binary);
    MovieData back;
    ASSERT_TRUE(Load(text, back)) << binary;
    ExpectSameMovie(movie, back);
    EXPECT_EQ(back.binary, binary);
    const size_t at = text.find("romChecksum base64:");
    ASSERT_NE(at, std::string::npos);
    // The key "romChecksum base64:" is 19 characters long, so the value starts there and runs to
    // the line end. Sixteen bytes make five full groups of three and one byte over: 6 * 4 = 24
    // characters, the last two being padding.
    const std::string value = text.substr(at + 19, text.find('\n', at) - at - 19);
    EXPECT_EQ(value.size(), 24u);
    EXPECT_EQ(value.substr(22), "==");
  }
}

TEST(MovieText, RecordLines) {
  MovieData movie = TwoPadMovie();
  MovieRecord r;
  r.commandBits = 12;
  r.pads[0] = 0xFF;
  r.pads[1] = 0x81;
  Bytes bytes;
  EMUFILE_MEMORY out(&bytes);
  r.dump(&movie, &out, 0);
  // Letters run from bit 7 (R) down to bit 0 (A), so 0x81 shows just the two ends. The empty field
  // before the last bar belongs to the third port.
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + out.size()), "|12|RLDUTSBA|R......A||\n");

  // Devices without data leave their fields empty, and a binary record holds the commands alone.
  movie.ports = {0, 0, 0};
  EXPECT_EQ(movie.binaryRecordSize(), 1);
  bytes.clear();
  EMUFILE_MEMORY none(&bytes);
  r.dump(&movie, &none, 0);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + none.size()), "|12||||\n");

  movie.fourscore = true;
  // With fourscore on, four pads are stored although the ports are still 0: one command byte plus
  // four pad bytes.
  EXPECT_EQ(movie.binaryRecordSize(), 5);
  bytes.clear();
  EMUFILE_MEMORY four(&bytes);
  r.pads[3] = 1;
  r.dump(&movie, &four, 0);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + four.size()),
            "|12|RLDUTSBA|R......A|........|.......A||\n");
}

TEST(MovieText, ZapperFieldsKeepTheirFullStamp) {
  MovieData movie;
  movie.ports = {2, 1, 0};
  MovieRecord r;
  // The stamp needs more than 32 bits (4886718345 in decimal), so a reader or writer that narrowed
  // it would fail here.
  r.zapperData[0] = {12, 200, 1, 0, 0x123456789ULL};
  r.pads[1] = 1;
  movie.records = {r};
  const std::string text = Dump(movie, false);
  EXPECT_NE(text.find("|0|012 200 1 0 4886718345|.......A||\n"), std::string::npos) << text;
  // One command byte, 12 bytes for the zapper and one for the pad on the second port.
  EXPECT_EQ(movie.binaryRecordSize(), 1 + 12 + 1);
  for (const bool binary : {false, true}) {
    MovieData back;
    ASSERT_TRUE(Load(Dump(movie, binary), back));
    ASSERT_EQ(back.getNumRecords(), 1);
    EXPECT_EQ(back.records[0].zapperData[0].hitStamp, 0x123456789ULL);
    EXPECT_TRUE(back.records[0].Compare(r));
  }
}

TEST(MovieText, PadTexts) {
  const struct {
    std::string text;
    uint8 pad;
  } cases[] = {
      {"RLDUTSBA", 0xFF}, {"xxxxxxxx", 0xFF}, {"........", 0}, {" . . . .", 0}, {"R......A", 0x81},
  };
  for (const auto& c : cases) {
    EMUFILE_MEMORY in(c.text.data(), 8);
    // Starts from a mixed pattern so that a parser which only set bits, without clearing the
    // others, would fail on the empty pads.
    uint8 pad = 0x55;
    MovieRecord::parseJoy(&in, pad);
    EXPECT_EQ(pad, c.pad) << c.text;
  }
}

TEST(MovieText, WhatTheReaderRefusesAndAccepts) {
  const struct {
    std::string text;
    bool ok;
    int version;
  } cases[] = {
      {"version 3\n", true, 3},
      {"version 35\n", true, 35},  // its first nine bytes match
      {"version 2\n", false, 0},
      {"version\n", false, 0},
      {"vers", false, 0},
      {"", false, 0},
      {std::string("MMV\x1A\x02\0\0\0version 3\n", 18), false, 0},  // the older binary form
  };
  for (const auto& c : cases) {
    MovieData movie;
    EXPECT_EQ(Load(c.text, movie), c.ok) << c.text;
    // A refused text has no meaningful version, so the 0 in those rows is a filler that is not
    // compared.
    if (c.ok) {
      EXPECT_EQ(movie.version, c.version);
    }
  }
}

TEST(MovieText, HeaderLines) {
  MovieData movie;
  ASSERT_TRUE(
      Load("version 3\npalFlag\n  romFilename  a b  \nUnknown 5\ncomment one\nsubtitle 3 x\n"
           "comment two\nfourscore",
           movie));
  EXPECT_FALSE(movie.palFlag);
  // Blanks before the key and before the value are dropped, while those after the value are kept.
  EXPECT_EQ(movie.romFilename, "a b  ");
  // Repeated keys add up in file order, even with an unknown key or a subtitle in between.
  EXPECT_EQ(movie.comments, (std::vector<std::u16string>{u"one", u"two"}));
  EXPECT_EQ(movie.subtitles, (std::vector<std::string>{"3 x"}));
  EXPECT_FALSE(movie.fourscore);  // a last key with no value and no line end is dropped

  // A line end inside a text would start a key of its own when read back.
  MovieData written;
  written.romFilename = "name\nfourscore 1";
  written.comments = {u"a\rb"};
  MovieData back;
  ASSERT_TRUE(Load(Dump(written, false), back));
  // The line end was written as a space, so "fourscore 1" stays part of the name and sets no flag.
  EXPECT_EQ(back.romFilename, "name fourscore 1");
  EXPECT_FALSE(back.fourscore);
  EXPECT_EQ(back.comments, (std::vector<std::u16string>{u"a b"}));
}

TEST(MovieText, LengthLimitsTheRecords) {
  const std::string records = "|0|........|........||\n";
  std::string five;
  for (int i = 0; i < 5; ++i) five += records;
  const struct {
    std::string length;
    int expected;
  } cases[] = {{"", 5}, {"length 2\n", 2}, {"length 0\n", 0}, {"length -5\n", 5}};
  // A length of 2 keeps two of the five records and 0 keeps none, while a negative length counts
  // as no limit.
  for (const auto& c : cases) {
    for (const bool binary : {false, true}) {
      MovieData movie = TwoPadMovie();
      movie.records.resize(5);
      std::string text = Dump(movie, binary);
      // Keeps the header up to the first bar, then adds the length line and five blank two-pad
      // records in place of the dumped ones.
      if (!binary) text = text.substr(0, text.find('|')).append(c.length).append(five);
      // The length must come before the binary line, because header lines after that one are not
      // read as keys.
      if (binary) text.insert(text.find("binary 1\n"), c.length);
      MovieData back;
      ASSERT_TRUE(Load(text, back));
      EXPECT_EQ(back.getNumRecords(), c.expected) << c.length << binary;
    }
  }
}

TEST(MovieText, BinaryRecordsStartAtTheFirstBar) {
  MovieData movie;
  ASSERT_TRUE(
      Load(std::string("version 3\nport0 1\nbinary 1\ncomment a|\x05\x11\x06\x22\x07", 42), movie));
  // Five bytes follow the bar and a record takes two, commands and one pad, which gives two
  // records and one byte over.
  ASSERT_EQ(movie.getNumRecords(), 2);  // the odd last byte is no whole record
  EXPECT_EQ(movie.records[0].commandBits, 0x05);
  EXPECT_EQ(movie.records[0].pads[0], 0x11);
  EXPECT_EQ(movie.records[1].commandBits, 0x06);
  EXPECT_EQ(movie.records[1].pads[0], 0x22);
  // The comment line comes after "binary 1", so it is skipped on the way to the bar.
  EXPECT_TRUE(movie.comments.empty());
}

TEST(MovieText, EveryCutOfAMovieReadsWithinItsBytes) {
  MovieData movie = TwoPadMovie();
  movie.ports = {2, 1, 0};
  movie.records[1].zapperData[0] = {1, 2, 3, 4, 99999999999ULL};
  movie.savestate = Bytes(40, 9);
  for (const bool binary : {false, true}) {
    const std::string text = Dump(movie, binary);
    // The bound is inclusive, so the uncut text is tried as well.
    for (size_t cut = 0; cut <= text.size(); ++cut) {
      // The cut movie alone, so that any read past its end is caught.
      const std::string part = text.substr(0, cut);
      EMUFILE_MEMORY in(part.data(), static_cast<int32>(part.size()));
      MovieData back;
      const bool ok = LoadFM2(back, &in, static_cast<int>(part.size()), false);
      // Nine bytes are enough to hold "version 3", the signature the reader asks for; whatever is
      // missing after it does not make the load fail.
      EXPECT_EQ(ok, cut >= 9);
      EXPECT_LE(back.getNumRecords(), movie.getNumRecords());
      EXPECT_LE(in.ftell(), static_cast<int>(cut));
      // A size smaller than the stream holds the reader to that size too.
      EMUFILE_MEMORY whole(text.data(), static_cast<int32>(text.size()));
      MovieData limited;
      LoadFM2(limited, &whole, static_cast<int>(cut), false);
      EXPECT_LE(whole.ftell(), static_cast<int>(cut));
    }
  }
}

TEST(MovieText, HeaderOnlyStopsAtTheFirstRecord) {
  MovieData movie = TwoPadMovie();
  const std::string text = Dump(movie, false);
  EMUFILE_MEMORY* stream = new EMUFILE_MEMORY(text.data(), static_cast<int32>(text.size()));
  VEKUFILE file;
  file.stream = stream;
  file.size = static_cast<int32>(text.size());
  MOVIE_INFO info;
  ASSERT_TRUE(VEKUI_MovieGetInfo(&file, info, true));
  // The text holds five records, but a header-only read stops before them and counts none.
  EXPECT_EQ(info.frameCount, 0u);
  EXPECT_EQ(info.rerecordCount, 7u);
  EXPECT_TRUE(info.palFlag);
  EXPECT_TRUE(info.startsFromPowerOn);
  EXPECT_EQ(info.gameFileName, "demo");
  // The first query moved the stream, so it is rewound to let the second one start at the version
  // line.
  stream->fseek(0, SEEK_SET);
  ASSERT_TRUE(VEKUI_MovieGetInfo(&file, info, false));
  EXPECT_EQ(info.frameCount, 5u);

  VEKUFILE junk;
  junk.stream = new EMUFILE_MEMORY("junk file", 9);
  junk.size = 9;
  MOVIE_INFO untouched;
  // A marker value: a failed query must leave the caller's info as it was.
  untouched.rerecordCount = 42;
  EXPECT_FALSE(VEKUI_MovieGetInfo(&junk, untouched, true));
  EXPECT_EQ(untouched.rerecordCount, 42u);
}

TEST(MovieGuid, TextFormRoundTrips) {
  VEKU_Guid guid;
  for (int i = 0; i < 16; ++i) guid.data[i] = static_cast<uint8>(0x10 + i);
  const std::string text = guid.toString();
  // The first four groups print their bytes in reverse, so bytes 10 11 12 13 become 13121110,
  // while the last six bytes keep their order.
  EXPECT_EQ(text, "13121110-1514-1716-1918-1A1B1C1D1E1F");
  EXPECT_EQ(VEKU_Guid::fromString(text), guid);
  EXPECT_EQ(VEKU_Guid::fromString("13121110-1514-1716-1918-1a1b1c1d1e1f"), guid);
  // A cut text fills what it holds and reads nothing past its end.
  const VEKU_Guid cut = VEKU_Guid::fromString("13121110-1514-1716-1918-1A1B1");
  EXPECT_EQ(cut.data[11], 0x1B);
  // The lone digit at the end is half a byte and is not stored.
  EXPECT_EQ(cut.data[12], 0);
  EXPECT_EQ(VEKU_Guid::fromString("").data, VEKU_Guid().data);
}

TEST(MovieRanges, EditsOfTheRecords) {
  // Each record carries its one-based position in pad 0, so the lists below show where a record
  // came from.
  auto numbered = [](int n) {
    MovieData movie;
    for (int i = 1; i <= n; ++i) {
      movie.records.emplace_back();
      movie.records.back().pads[0] = static_cast<uint8>(i);
    }
    return movie;
  };
  auto pads = [](const MovieData& movie) {
    std::vector<int> out;
    for (const MovieRecord& r : movie.records) out.push_back(r.pads[0]);
    return out;
  };
  MovieData m = numbered(7);
  // Copies the three records from index 2 (3, 4, 5) and puts the copy next to them, growing the
  // movie from 7 to 10.
  m.cloneRegion(2, 3);
  EXPECT_EQ(pads(m), (std::vector<int>{1, 2, 3, 4, 5, 3, 4, 5, 6, 7}));
  m = numbered(4);
  m.cloneRegion(3, 5);  // only what follows can be doubled
  EXPECT_EQ(pads(m), (std::vector<int>{1, 2, 3, 4, 4}));
  // A start before the first record or past the last one changes nothing.
  m.cloneRegion(-1, 2);
  m.cloneRegion(9, 2);
  EXPECT_EQ(m.getNumRecords(), 5);
  m = numbered(3);
  m.insertEmpty(1, 2);
  // Unlike cloneRegion, a start of -1 or one past the end appends the empty record.
  m.insertEmpty(-1, 1);
  m.insertEmpty(50, 1);
  EXPECT_EQ(pads(m), (std::vector<int>{1, 0, 0, 2, 3, 0, 0}));
  m = numbered(4);
  m.clearRecordRange(2, 10);
  // The range runs from -3 up to but not including 1, so of the real records just index 0 is
  // cleared.
  m.clearRecordRange(-3, 4);
  EXPECT_EQ(pads(m), (std::vector<int>{0, 2, 0, 0}));
  // Despite the name, a size above the current count pads the movie, here from 4 to 6 records; a
  // negative size empties it.
  m.truncateAt(6);
  EXPECT_EQ(m.getNumRecords(), 6);
  m.truncateAt(-1);
  EXPECT_EQ(m.getNumRecords(), 0);
}

}  // namespace
