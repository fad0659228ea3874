/*
 * Tests SimpleFM2 through real files in a scratch directory and compares whole results. An input
 * is one byte whose bits, from 7 down to 0, are the letters RLDUTSBA, so R......A is 0x81. Reading
 * is tried on good lines, on lines that end the process and on a missing file. Writing is tried on
 * its exact text, on a round trip and on failures.
 */
#include "emulator/simplefm2.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

namespace {

using test_support::ScratchDir;
using Inputs = std::vector<uint8>;

// What the writer puts before the subtitles for demo.nes and base64:AAAA, so a change to the
// written header has to be made here too. The reading test uses it as lines that yield no input.
constexpr char kHeader[] =
    "version 3\nemuversion 9815\nromFilename demo.nes\nromChecksum base64:AAAA\n"
    "guid FDAEE33C-B32D-B38C-765C-FADEFACE0000\npalFlag 0\nNewPPU 0\nfourscore 0\n"
    "microphone 0\nport0 1\nport1 1\nport2 0\nFDS 1\ncomment author krelvo-simplefm2\n";

struct ReadCase {
  const char* name;
  std::string text;
  Inputs inputs;
};

TEST(SimpleFM2Test, ReadsTheFirstControllerOfInputLines) {
  // Only the first pad's eight characters count, each at its own bit: x.?..... sets bits 7 and 5,
  // which is 0xA0. A line with both pads full still gives a single 0xFF.
  const ReadCase kCases[] = {
      {"hard reset on the first input line",
       "|2|........|........||\n|0|.......A|||\n",
       {0x00, 0x01}},
      {"shortest input line", "|0|R......A|\n", {0x81}},
      {"every button of both controllers", "|0|RLDUTSBA|RLDUTSBA||\n", {0xFF}},
      {"any character but a dot is pressed", "|0|x.?.....|\n|0|.......-|\n", {0xA0, 0x01}},
      {"header, comments, subtitles, blanks and indented lines are skipped",
       std::string(kHeader) + "subtitle 0 hello\n\n  |0|RLDUTSBA|||\n#|1|\n|0|...U....|||\n",
       {0x10}},
      {"carriage returns are dropped", "|0|R.......|||\r\n|0|.L......|||\r\n", {0x80, 0x40}},
      {"an unterminated last line is not read", "|0|R.......|||\n|0|.L......|||", {0x80}},
      {"no input line", "version 3\n", {}},
  };
  ScratchDir dir;
  for (const ReadCase& c : kCases) {
    EXPECT_EQ(SimpleFM2::ReadInputs(dir.Make("movie.fm2", c.text)), c.inputs) << c.name;
  }
  EXPECT_EQ(SimpleFM2::ReadInputs(dir.Path("missing.fm2")), Inputs{});
}

TEST(SimpleFM2DeathTest, StopsOnAMalformedInputLine) {
  const struct {
    const char* name;
    const char* text;
    // A regular expression matched against the dying process's stderr, hence the escaped bars and
    // brackets.
    const char* message;
  } kCases[] = {
      {"ten characters", "|0|......\n", "Illegal line: \\[\\|0\\|......\\]"},
      {"hard reset after the first input", "|2|........|||\n|2|........|||\n",
       "Command must be zero except hard reset in first input: \\[\\|2\\|"},
      {"reset command", "|1|........|||\n",
       "Command must be zero except hard reset in first input: \\[\\|1\\|"},
  };
  ScratchDir dir;
  for (const auto& c : kCases) {
    const std::string path = dir.Make("bad.fm2", c.text);
    // The read runs in a child process, so the loop goes on after each stop.
    EXPECT_DEATH(SimpleFM2::ReadInputs(path), c.message) << c.name;
  }
}

TEST(SimpleFM2Test, WritesHeaderSubtitleChangesAndInputs) {
  ScratchDir dir;
  const std::string path = dir.Path("out.fm2");
  // A subtitle line is due only where the text changes: a, a, b gives lines for frames 0 and 2.
  // Input 0x08 is bit 3, the T column.
  ASSERT_TRUE(SimpleFM2::WriteInputsWithSubtitles(path, "demo.nes", "base64:AAAA",
                                                  {0x08, 0x00, 0x01}, {"a", "a", "b"}));
  EXPECT_EQ(ScratchDir::Slurp(path), std::string(kHeader) +
                                         "subtitle 0 a\n"
                                         "subtitle 2 b\n"
                                         "|2|....T...|........||\n"
                                         "|0|........|........||\n"
                                         "|0|.......A|........||\n");
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

  // What was written reads back, the hard reset of frame 0 included.
  Inputs all(256);
  // The counter is an int because a uint8 would wrap from 255 to 0 and never reach 256.
  for (int i = 0; i < 256; i++) all[i] = static_cast<uint8>(i);
  ASSERT_TRUE(SimpleFM2::WriteInputs(path, "demo.nes", "base64:AAAA", all));
  EXPECT_EQ(SimpleFM2::ReadInputs(path), all);
}

TEST(SimpleFM2Test, AFailedWriteIsReportedAndKeepsTheOldMovie) {
  ScratchDir dir;
  const std::string path = dir.Make("out.fm2", "old movie\n");
  // A directory in the way of the temporary file makes the write fail.
  std::filesystem::create_directory(path + ".tmp");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(SimpleFM2::WriteInputs(path, "demo.nes", "", {1, 2, 3}));
  EXPECT_NE(testing::internal::GetCapturedStderr().find(path), std::string::npos);
  EXPECT_EQ(ScratchDir::Slurp(path), "old movie\n");

  // A missing parent directory is a failed write too.
  EXPECT_FALSE(SimpleFM2::WriteInputs(dir.Path("no/such/dir.fm2"), "demo.nes", "", {1}));
}

TEST(SimpleFM2Test, ShowsInputsAsLettersAndColouredHtml) {
  // Neighbours of one colour share a span: 0xFF gives three spans, RLDU, TS and BA, while 0x0A
  // alternates between dots and letters and needs five.
  const struct {
    uint8 input;
    const char* text;
    const char* html;
  } kCases[] = {
      {0x00, "........", "<span style=\"color:#999\">........</span>"},
      {0x81, "R......A",
       "<span style=\"color:#000\">R</span><span style=\"color:#999\">......</span>"
       "<span style=\"color:#900\">A</span>"},
      {0xFF, "RLDUTSBA",
       "<span style=\"color:#000\">RLDU</span><span style=\"color:#009\">TS</span>"
       "<span style=\"color:#900\">BA</span>"},
      {0x0A, "....T.B.",
       "<span style=\"color:#999\">....</span><span style=\"color:#009\">T</span>"
       "<span style=\"color:#999\">.</span><span style=\"color:#900\">B</span>"
       "<span style=\"color:#999\">.</span>"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(SimpleFM2::InputToString(c.input), c.text);
    EXPECT_EQ(SimpleFM2::InputToColorString(c.input), c.html);
  }
}

}  // namespace
