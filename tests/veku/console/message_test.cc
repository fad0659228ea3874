/*
 * Captures stdout and stderr around the calls to check which stream the text goes to, the newline
 * an error gains, and the length limit.
 */
#include "veku/console/message.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(MessageTest, OutputGoesToItsStreamCutTo2047Characters) {
  testing::internal::CaptureStdout();
  VEKU_printf("x");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "x");

  testing::internal::CaptureStderr();
  VEKU_PrintError("x");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "x\n");

  // Longer than the limit, so the cut shows.
  const std::string text(3000, 'a');
  testing::internal::CaptureStdout();
  VEKU_printf("%s", text.c_str());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string(2047, 'a'));
}

}  // namespace
