#include "base/library_compare.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LibraryCompareTest, Order) {
  const struct {
    std::string l, r;
    int expected;
  } kCases[] = {
      {"The Beatles", "Beatles", 0},
      {"The Doors", "Cream", 1},     // sorts as 'Doors'
      {"The Doors", "The Cars", 1},  // both have it: whole titles
      {"...Zoo", "abc", 1},          // 'Zoo' against 'abc'
      {"  the Beatles", "Beatles", 0},
      {"The ", "T", 1},                // too short to have an article
      {"Theory", "Cream", 1},          // no space, no article
      {"\xab\xbb Album", "Album", 0},  // bytes above 127 are not alphanumeric
      {"", "", 0},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(Util::library_compare(c.l, c.r), c.expected) << c.l << " | " << c.r;
    EXPECT_EQ(Util::library_compare(c.r, c.l), -c.expected) << c.r << " | " << c.l;
  }
}

TEST(LibraryMatchesTest, FirstSignificantByte) {
  const struct {
    char c;
    std::string title;
    bool expected;
  } kCases[] = {
      {'b', "The Beatles", true},
      {'T', "The Beatles", false},
      {'t', "The", true},
      {'B', "beatles", true},
      {'z', "...Zoo", true},
      {'a', "", false},
      {'x', "!!", false},
      {' ', "!!", true},  // no alphanumeric byte: files under space
      {'a',
       "\xff"
       "abc",
       true},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(Util::library_matches(c.c, c.title), c.expected) << c.c << " " << c.title;
  }
}

}  // namespace
