#include "veku/movie/old_movie.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

namespace {

using Bytes = std::vector<uint8>;

void Put32(Bytes& b, size_t at, uint32 v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8>(v >> (8 * i));
}

// A file of the older format with the given events; the names follow the header.
std::string OldMovie(const Bytes& events, uint32 frames, uint8 flags = 8, uint32 version = 2) {
  Bytes b(52, 0);
  std::memcpy(b.data(), "OLD\x1A", 4);
  Put32(b, 4, version);
  b[8] = flags;
  Put32(b, 12, frames);
  Put32(b, 16, 5);  // re-records
  Put32(b, 20, static_cast<uint32>(events.size()));
  for (int i = 0; i < 16; ++i) b[32 + i] = static_cast<uint8>(i);
  Put32(b, 48, 1234);
  for (const char c : std::string("game\0me\0", 8)) b.push_back(static_cast<uint8>(c));
  Put32(b, 28, static_cast<uint32>(b.size()));
  b.insert(b.end(), events.begin(), events.end());
  return std::string(b.begin(), b.end());
}

std::vector<int> Pad(const MovieData& movie, int pad) {
  std::vector<int> out;
  for (const MovieRecord& r : movie.records) out.push_back(r.pads[pad]);
  return out;
}

class OldMovieTest : public testing::Test {
 protected:
  int Convert(const std::string& contents, MovieData& movie) {
    return convertOldBinaryMovie(movie, dir_.Make("old.bin", contents));
  }
  test_support::ScratchDir dir_;
};

TEST_F(OldMovieTest, ButtonTogglesBecomePadBytes) {
  // A of pad 1 at once, and again two frames later (one delta byte).
  MovieData movie;
  ASSERT_EQ(Convert(OldMovie({0x00, 0x20, 0x02}, 3), movie), OLD_MOVIE_CONVERTED);
  EXPECT_EQ(Pad(movie, 0), (std::vector<int>{1, 1, 0}));
  EXPECT_EQ(movie.romFilename, "game");
  EXPECT_EQ(movie.comments, (std::vector<std::u16string>{u"author  me"}));
  EXPECT_EQ(movie.rerecordCount, 5);
  EXPECT_EQ(movie.emuVersion, 1234);
  EXPECT_EQ(movie.romChecksum[15], 15);
  EXPECT_FALSE(movie.fourscore);
  EXPECT_EQ(movie.ports, (std::array<int, 3>{1, 1, 0}));
  EXPECT_EQ(movie.records[0].commandBits, 0);

  // Once the events end, the last one is not applied again on the frames after it.
  MovieData held;
  ASSERT_EQ(Convert(OldMovie({0x09}, 5), held), OLD_MOVIE_CONVERTED);
  EXPECT_EQ(Pad(held, 1), (std::vector<int>{2, 2, 2, 2, 2}));
}

TEST_F(OldMovieTest, CommandsFlagsAndTheFourScore) {
  MovieData movie;
  // Reset at the start, PAL, B of pad 3, then a power-on command one frame later.
  ASSERT_EQ(Convert(OldMovie({0x11, 0xA2, 0x01}, 3, 2 | 4), movie), OLD_MOVIE_CONVERTED);
  EXPECT_TRUE(movie.palFlag);
  EXPECT_EQ(movie.records[0].commandBits, MOVIE_CMD_RESET);
  EXPECT_EQ(movie.records[1].commandBits, MOVIE_CMD_POWER);
  EXPECT_EQ(Pad(movie, 2), (std::vector<int>{2, 2, 2}));
  EXPECT_TRUE(movie.fourscore);
  EXPECT_EQ(movie.ports, (std::array<int, 3>{0, 0, 0}));
}

TEST_F(OldMovieTest, FilesThatAreNotConverted) {
  std::string cut = OldMovie({0, 0, 0, 0}, 3);
  cut.resize(cut.size() - 2);  // the events run past the end of the file
  const struct {
    std::string contents;
    int result;
  } cases[] = {
      {OldMovie({}, 1, 8, 1), OLD_MOVIE_VERSION_1},
      {OldMovie({}, 1, 8, 3), OLD_MOVIE_OTHER_VERSION},
      {OldMovie({}, 1, 0), OLD_MOVIE_FROM_STATE},
      {"version 3\nport0 1\n", OLD_MOVIE_NOT_READABLE},
      {OldMovie({}, 1).substr(0, 30), OLD_MOVIE_NOT_READABLE},
      {cut, OLD_MOVIE_NOT_READABLE},
      // A garbled frame count, which would ask for 200 GB of records.
      {OldMovie({0x00}, 0xFFFF0006), OLD_MOVIE_NOT_READABLE},
      {OldMovie({0x00}, (1u << 22) + 1), OLD_MOVIE_NOT_READABLE},
  };
  for (const auto& c : cases) {
    MovieData movie;
    EXPECT_EQ(Convert(c.contents, movie), c.result);
  }
  MovieData movie;
  EXPECT_EQ(convertOldBinaryMovie(movie, dir_.Path("missing")), OLD_MOVIE_NOT_READABLE);
}

TEST(ConvertMetadata, StopsAtACharacterThatDoesNotFit) {
  const uint16 units[] = {0x41, 0x20AC, 0x42};
  const struct {
    int len;
    std::string expected;
  } cases[] = {
      {8,
       "A\xE2\x82\xAC"
       "B"},
      {5, "A\xE2\x82\xAC"},
      {4, "A"},
      {1, ""},
  };
  for (const auto& c : cases) {
    char out[8];
    std::memset(out, 'x', sizeof out);
    convert_metadata(out, c.len, reinterpret_cast<const uint8*>(units), 3);
    EXPECT_EQ(std::string(out), c.expected) << c.len;
  }
  char untouched = 'x';
  convert_metadata(&untouched, 0, reinterpret_cast<const uint8*>(units), 3);
  EXPECT_EQ(untouched, 'x');
}

}  // namespace
