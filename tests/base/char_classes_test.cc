/*
 * Checks Util::matchspec, which tells whether a character belongs to a set written as single
 * characters and ranges, with a leading ^ to negate it.
 */
#include "base/char_classes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The range from a to \xff only works if bytes compare as unsigned: as a signed char \xff is -1,
// below 'a'.
TEST(MatchspecTest, Classes) {
  const struct {
    std::string spec;
    char c;
    bool expected;
  } kCases[] = {
      {"a-z0-9_", 'q', true},
      {"a-z0-9_", '5', true},
      {"a-z0-9_", '_', true},
      {"a-z0-9_", 'Q', false},
      {"^a-z", 'q', false},
      {"^a-z", 'Q', true},
      {"^", 'x', true},  // the negation of nothing
      {"-az", '-', true},
      {"az-", '-', true},
      {"a-c", 'd', false},
      {"a-c", 'c', true},
      {"a-z", '-', true},  // every "-" is also a member
      {"", 'a', false},
      {"", '\0', false},
      {"x", '\0', false},
      // Bytes above 127 in and around ranges.
      {"\xe0-\xff", '\xe9', true},
      {"a-\xff", '\x80', true},
      {"a-\xff", 'Z', false},
      {"\xe9", '\xe9', true},
      {"^\x80-\xff", 'a', true},
  };
  for (const auto& c : kCases) {
    // The casts print \xe9 as 233 rather than as a character or a negative number.
    EXPECT_EQ(Util::matchspec(c.spec, c.c), c.expected)
        << "'" << c.spec << "' " << static_cast<int>(static_cast<unsigned char>(c.c));
  }
}

}  // namespace
