/*
 * Pins down how the driver functions behave with no front end behind them: text goes to the
 * standard streams, the palette is plain storage and opening a missing file fails softly. Calls
 * that need a clock, dialog, input or network end the process instead. Printed text is checked by
 * capturing a stream around a single call, and the fatal calls run as death tests, so the abort
 * happens in a child process and the test program goes on.
 */
#include <gtest/gtest.h>

#include <csignal>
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
  // The ones make a getter that writes nothing fail: the sum would then be 3, not 0.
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
  // The caller owns the returned stream, even when the open failed, so it is held in a smart
  // pointer.
  std::unique_ptr<EMUFILE_FILE> f(VEKUD_UTF8_fstream("/nonexistent/dir/file", "rb"));
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->get_fp(), nullptr);
  EXPECT_EQ(VEKUD_UTF8fopen("/nonexistent/dir/file", "rb"), nullptr);
}

TEST(HeadlessTest, CompilerStringNamesTheCompiler) {
  const std::string compiler = VEKUD_GetCompilerString();
#if defined(__clang__)
  // With position 0, rfind can match only at the very start, which makes this a prefix test.
  EXPECT_EQ(compiler.rfind("clang++ ", 0), 0u) << compiler;
#else
  EXPECT_EQ(compiler.rfind("g++ ", 0), 0u) << compiler;
#endif
  EXPECT_EQ(compiler.find("4.5.3"), std::string::npos);
}

TEST(HeadlessTest, MenuCallsNameThemselvesAndSaySo) {
  struct Case {
    void (*call)();
    const char* name;
  };
  const Case kCases[] = {
      {VEKUD_HideMenuToggle, "VEKUD_HideMenuToggle"},
      {VEKUD_MovieReplayFrom, "VEKUD_MovieReplayFrom"},
      {VEKUD_ToggleStatusIcon, "VEKUD_ToggleStatusIcon"},
      {VEKUD_AviRecordTo, "VEKUD_AviRecordTo"},
      {VEKUD_AviStop, "VEKUD_AviStop"},
  };
  for (const Case& c : kCases) {
    testing::internal::CaptureStdout();
    c.call();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string(c.name) + "\nNot implemented.\n");
  }
}

TEST(HeadlessTestDeathTest, ServicesOfAFrontEndStopTheProcess) {
  struct Case {
    const char* name;
    void (*call)();
    const char* message;
  };
  // An empty message matches whatever the child prints, so those rows check only that the call
  // ends in SIGABRT. The lambdas capture nothing, which lets them convert to plain function
  // pointers.
  const Case kCases[] = {
      {"time", [] { VEKUD_GetTime(); },
       "\\(VEKUD_GetTime\\) In headless mode, nothing should try to do timing."},
      {"time frequency", [] { VEKUD_GetTimeFreq(); },
       "\\(VEKUD_GetTimeFreq\\) In headless mode, nothing should try to do timing."},
      {"save dialog", [] { VEKUD_SaveStateAs(); }, ""},
      {"load dialog", [] { VEKUD_LoadStateFrom(); }, ""},
      {"movie dialog", [] { VEKUD_MovieRecordTo(); }, ""},
      {"input", [] { VEKUD_SetInput(false, false, SI_GAMEPAD, SI_GAMEPAD, SIFC_NONE); }, ""},
      {"network", [] { VEKUD_NetworkConnect(); }, ""},
      {"send", [] { VEKUD_SendData(nullptr, 0); }, ""},
      {"receive", [] { VEKUD_RecvData(nullptr, 0); }, ""},
      {"keyboard", [] { GetKeyboard(); }, ""},
  };
  for (const Case& c : kCases) {
    EXPECT_EXIT(c.call(), testing::KilledBySignal(SIGABRT), c.message) << c.name;
  }
}

}  // namespace
