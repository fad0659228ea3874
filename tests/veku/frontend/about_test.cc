#include "veku/frontend/about.h"

#include <gtest/gtest.h>

#include <string>

#include "veku/drivers/driver.h"

namespace {

TEST(AboutTest, NamesTheProgramAndCompilerOnceForTheProcess) {
  const char* about = VEKUI_GetAboutString();
  ASSERT_NE(about, nullptr);
  const std::string text = about;
  EXPECT_EQ(text.find("Zestrel"), 0u);
  EXPECT_NE(text.find(VEKUD_GetCompilerString()), std::string::npos);
  EXPECT_EQ(VEKUI_GetAboutString(), about);
}

}  // namespace
