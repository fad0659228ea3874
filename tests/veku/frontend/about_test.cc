/*
 * Checks that the about text starts with the program's name and holds the compiler string and a
 * build date and time.
 */
#include "veku/frontend/about.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "veku/drivers/driver.h"

namespace {

TEST(AboutTest, NamesTheProgramBuildAndCompilerOnceForTheProcess) {
  const char* about = VEKUI_GetAboutString();
  ASSERT_NE(about, nullptr);
  const std::string text = about;
  EXPECT_EQ(text.find("Zestrel"), 0u);
  EXPECT_NE(text.find(VEKUD_GetCompilerString()), std::string::npos);
  // The date and time as the compiler gives them, such as "Dec 29 2026 16:50:07".
  EXPECT_TRUE(std::regex_search(text, std::regex("Built [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{4} "
                                                 "[0-9]{2}:[0-9]{2}:[0-9]{2} with ")))
      << text;
  // Compares addresses, not characters: a second call must hand back the same string in the same
  // place.
  EXPECT_EQ(VEKUI_GetAboutString(), about);
}

}  // namespace
