/*
 * Checks the path helpers in two ways. The first test compares text results for splitting, joining
 * and extending paths and touches no files. The other tests run real file operations through
 * PathsTest, which moves the process into a scratch directory and back, so relative names such as
 * "src" land there. LaunchUrlTest builds on that fixture: it puts its own directory on PATH, where
 * a small script can play the URL opener, and judges a launch by the returned flag and by the
 * arguments the script wrote down.
 */
#include "base/paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// pathof and cdup agree except for a file directly under the root: for "/f" the text before the
// slash is empty, which pathof returns as it is and cdup turns into ".".
TEST(PathTextTest, SplitAndJoin) {
  const struct {
    const char* path;
    const char* file;
    const char* dir;
    const char* up;
  } kCases[] = {
      // path, fileof, pathof, cdup
      {"dir/sub/f.txt", "f.txt", "dir/sub", "dir/sub"},
      {"f.txt", "f.txt", ".", "."},
      {"dir/", "", "dir", "dir"},
      {"/f", "f", "", "."},
      {"a/b", "b", "a", "a"},
      {"", "", ".", "."},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(Util::fileof(c.path), c.file) << c.path;
    EXPECT_EQ(Util::pathof(c.path), c.dir) << c.path;
    EXPECT_EQ(Util::cdup(c.path), c.up) << c.path;
  }

  // A file part that starts with "/" is already absolute and replaces the directory. An empty
  // directory adds no slash, since "/f" would point at the root.
  const struct {
    const char *dir, *file, *joined;
  } kJoins[] = {{"d", "f", "d/f"}, {"d/", "f", "d/f"}, {"d", "/f", "/f"}, {"", "f", "f"}};
  for (const auto& c : kJoins) EXPECT_EQ(Util::dirplus(c.dir, c.file), c.joined) << c.dir;

  // The whole extension has to match at the end: "run.fm" lacks the final "2", so it gets all of
  // ".fm2" rather than the missing character.
  EXPECT_EQ(Util::ensureext("run", ".fm2"), "run.fm2");
  EXPECT_EQ(Util::ensureext("run.fm2", ".fm2"), "run.fm2");
  EXPECT_EQ(Util::ensureext("run.fm", ".fm2"), "run.fm.fm2");
}

// Each test runs in a fresh temporary directory that is also the working directory, since
// temporary names are relative to it.
class PathsTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.empty());
    old_cwd_ = fs::current_path();
    fs::current_path(dir_);
  }
  // Runs before the fixture's members are destroyed, so the process has left the directory by the
  // time scratch_ goes away.
  void TearDown() override { fs::current_path(old_cwd_); }

  static void Write(const std::string& path, const std::string& contents) {
    std::ofstream(path, std::ios::binary) << contents;
  }
  static std::string Read(const std::string& path) { return test_support::ScratchDir::Slurp(path); }

  // Declared ahead of dir_ because members are initialised in declaration order and dir_ asks
  // scratch_ for its path.
  test_support::ScratchDir scratch_;
  fs::path dir_ = scratch_.Dir();
  fs::path old_cwd_;
};

TEST_F(PathsTest, Directories) {
  EXPECT_TRUE(Util::makedir("d"));
  EXPECT_FALSE(Util::makedir("d"));
  EXPECT_FALSE(Util::makedir("no/such"));
  EXPECT_TRUE(Util::existsdir("d"));
  Write("f", "x");
  EXPECT_FALSE(Util::existsdir("f"));
  EXPECT_FALSE(Util::existsdir("missing"));

  EXPECT_TRUE(Util::changedir("d"));
  EXPECT_EQ(fs::current_path(), dir_ / "d");
  // Relative to "d" by now, since the successful changedir above moved the process there.
  EXPECT_FALSE(Util::changedir("missing"));
  EXPECT_EQ(Util::getpid(), ::getpid());
}

TEST_F(PathsTest, CreatePathForMakesEveryDirectoryButTheLast) {
  Util::createpathfor("a/b/c.txt");
  EXPECT_TRUE(fs::is_directory("a/b"));
  EXPECT_FALSE(fs::exists("a/b/c.txt"));
  // Nothing follows the last slash, so "y" counts as a directory to make, unlike "c.txt" above.
  Util::createpathfor((dir_ / "x/y/").string());  // absolute, and ending in "/"
  EXPECT_TRUE(fs::is_directory("x/y"));

  // Neither "p" nor "p/q" exists yet, so a plain fopen would fail here.
  FILE* file = Util::fopenp("p/q/r.txt", "wb");
  ASSERT_NE(file, nullptr);
  std::fclose(file);
  EXPECT_TRUE(fs::is_regular_file("p/q/r.txt"));
}

TEST_F(PathsTest, OpenNewCreatesOnlyWhatDoesNotExist) {
  FILE* file = Util::open_new("new");
  ASSERT_NE(file, nullptr);
  std::fputs("fresh", file);
  std::fclose(file);
  EXPECT_EQ(Read("new"), "fresh");

  // The refusal must also leave the file alone: an open that truncated first would lose "fresh".
  EXPECT_EQ(Util::open_new("new"), nullptr);
  EXPECT_EQ(Read("new"), "fresh");
  fs::create_directory("d");
  EXPECT_EQ(Util::open_new("d"), nullptr);
  // A dangling link: nothing exists under its target, yet the link must not be followed.
  fs::create_symlink("target", "link");
  EXPECT_EQ(Util::open_new("link"), nullptr);
  // fs::exists follows links, so it is asked about the target itself, which an open through the
  // link would have created.
  EXPECT_FALSE(fs::exists("target"));
}

TEST_F(PathsTest, FgetlineDropsCarriageReturns) {
  Write("lines", "ab\r\ncd\n\nx\ry");
  FILE* file = std::fopen("lines", "rb");
  ASSERT_NE(file, nullptr);
  // The third result is the blank line after "cd". The fifth comes from the end of the file, so
  // the text returned does not tell the two apart.
  for (const char* expected : {"ab", "cd", "", "xy", ""}) EXPECT_EQ(Util::fgetline(file), expected);
  std::fclose(file);
}

TEST_F(PathsTest, CopyCopiesWholeFiles) {
  // The sizes sit just below, on and just above 256, and reach 512 exactly, where a copy in blocks
  // could drop or repeat bytes. Multiples of 7 cut to a byte run through all 256 values before
  // repeating, so the larger sources hold NULs and newlines too.
  for (const size_t size : {0, 1, 255, 256, 257, 512, 1000}) {
    std::string contents;
    for (size_t i = 0; i < size; i++) contents += static_cast<char>(i * 7);
    Write("src", contents);
    // For the shortest sources, a destination that was not emptied first would keep the tail of
    // this text.
    Write("dst", "old contents that are longer than some sources");
    EXPECT_TRUE(Util::copy("src", "dst")) << size;
    EXPECT_EQ(Read("dst"), contents) << size;
  }
}

TEST_F(PathsTest, CopyFailures) {
  Write("src", "data");
  // The source has to be opened first: a failed copy must not leave an empty "dst" behind.
  EXPECT_FALSE(Util::copy("missing", "dst"));
  EXPECT_FALSE(fs::exists("dst"));
  EXPECT_FALSE(Util::copy("src", "no/such/dst"));

  // Onto itself, under its own or another name: opening the destination would empty it.
  fs::create_hard_link("src", "hard");
  fs::create_symlink("src", "soft");
  for (const char* same : {"src", "./src", "hard", "soft"}) {
    EXPECT_FALSE(Util::copy("src", same)) << same;
    EXPECT_EQ(Read("src"), "data") << same;
  }

  // A directory opens for reading but every read fails.
  fs::create_directory("d");
  EXPECT_FALSE(Util::copy("d", "dst"));
  // Writes to /dev/full are buffered and fail when they are flushed at the close.
  if (fs::exists("/dev/full")) {
    EXPECT_FALSE(Util::copy("src", "/dev/full"));
  }
}

TEST_F(PathsTest, MoveAndRemove) {
  Write("a", "1");
  EXPECT_TRUE(Util::move("a", "b"));
  EXPECT_FALSE(fs::exists("a"));
  EXPECT_EQ(Read("b"), "1");
  // "a" went away with the first move, so there is no source left.
  EXPECT_FALSE(Util::move("a", "c"));

  EXPECT_TRUE(Util::remove("b"));
  EXPECT_FALSE(fs::exists("b"));
  // A name that is already free counts as success.
  EXPECT_TRUE(Util::remove("never-there"));

  // A directory cannot be unlinked, so it is renamed out of the way.
  fs::create_directory("d");
  EXPECT_TRUE(Util::remove("d"));
  EXPECT_FALSE(fs::exists("d"));
  int moved = 0;
  for (const auto& entry : fs::directory_iterator(".")) {
    if (entry.path().string().ends_with(".deleteme") && entry.is_directory()) moved++;
  }
  // Exactly one: the plain file "b" was really deleted, and the missing name left nothing behind.
  EXPECT_EQ(moved, 1);
}

TEST_F(PathsTest, TempfileGivesFreshNames) {
  const std::string first = Util::tempfile(".tmp");
  const std::string second = Util::tempfile(".tmp");
  EXPECT_NE(first, second);
  // The process id in the middle keeps names from two running processes apart.
  const std::regex form("[0-9]+_" + std::to_string(::getpid()) + "_[0-9]+\\.tmp");
  EXPECT_TRUE(std::regex_match(first, form)) << first;
  EXPECT_TRUE(std::regex_match(second, form)) << second;
  // Just a name is handed out; creating the file is left to the caller.
  EXPECT_FALSE(fs::exists(first));
  EXPECT_FALSE(fs::exists(second));
}

TEST_F(PathsTest, Magic) {
  // The length is given because the text holds a NUL, at which the conversion from a plain literal
  // would stop.
  Write("file", std::string("MAG\0rest", 8));
  fs::create_directory("d");
  const struct {
    const char* name;
    std::string magic;
    bool matches;
    bool read;  // readfilemagic gives the whole file
  } kCases[] = {
      {"file", std::string("MAG\0", 4), true, true},
      {"file", "MAG", true, true},
      {"file", "", true, true},
      {"file", "MAX", false, false},
      {"file", std::string("MAG\0restmore", 12), false, false},  // longer than the file
      {"missing", "", false, false},
      {"", "", false, false},
      // A directory opens but reads nothing, which only the empty magic fits; as a file it
      // reads as empty.
      {"d", "", true, false},
      {"d", "M", false, false},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(Util::hasmagic(c.name, c.magic), c.matches) << c.name << " " << c.magic;
    // An empty result stands for a failed match, so rows that must not be read expect "".
    EXPECT_EQ(Util::readfilemagic(c.name, c.magic), c.read ? Read(c.name) : "")
        << c.name << " " << c.magic;
  }
}

// A stand-in opener on PATH that records its arguments one a line and exits with a status
// that the test chooses.
class LaunchUrlTest : public PathsTest {
 protected:
  // The base SetUp comes first, because the relative name "bin" must be created inside the scratch
  // directory.
  void SetUp() override {
    PathsTest::SetUp();
    const char* path = std::getenv("PATH");
    old_path_ = path != nullptr ? path : "";
    fs::create_directory("bin");
    // The system's directories stay on PATH, so that a command slipped into a shell could run.
    setenv("PATH", ("/nonexistent::" + (dir_ / "bin").string() + ":/usr/bin:/bin").c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", old_path_.c_str(), 1);
    PathsTest::TearDown();
  }

  void InstallOpener(int status) {
    const std::string opener = (dir_ / "bin" / "xdg-open").string();
    Write(opener, "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"" + (dir_ / "args").string() +
                      "\"\nexit " + std::to_string(status) + "\n");
    // The file was written as plain data and cannot be executed without this. The script appends
    // to "args", so several launches in one test add up.
    fs::permissions(opener, fs::perms::owner_all);
  }
  std::string Arguments() { return Read((dir_ / "args").string()); }

  std::string old_path_;
};

TEST_F(LaunchUrlTest, PassesTheUrlAsOneArgument) {
  InstallOpener(0);
  // If a shell interpreted the text, either substitution would create "pwned" in the working
  // directory, which is checked below.
  const std::string url = "https://example.com/a?b=1&c=$(touch pwned);d' \"e\" `touch pwned`";
  EXPECT_TRUE(Util::launchurl(url));
  EXPECT_TRUE(Util::launchurl("mailto:someone@example.com"));
  EXPECT_EQ(Arguments(), url + "\nmailto:someone@example.com\n");
  EXPECT_FALSE(fs::exists("pwned"));
}

TEST_F(LaunchUrlTest, RefusesTextWithoutScheme) {
  InstallOpener(0);
  const std::string kTexts[] = {
      "",          "example.com", "-x:y",        ":nothing",
      "1http://x", "ht tp://x",   "/etc/passwd", std::string("http://a\0b", 10)};
  for (const std::string& text : kTexts) {
    EXPECT_FALSE(Util::launchurl(text)) << text;
  }
  EXPECT_EQ(Arguments(), "");
}

TEST_F(LaunchUrlTest, FailsWithoutOpenerOrWhenItFails) {
  // PATH holds nothing but the still empty "bin", so an opener installed on the machine cannot be
  // found. The script added next still starts, as it names /bin/sh by its full path.
  setenv("PATH", (dir_ / "bin").string().c_str(), 1);
  EXPECT_FALSE(Util::launchurl("https://example.com/"));
  InstallOpener(3);
  EXPECT_FALSE(Util::launchurl("https://example.com/"));
  // One line, not two: the first launch found no script, while the second ran it and failed on its
  // exit status 3.
  EXPECT_EQ(Arguments(), "https://example.com/\n");
}

}  // namespace
