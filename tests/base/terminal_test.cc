/*
 * Checks a terminal block that is redrawn in place: each new text first erases the lines of the
 * one before. Erase codes and text go to different streams, so one test sends both to a single
 * file to see their order, and another captures them separately to see which stream carries what.
 * A line count below one must end the process.
 */
#include "base/terminal.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>  // mkstemp
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "support/check_line.h"

namespace {

// ESC[F moves the cursor to the start of the previous line and ESC[2K clears that line, so one
// copy is needed for each line of the block.
constexpr char kErase[] = "\33[F\33[2K";

// Runs `body` with standard output and standard error both sent to one file, and returns the
// file's bytes in the order they arrived there. Standard output keeps its own buffer, so an
// erase sequence that nobody flushed shows up late.
std::string CaptureBoth(const std::function<void()>& body) {
  // Output still buffered from earlier would otherwise end up in the file.
  std::fflush(stdout);
  std::fflush(stderr);
  std::string path = testing::TempDir() + "terminal_test_XXXXXX";
  // mkstemp replaces the X characters in place, which is why it gets the string's own writable
  // buffer.
  const int fd = mkstemp(path.data());
  EXPECT_GE(fd, 0);
  const int saved_out = dup(STDOUT_FILENO), saved_err = dup(STDERR_FILENO);
  dup2(fd, STDOUT_FILENO);
  dup2(fd, STDERR_FILENO);
  body();
  // Must come before the descriptors are restored, or buffered bytes would go to the real output
  // and be missing from the file. Standard error is unbuffered by default.
  std::fflush(stdout);
  dup2(saved_out, STDOUT_FILENO);
  dup2(saved_err, STDERR_FILENO);
  close(saved_out);
  close(saved_err);
  close(fd);
  std::ifstream in(path, std::ios::binary);
  std::stringstream contents;
  contents << in.rdbuf();
  unlink(path.c_str());
  return contents.str();
}

TEST(InPlaceTerminalTest, ErasesThePreviousBlockBeforeTheNextText) {
  const struct {
    const char* name;
    int lines;
    std::function<void(InPlaceTerminal&)> calls;
    std::string expected;
  } kCases[] = {
      {"first output erases nothing", 1, [](InPlaceTerminal& t) { t.Output("a\n"); }, "a\n"},
      {"second output erases one line", 1,
       [](InPlaceTerminal& t) {
         t.Output("a\n");
         t.Output("b\n");
       },
       std::string("a\n") + kErase + "b\n"},
      {"erases as many lines as the block has", 3,
       [](InPlaceTerminal& t) {
         t.Output("1\n2\n3\n");
         t.Output("4\n5\n6\n");
       },
       std::string("1\n2\n3\n") + kErase + kErase + kErase + "4\n5\n6\n"},
      {"advance keeps the block", 1,
       [](InPlaceTerminal& t) {
         // After Advance the next text erases nothing, so "a" stays on screen. "b" then starts a
         // new block, which "c" erases as usual.
         t.Output("a\n");
         t.Advance();
         t.Output("b\n");
         t.Output("c\n");
       },
       std::string("a\nb\n") + kErase + "c\n"},
      {"text ends at a NUL byte", 1,
       [](InPlaceTerminal& t) { t.Output(std::string("ab\0cd\n", 6)); }, "ab"},
      {"text is not a format", 1, [](InPlaceTerminal& t) { t.Output("100%d %s\n"); }, "100%d %s\n"},
  };
  for (const auto& c : kCases) {
    // A new terminal for each case, since it remembers whether a block has been drawn.
    InPlaceTerminal terminal(c.lines);
    EXPECT_EQ(CaptureBoth([&] { c.calls(terminal); }), c.expected) << c.name;
  }
}

TEST(InPlaceTerminalTest, ErasesGoToStandardOutputAndTextToStandardError) {
  std::string out, err;
  {
    InPlaceTerminal terminal(2);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    terminal.Output("x\ny\n");
    terminal.Output("z\nw\n");
    err = testing::internal::GetCapturedStderr();
    out = testing::internal::GetCapturedStdout();
  }
  // Two erases for the two-line block, both from the second call; the first had nothing to clear.
  EXPECT_EQ(out, std::string(kErase) + kErase);
  EXPECT_EQ(err, "x\ny\nz\nw\n");
}

TEST(InPlaceTerminalDeathTest, LineCountMustBePositive) {
  // Zero is the nearest value that must be refused. The death check runs the constructor in a
  // child process and matches the message it leaves on standard error.
  EXPECT_DEATH(InPlaceTerminal(0), test_support::CheckLine("terminal.cc", "lines > 0"));
  EXPECT_DEATH(InPlaceTerminal(-2), test_support::CheckLine("terminal.cc", "lines > 0"));
}

}  // namespace
