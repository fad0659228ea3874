/*
 * Pins down the string helpers: number conversion, ASCII case changes, cutting text at delimiters,
 * replacing, hashing and big-endian packing. Most tests walk a table of inputs and results. The
 * cutting helpers and shout change an argument as they go, so those tests check both the returned
 * value and what is left in the text or the position. The last test covers calls outside the
 * allowed bounds, which end the process.
 */
#include "base/strings.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "support/check_line.h"

namespace {

TEST(StringsTest, NumbersToText) {
  EXPECT_EQ(itos(0), "0");
  // INT_MIN has no positive counterpart in int, so negating it before printing the digits would
  // overflow.
  EXPECT_EQ(itos(INT_MIN), "-2147483648");
  EXPECT_EQ(dtos(2.005), "2.00");  // the double nearest 2.005 lies below it
  EXPECT_EQ(dtos(-1.0 / 3), "-0.33");
  int x = 0;
  EXPECT_EQ(Util::ptos(&x).substr(0, 2), "0x");
}

TEST(StringsTest, TextToNumber) {
  const struct {
    std::string text;
    int value;
  } kCases[] = {
      {"42", 42},
      {" \t\n\v\f\r-17x", -17},
      {"+8 9", 8},
      {"", 0},
      {"abc", 0},
      {"- 3", 0},
      {"\xA0"
       "5",
       0},  // a byte above 127 is no blank
      {"2147483647", INT_MAX},
      {"-2147483648", INT_MIN},
      {"2147483648", INT_MAX},
      {"-2147483649", INT_MIN},
      {"99999999999999999999999999", INT_MAX},
      {"-00000000000000000000000000012", -12},
  };
  // The global function is meant, not std::stoi: text without a number gives 0 and values out of
  // range stop at the nearest limit, where the standard one throws.
  for (const auto& c : kCases) EXPECT_EQ(::stoi(c.text), c.value) << c.text;
}

TEST(StringsTest, CaseChangesTouchOnlyAsciiLetters) {
  // "@", "[", "`" and "{" are the direct neighbours of A-Z and a-z, so a range that is off by one
  // shows up.
  const std::string mixed = "Az@[`{09 \xC0\xE0\xFF";
  EXPECT_EQ(Util::lcase(mixed), "az@[`{09 \xC0\xE0\xFF");
  EXPECT_EQ(Util::ucase(mixed), "AZ@[`{09 \xC0\xE0\xFF");
}

struct TakeCase {
  std::string text, taken, left;
};

// Without a delimiter the whole text is taken and nothing is left, so "a," and "a" end alike.
TEST(StringsTest, ChopToTakesUpToTheDelimiter) {
  const TakeCase kCases[] = {
      {"a,b,c", "a", "b,c"}, {"a,", "a", ""}, {",a", "", "a"}, {"abc", "abc", ""}, {"", "", ""},
  };
  for (const TakeCase& c : kCases) {
    std::string text = c.text;
    EXPECT_EQ(Util::chopto(',', text), c.taken) << c.text;
    EXPECT_EQ(text, c.left) << c.text;
  }
}

// Carriage returns are dropped from the line taken and stay in the rest: "a\rb\nc\r" gives "ab"
// and leaves "c\r".
TEST(StringsTest, GetLineTakesTheFirstLine) {
  const TakeCase kCases[] = {
      {"x\r\ny", "x", "y"},       {"y", "y", ""}, {"a\rb\nc\r", "ab", "c\r"}, {"\n\n", "", "\n"},
      {"no end\r", "no end", ""}, {"", "", ""},
  };
  for (const TakeCase& c : kCases) {
    std::string text = c.text;
    EXPECT_EQ(Util::getline(text), c.taken) << c.text;
    EXPECT_EQ(text, c.left) << c.text;
  }
}

TEST(StringsTest, PrefixesAndSuffixes) {
  EXPECT_TRUE(Util::startswith("abc", "ab"));
  EXPECT_TRUE(Util::startswith("abc", ""));
  EXPECT_TRUE(Util::startswith("", ""));
  EXPECT_FALSE(Util::startswith("ab", "abc"));
  EXPECT_FALSE(Util::startswith("abc", "bc"));
  EXPECT_TRUE(Util::endswith("abc", "bc"));
  EXPECT_TRUE(Util::endswith("abc", ""));
  EXPECT_FALSE(Util::endswith("bc", "abc"));
  EXPECT_FALSE(Util::endswith("abc", "ab"));
}

// The direction shows when matches overlap: in "aaa" the last two letters match first, giving
// "ab", where a search from the left would give "ba".
TEST(StringsTest, ReplaceFromTheRight) {
  const struct {
    std::string src, pattern, replacement, result;
  } kCases[] = {
      {"a.b.c", ".", "::", "a::b::c"},
      {"a.b.c", "", "::", "a.b.c"},
      {"aaa", "aa", "b", "ab"},
      {"aaaa", "aa", "b", "bb"},
      {"abc", "abc", "", ""},
      {"xyz", "q", "r", "xyz"},
      {"aXa", "a", "aa", "aaXaa"},  // what a replacement makes is not searched again
      {"", "a", "b", ""},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(Util::replace(c.src, c.pattern, c.replacement), c.result) << c.src;
  }
}

TEST(StringsTest, Hash) {
  // Worked out apart from the code: rotate left by 11, times 3113 mod 2^32, xor the byte.
  const struct {
    std::string text;
    uint32_t hash;
  } kCases[] = {
      {"", 0x714fa5dd},
      {"a", 0x3f8e317b},
      {"\xFF", 0x3f8e31e5},  // bytes count unsigned
      {"hello world", 0x917e7acc},
  };
  // The byte is mixed in last, so "a" and "\xFF" differ by 0x61 xor 0xFF = 0x9E: 0x7b becomes
  // 0xe5.
  for (const auto& c : kCases) EXPECT_EQ(Util::hash(c.text), c.hash) << c.text;
}

TEST(StringsTest, BigEndianPacking) {
  EXPECT_EQ(Util::sizes(258), std::string("\0\0\x01\x02", 4));
  EXPECT_EQ(Util::sizes(-2), "\xFF\xFF\xFF\xFE");
  // 258 is 1 * 256 + 2, so two bytes are enough; sizes above writes the same number in four.
  EXPECT_EQ(Util::shint(2, 258), "\x01\x02");
  EXPECT_EQ(Util::shint(0, 258), "");
  EXPECT_EQ(Util::shint(4, 0x01020304), "\x01\x02\x03\x04");

  const std::string bytes = "\x01\x02\xFF\xFE\xFD\xFC";
  unsigned int pos = 0;
  // Each call reads at pos and moves it on by the bytes read, so the calls must follow the order
  // of the fields.
  EXPECT_EQ(Util::shout(2, bytes, pos), 258u);
  EXPECT_EQ(pos, 2u);
  EXPECT_EQ(Util::shout(4, bytes, pos), 0xFFFEFDFCu);
  EXPECT_EQ(pos, 6u);
  EXPECT_EQ(Util::shout(0, bytes, pos), 0u);
  EXPECT_EQ(pos, 6u);
}

TEST(StringsDeathTest, PackingOutsideItsBoundsStops) {
  // One byte is left from position 5 of 6, and two are asked for.
  unsigned int pos = 5;
  EXPECT_DEATH(
      Util::shout(2, "abcdef", pos),
      test_support::CheckLine(
          "strings.cc", "b >= 0 && pos <= s.size() && static_cast<size_t>(b) <= s.size() - pos"));
  EXPECT_DEATH(Util::shint(5, 1), test_support::CheckLine("strings.cc", "b >= 0 && b <= 4"));
}

}  // namespace
