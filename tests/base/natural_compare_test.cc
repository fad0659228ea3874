#include "base/natural_compare.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(NaturalCompareTest, Order) {
  const struct {
    std::string l, r;
    int expected;
  } kCases[] = {
      {"file9", "file10", -1},
      {"a1b", "a1c", -1},
      {"a1", "a1b", -1},
      {"ABC", "abd", -1},
      {"abc", "ABC", 1},  // equal without case; then 'a' is above 'A'
      {"x", "x", 0},
      {"", "a", -1},
      {"", "", 0},
      {"a01", "a1", 0},  // leading zeros do not count, in either pass
      {"7", "a", 1},     // a digit against anything else: the digit is the larger
      {"-", "7", -1},
      {"a_", "A_", 1},
      {"x2y", "x2", 1},
      {"[", "a", -1},  // only letters fold: '[' (0x5B) against 'a' (0x61)
      {"\xe9", "e", 1},
      // Runs longer than a 32-bit number holds compare by value, not by overflow.
      {"v4294967296", "v4294967295", 1},
      {"n99999999999999999999", "n100000000000000000000", -1},
      {"n0000000000000000000012", "n12", 0},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(Util::natural_compare(c.l, c.r), c.expected) << c.l << " " << c.r;
    EXPECT_EQ(Util::natural_compare(c.r, c.l), -c.expected) << c.r << " " << c.l;
  }
}

}  // namespace
