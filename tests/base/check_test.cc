/*
 * Checks that CHECK and CHECK_AS evaluate a passing condition once and, on failure, end the
 * process with a message giving file, line and text.
 */
#include "base/check.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CheckTest, PassingCheckDoesNothing) {
  int evaluations = 0;
  CHECK(++evaluations == 1);
  EXPECT_EQ(evaluations, 1);
  CHECK_AS(++evaluations == 2, "evaluated once");
  EXPECT_EQ(evaluations, 2);
}

TEST(CheckDeathTest, FailedCheckNamesSourceLineAndCondition) {
  // The message names the file without the directories of the machine that built it.
  const std::string line = std::to_string(__LINE__ + 1);
  EXPECT_DEATH(CHECK(1 + 1 == 3), "^check_test\\.cc:" + line + "\\. Check failed: 1 \\+ 1 == 3\n$");
}

// The given text differs from the condition, so the match shows which of the two is printed.
TEST(CheckDeathTest, FailedCheckAsPrintsItsTextAlone) {
  const char* const ptr = nullptr;
  // __LINE__ + 1 is right only while EXPECT_DEATH begins on the very next line.
  const std::string line = std::to_string(__LINE__ + 1);
  EXPECT_DEATH(CHECK_AS(ptr != nullptr, "ptr != NULL"),
               "^check_test\\.cc:" + line + "\\. Check failed: ptr != NULL\n$");
}

}  // namespace
