/*
 * Pins down the bit order and edge cases of bitbuffer with tables. writebits packs values from the
 * top bit of each byte down, and getstring returns the last byte filled up with zeros. nbits reads
 * bits back from a position that it moves along.
 */
#include "base/bit_buffer.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// For "101 then 1" the bits 1011 are padded to 10110000, which is B0; five zeros and six ones give
// 00000111 11100000, which is 07 E0.
TEST(BitbufferTest, WritesMostSignificantBitFirst) {
  const struct {
    const char* name;
    std::vector<std::pair<int, unsigned>> writes;  // bit count, value
    std::string expected;
  } kCases[] = {
      {"nothing", {}, ""},
      {"zero bits", {{0, 0xFFFFFFFF}}, ""},
      {"101 then 1", {{3, 5}, {1, 1}}, "\xB0"},
      {"only the low bits", {{4, 0xFFFFFFF3}}, "\x30"},
      {"a byte and one bit", {{8, 0xA5}, {1, 1}}, "\xA5\x80"},
      {"32 bits", {{32, 0x01020304}}, "\x01\x02\x03\x04"},
      {"straddling bytes", {{5, 0}, {6, 0x3F}}, std::string("\x07\xE0", 2)},
  };
  for (const auto& c : kCases) {
    bitbuffer buffer;
    for (const auto& [n, value] : c.writes) buffer.writebits(n, value);
    EXPECT_EQ(buffer.getstring(), c.expected) << c.name;
  }
}

TEST(BitbufferTest, GrowsOverManyWrites) {
  bitbuffer buffer;
  std::string expected;
  for (int i = 0; i < 1000; i++) {
    buffer.writebits(8, i & 0xFF);
    expected += static_cast<char>(i & 0xFF);
  }
  EXPECT_EQ(buffer.getstring(), expected);
}

TEST(BitbufferTest, Ceil) {
  // Rounds up to whole bytes: 8 bits fit in 1, 9 need 2.
  const std::pair<int, int> kCases[] = {{0, 0}, {1, 1}, {8, 1}, {9, 2}, {16, 2}, {17, 3}};
  for (const auto& [bits, bytes] : kCases) EXPECT_EQ(bitbuffer::ceil(bits), bytes) << bits;
}

TEST(BitbufferTest, ReadsBits) {
  const struct {
    std::string text;
    int n, pos;
    bool ok;
    unsigned result;
    int end;
  } kCases[] = {
      {"\xB0", 4, 0, true, 11, 4},
      {"\xB0", 0, 0, true, 0, 0},
      {"\xB0", 4, 4, true, 0, 8},
      {"\xA5\x80", 9, 0, true, 0x14B, 9},
      {"\x01\x02\x03\x04", 32, 0, true, 0x01020304, 32},
      // Past the end: the bits read so far, shifted for the one that was missing.
      {"\xB0", 2, 7, false, 0, 8},
      {"\xB3", 4, 6, false, 0b110, 8},
      {"\xF0", 6, 2, true, 0b110000, 8},
      {"", 1, 0, false, 0, 0},
      {"\xFF", 1, -1, false, 0, -1},
  };
  // \xB3 read from bit 6 has only the bits 11 left; the missing third bit shifts them to 110, and
  // the read fails with the position at 8.
  for (const auto& c : kCases) {
    int pos = c.pos;
    // Starts at a value no case expects, so a result left unwritten shows up even where 0 is
    // expected.
    unsigned result = 12345;
    EXPECT_EQ(bitbuffer::nbits(c.text, c.n, pos, result), c.ok) << c.n << "@" << c.pos;
    EXPECT_EQ(result, c.result) << c.n << "@" << c.pos;
    EXPECT_EQ(pos, c.end) << c.n << "@" << c.pos;
  }
}

}  // namespace
