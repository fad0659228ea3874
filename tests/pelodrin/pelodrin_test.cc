// The learner as a process, in a folder of its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/check_line.h"
#include "support/demo_folder.h"
#include "support/ines_image.h"
#include "support/scratch_dir.h"

namespace {

using test_support::ScratchDir;

// The names begin with "game" because MakeGame's configuration sets that name; the demo test below
// lists its own.
const char* const kOutputs[] = {"game.objectives", "game.svg", "game.lua", "game.motifs"};

struct Result {
  // Stays -1 when fork or waitpid fails, a value that no decoded exit can have.
  int status = -1;  // the exit status, or 128 + the signal that ended it
  std::string out;
  std::string err;
};

// Runs the learner in the folder, with its standard streams in files beside the outputs.
Result RunLearner(const ScratchDir& dir) {
  const std::string out = dir.Path("stdout.txt");
  const std::string err = dir.Path("stderr.txt");
  const pid_t child = fork();
  if (child == 0) {
    // Both files are opened before chdir, so a relative path means the same place here as it does
    // to the parent that reads it back.
    const int out_fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err_fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out_fd < 0 || err_fd < 0 || dup2(out_fd, 1) < 0 || dup2(err_fd, 2) < 0 ||
        chdir(dir.Path("").c_str()) != 0) {
      // _exit skips the exit handlers and the stdio buffers copied from the parent, which could
      // otherwise print the test program's pending output a second time.
      _exit(127);
    }
    // The learner gets no arguments, so the working folder set above is what leads it to its
    // input. execl returns only when it fails, and the child then ends with 127 as it does after a
    // failed setup.
    execl(ZESTREL_PELODRIN, ZESTREL_PELODRIN, static_cast<char*>(nullptr));
    _exit(127);
  }
  Result result;
  int status = 0;
  // The wait comes before the files are read, since the child may write to them until it ends.
  if (child > 0 && waitpid(child, &status, 0) == child) {
    // An exit with 1 gives 1; an abort, signal 6 on Linux, gives 128 + 6 = 134.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  result.out = ScratchDir::Slurp(out);
  result.err = ScratchDir::Slurp(err);
  return result;
}

// An input line of the movie text.
std::string InputLine(int input, bool first) {
  std::string line = first ? "|2|" : "|0|";
  // Bit 7 comes first and picks letter 0, bit 0 comes last and picks letter 7. Input 0x09 has bits
  // 3 and 0 set and becomes "....T..A".
  for (int bit = 7; bit >= 0; bit--) line += (input >> bit) & 1 ? "RLDUTSBA"[7 - bit] : '.';
  return line + "|........||\n";
}

// The inputs depend on the frame number alone, so two movies of the same length are identical.
// Frame 1 gets 37 / 7 = 5; frame 49 gets 259, which the mask brings back to 3.
std::string Movie(int frames) {
  std::string text = "version 3\nromFilename game\n";
  for (int i = 0; i < frames; i++) text += InputLine((i * 37 / 7) & 0xFF, i == 0);
  return text;
}

// A folder with a cartridge that reads its pads into RAM, a movie and the configuration.
void MakeGame(const ScratchDir& dir, int frames) {
  test_support::InesImage image({.mapper = 0, .prg_kib = 32, .chr_kib = 8});
  image.PlaceTopInEveryBank(test_support::RestoreProgram());
  // A failed ASSERT returns from MakeGame alone: the test is marked as failed but its body goes
  // on, in a folder without movie and configuration.
  ASSERT_TRUE(image.WriteTo(dir.Path("game.nes")));
  dir.Make("movie.fm2", Movie(frames));
  dir.Make("config.txt", "game game\nmovie movie.fm2\n");
}

// A directory counts as existing too, so the test that blocks outputs with directories asks for a
// regular file instead.
bool Exists(const ScratchDir& dir, const std::string& name) {
  return std::filesystem::exists(dir.Path(name));
}

// Each case starts from a complete folder and spoils one thing in it, so the failure can be put
// down to that change. A case sets either check or message and leaves the other null, which
// selects the comparison below.
TEST(PelodrinTest, BadInputsStopWithAMessageAndWriteNothing) {
  const struct {
    const char* name;
    void (*spoil)(const ScratchDir&);
    const char* check;    // the condition of the failed check, or
    const char* message;  // another message
  } kCases[] = {
      {"no config.txt", [](const ScratchDir& d) { std::filesystem::remove(d.Path("config.txt")); },
       "!game.empty()", nullptr},
      {"no movie key", [](const ScratchDir& d) { d.Make("config.txt", "game game\n"); },
       "!moviename.empty()", nullptr},
      {"no cartridge", [](const ScratchDir& d) { std::filesystem::remove(d.Path("game.nes")); },
       nullptr, "Couldn't load [game.nes]"},
      {"not a cartridge", [](const ScratchDir& d) { d.Make("game.nes", "this is no game\n"); },
       nullptr, "Couldn't load [game.nes]"},
      {"no movie file", [](const ScratchDir& d) { std::filesystem::remove(d.Path("movie.fm2")); },
       "!movie.empty()", nullptr},
      {"empty movie", [](const ScratchDir& d) { d.Make("movie.fm2", ""); }, "!movie.empty()",
       nullptr},
      {"movie without inputs", [](const ScratchDir& d) { d.Make("movie.fm2", "version 3\n"); },
       "!movie.empty()", nullptr},
      {"garbled movie", [](const ScratchDir& d) { d.Make("movie.fm2", "|0|RL\n"); }, nullptr,
       "Illegal line: [|0|RL]"},
  };
  for (const auto& c : kCases) {
    ScratchDir dir;
    MakeGame(dir, 20);
    c.spoil(dir);
    const Result result = RunLearner(dir);
    // The exact value is left open, so an error exit and an end by signal both count as stopping.
    EXPECT_NE(result.status, 0) << c.name;
    if (c.check != nullptr) {
      EXPECT_TRUE(test_support::HasCheckLine(result.err, "pelodrin.cc", c.check))
          << c.name << ": " << result.err;
    } else {
      EXPECT_NE(result.err.find(c.message), std::string::npos) << c.name << ": " << result.err;
    }
    for (const char* output : kOutputs) EXPECT_FALSE(Exists(dir, output)) << c.name << output;
  }
}

TEST(PelodrinTest, AnOutputThatCannotBeWrittenIsNamedAndTheOthersAreStillWritten) {
  const std::vector<std::vector<std::string>> kBlocked = {
      {"game.objectives"}, {"game.svg"}, {"game.lua"}, {"game.motifs"}, {"game.svg", "game.lua"}};
  for (const auto& blocked : kBlocked) {
    ScratchDir dir;
    MakeGame(dir, 20);
    // A directory under the output's name makes opening it for writing fail even for a privileged
    // user, whom permission bits would not stop.
    for (const std::string& name : blocked) std::filesystem::create_directory(dir.Path(name));
    const Result result = RunLearner(dir);
    // The status is 1 however many outputs are blocked; the last case blocks two.
    EXPECT_EQ(result.status, 1) << blocked[0];
    for (const char* output : kOutputs) {
      if (std::find(blocked.begin(), blocked.end(), output) != blocked.end()) {
        // The text after the name is the system's message for EISDIR, and the newline ties the
        // match to the end of the line.
        EXPECT_NE(result.err.find(std::string("Could not write ") + output + ": Is a directory\n"),
                  std::string::npos)
            << output << ": " << result.err;
      } else {
        EXPECT_TRUE(std::filesystem::is_regular_file(dir.Path(output))) << output;
        EXPECT_FALSE(ScratchDir::Slurp(dir.Path(output)).empty()) << output;
        EXPECT_EQ(result.err.find(std::string("Could not write ") + output), std::string::npos)
            << output;
      }
    }
  }
}

TEST(PelodrinTest, AOneFrameMovieWorks) {
  ScratchDir dir;
  MakeGame(dir, 1);
  const Result result = RunLearner(dir);
  ASSERT_EQ(result.status, 0) << result.err;
  for (const char* output : kOutputs) EXPECT_TRUE(Exists(dir, output)) << output;
  EXPECT_NE(result.out.find("Playing 1 frames...\n"), std::string::npos);
  EXPECT_NE(result.out.find("  [ 0.0%] 0/1\n"), std::string::npos);
  // Two memories make slices of none: ten of them, from 0 to -1.
  size_t slices = 0;
  // The search resumes one character after the last match, so each heading is counted once.
  for (size_t at = result.out.find("For slice 0--1:\n"); at != std::string::npos;
       at = result.out.find("For slice 0--1:\n", at + 1)) {
    slices++;
  }
  EXPECT_EQ(slices, 10u);
  // The movie's single input is 0 * 37 / 7 = 0. The whole file is compared, so a second line would
  // fail the test.
  EXPECT_EQ(ScratchDir::Slurp(dir.Path("game.motifs")), "1.000000 0\n");
}

// Separate folders keep the second run from finding anything the first one left. Output that
// depended on the time, an address or an unseeded random number could differ between the two.
TEST(PelodrinTest, TheSameRunWritesTheSameBytes) {
  ScratchDir first;
  ScratchDir second;
  MakeGame(first, 1200);
  MakeGame(second, 1200);
  ASSERT_EQ(RunLearner(first).status, 0);
  ASSERT_EQ(RunLearner(second).status, 0);
  for (const char* output : kOutputs) {
    // Two empty files would compare equal, so content is asked for first.
    EXPECT_FALSE(ScratchDir::Slurp(first.Path(output)).empty()) << output;
    EXPECT_EQ(ScratchDir::Slurp(first.Path(output)), ScratchDir::Slurp(second.Path(output)))
        << output;
  }
}

#ifdef ZESTREL_DEMO_DIR
// Where the demo keeps its level number and the runner's position (screen, then pixel).
constexpr int kLevel = 0x10;
constexpr int kPositionScreen = 0x11;
constexpr int kPositionPixel = 0x12;

TEST(PelodrinDemoTest, LearnsTheLevelAndThePosition) {
  // Each run's four files, in the order they are written.
  std::vector<std::vector<std::string>> outputs;
  for (int run = 0; run < 2; run++) {
    // The folder lives for one pass of the loop, so its outputs are read into memory before it
    // goes.
    ScratchDir dir;
    ASSERT_TRUE(test_support::CopyDemo(ZESTREL_DEMO_DIR, dir.Dir().string()));
    const Result result = RunLearner(dir);
    ASSERT_EQ(result.status, 0) << result.err;
    outputs.emplace_back();
    for (const char* output : {"demo.objectives", "demo.svg", "demo.lua", "demo.motifs"}) {
      outputs.back().push_back(ScratchDir::Slurp(dir.Path(output)));
      EXPECT_FALSE(outputs.back().back().empty()) << output;
    }
  }
  EXPECT_EQ(outputs[0], outputs[1]);

  // Keeps the highest weight seen for each memory location. A line "0.95 17 18" raises locations
  // 17 and 18 to at least 0.95; the numbers are read as decimal, so 17 is kPositionScreen.
  std::map<int, double> best;
  std::istringstream lines(outputs[0][0]);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    double weight = 0;
    fields >> weight;
    for (int location; fields >> location;) best[location] = std::max(best[location], weight);
  }
  // A location that no line names gets 0 from the map's operator[] and fails the comparison.
  for (int location : {kLevel, kPositionScreen, kPositionPixel}) {
    EXPECT_GT(best[location], 0.9) << location;
  }
}
#endif

}  // namespace
