#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "veku/drivers/driver.h"
#include "veku/utils/emufile.h"

namespace {

TEST(HeadlessTest, MessagesGoToTheStandardStreams) {
  testing::internal::CaptureStdout();
  VEKUD_Message("no line end");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "no line end");
  testing::internal::CaptureStderr();
  VEKUD_PrintError("one line end");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "one line end\n");
}

TEST(HeadlessTest, PaletteStartsBlackAndKeepsWhatItIsGiven) {
  uint8 r = 1, g = 1, b = 1;
  VEKUD_GetPalette(200, &r, &g, &b);
  EXPECT_EQ(r + g + b, 0);
  VEKUD_SetPalette(201, 10, 20, 30);
  VEKUD_GetPalette(201, &r, &g, &b);
  EXPECT_EQ(r, 10);
  EXPECT_EQ(g, 20);
  EXPECT_EQ(b, 30);
}

TEST(HeadlessTest, AMissingFileGivesAStreamWithoutHandle) {
  std::unique_ptr<EMUFILE_FILE> f(VEKUD_UTF8_fstream("/nonexistent/dir/file", "rb"));
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->get_fp(), nullptr);
  EXPECT_EQ(VEKUD_UTF8fopen("/nonexistent/dir/file", "rb"), nullptr);
}

TEST(HeadlessTest, CompilerStringNamesTheCompiler) {
  const std::string compiler = VEKUD_GetCompilerString();
#if defined(__clang__)
  EXPECT_EQ(compiler.rfind("clang++ ", 0), 0u) << compiler;
#else
  EXPECT_EQ(compiler.rfind("g++ ", 0), 0u) << compiler;
#endif
  EXPECT_EQ(compiler.find("4.5.3"), std::string::npos);
}

}  // namespace
