#include "base/check.h"

#include <gtest/gtest.h>

namespace {

TEST(CheckTest, PassingCheckDoesNothing) {
  int evaluations = 0;
  CHECK(++evaluations == 1);
  EXPECT_EQ(evaluations, 1);
}

TEST(CheckDeathTest, FailedCheckNamesSourceLineAndCondition) {
  // The message names the file without the directories of the machine that built it.
  EXPECT_DEATH(CHECK(1 + 1 == 3), "^check_test\\.cc:[0-9]+\\. Check failed: 1 \\+ 1 == 3\n");
}

}  // namespace
