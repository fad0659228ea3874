/*
 * Tests the Util file functions on real files, a pipe, devices and a socket, and the text helpers
 * on plain strings. The fixture gives each test a scratch directory and prepares and inspects
 * files through ScratchDir, so that Util is not compared with itself. Reads that fail give empty
 * results, while writes report failure through their return value.
 */
#include "base/files.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

using namespace std::string_literals;

using Lines = std::vector<std::string>;
using Config = std::map<std::string, std::string>;

class FilesTest : public testing::Test {
 protected:
  std::string Path(const std::string& name) const { return scratch_.Path(name); }
  // Writes the bytes without the code under test.
  std::string Make(const std::string& name, const std::string& contents) const {
    return scratch_.Make(name, contents);
  }
  static std::string Slurp(const std::string& path) {
    return test_support::ScratchDir::Slurp(path);
  }

  test_support::ScratchDir scratch_;
  // Must stay below scratch_, since members are initialised in the order of declaration.
  fs::path dir_ = scratch_.Dir();
};

// Bytes of every value, in a length that no buffer size divides.
std::string AllBytes(size_t length) {
  std::string bytes(length, '\0');
  // As 31 is odd, i * 31 takes all 256 values in each block of 256 bytes, and i / 256 shifts the
  // next block so that neighbours differ: byte 0 is 0 and byte 256 is 1.
  for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>(i * 31 + i / 256);
  return bytes;
}

TEST_F(FilesTest, ReadFileGivesTheBytesOrNothing) {
  const std::string big = AllBytes(300'001);
  const struct {
    std::string name;
    std::string expected;
  } kCases[] = {
      {Make("nul", std::string("a\0b", 3)), std::string("a\0b", 3)},
      {Make("lines", "x\r\ny\n"), "x\r\ny\n"},  // no newline translation
      {Make("big", big), big},
      {Make("empty", ""), ""},
      {Path("missing"), ""},
      {dir_.string(), ""},
      {"", ""},
      {"/proc/self/mem", ""},  // opens, but its first read fails
  };
  for (const auto& c : kCases) {
    // An unreadable name and an empty file give the same result, so callers cannot tell them apart
    // by it.
    EXPECT_EQ(Util::ReadFile(c.name), c.expected) << c.name;
    const std::vector<uint8_t> bytes(c.expected.begin(), c.expected.end());
    EXPECT_EQ(Util::ReadFileBytes(c.name), bytes) << c.name;
  }
}

TEST_F(FilesTest, ReadFileReadsAPipeToItsEnd) {
  const std::string fifo = Path("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string sent = AllBytes(1'000'003);
  // Opening a pipe waits for the other end, so the writer needs its own thread. The temporary
  // stream closes at the end of the statement, which gives the reader its end of file.
  std::thread writer([&] { std::ofstream(fifo, std::ios::binary) << sent; });
  const std::string got = Util::ReadFile(fifo);
  writer.join();
  EXPECT_EQ(got.size(), sent.size());
  // Compared inside EXPECT_TRUE so that a mismatch does not print a million bytes.
  EXPECT_TRUE(got == sent);
}

TEST_F(FilesTest, WriteFileReplacesTheFile) {
  // The old content is longer than the new, so a file that was not truncated would show its tail.
  const std::string name = Make("file", "a much longer old content");
  EXPECT_TRUE(Util::WriteFile(name, std::string("n\0w\r\n", 5)));
  EXPECT_EQ(Slurp(name), std::string("n\0w\r\n", 5));
  EXPECT_TRUE(Util::WriteFileBytes(name, {0xFF, 0x00, 0x0A}));
  EXPECT_EQ(Slurp(name), "\xFF\0\n"s);

  const std::string empty = Path("empty");
  EXPECT_TRUE(Util::WriteFile(empty, ""));
  EXPECT_TRUE(fs::exists(empty));
  EXPECT_EQ(fs::file_size(empty), 0u);
}

TEST_F(FilesTest, WriteFileFailsUnlessEverythingIsWritten) {
  const std::string nowhere = Path("no/such/dir");
  EXPECT_FALSE(Util::WriteFile(nowhere, "x"));
  EXPECT_FALSE(Util::WriteFileBytes(nowhere, {1}));
  EXPECT_FALSE(fs::exists(Path("no")));
  EXPECT_FALSE(Util::WriteFile(dir_.string(), "x"));

  // A full device takes the open, then fails the write (a long text) or the flush at the close
  // (a short one).
  for (const size_t length : {1u, 1u << 20}) {
    SCOPED_TRACE(length);
    EXPECT_FALSE(Util::WriteFile("/dev/full", std::string(length, 'x')));
    EXPECT_FALSE(Util::WriteFileBytes("/dev/full", std::vector<uint8_t>(length, 1)));
  }
}

TEST_F(FilesTest, ExistsAndIsDir) {
  // On Linux S_IFSOCK is 0140000 and S_IFDIR 0040000, so mode & S_IFDIR alone would take a socket
  // for a directory.
  const std::string socket_path = Path("socket");
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Strictly less, so that a zero byte stays behind the path in the zeroed address.
  ASSERT_LT(socket_path.size(), sizeof(address.sun_path));
  socket_path.copy(address.sun_path, socket_path.size());
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  // bind made the file, and closing the descriptor does not remove it.
  close(fd);
  fs::create_directory_symlink(dir_, Path("link"));

  const struct {
    std::string path;
    bool exists, is_dir;
  } kCases[] = {
      {dir_.string(), true, true},     {Path("link"), true, true}, {Make("file", "x"), true, false},
      {Path("missing"), false, false}, {"", false, false},         {"/dev/null", true, false},
      {socket_path, true, false},  // its mode shares a bit with a directory's
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(Util::ExistsFile(c.path), c.exists) << c.path;
    EXPECT_EQ(Util::isdir(c.path), c.is_dir) << c.path;
  }
}

// Only \n ends a line, and carriage returns are dropped wherever they stand: "a\rb\n\r\n" gives
// "ab" and "".
TEST_F(FilesTest, ReadFileToLines) {
  const struct {
    std::string contents;
    Lines lines;
  } kCases[] = {
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\n\nb\n", {"a", "", "b"}},
      {"a\r\nb", {"a"}},  // a last line without its end is dropped
      {"x", {}},
      {"\n", {""}},
      {"", {}},
      {"a\rb\n\r\n", {"ab", ""}},
      {std::string("\0\t \n", 4), {std::string("\0\t ", 3)}},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(Util::ReadFileToLines(Make("lines", c.contents)), c.lines) << c.contents;
  }
  EXPECT_EQ(Util::ReadFileToLines(Path("missing")), Lines{});
}

// In "  movie \t  a b  " the blanks on both sides of the key go, but those at the end of the value
// stay. Only a space ends a key, so a tab becomes part of it. The two blank lines in the last case
// share the key "", hence one entry for both.
TEST_F(FilesTest, ReadFileToMap) {
  const struct {
    std::string contents;
    Config config;
  } kCases[] = {
      {"game smb\nmovie run.fm2\n", {{"game", "smb"}, {"movie", "run.fm2"}}},
      {"game smb\ngame other\n", {{"game", "smb"}}},  // the first one wins
      {"  movie \t  a b  \n", {{"movie", "a b  "}}},
      {"movie\n", {{"movie", ""}}},
      {"game smb", {}},  // no line end, no line
      {"# note here\n", {{"#", "note here"}}},
      {"game\tx\n", {{"game\tx", ""}}},
      {"\n   \nk v\r\n", {{"", ""}, {"k", "v"}}},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(Util::ReadFileToMap(Make("config.txt", c.contents)), c.config) << c.contents;
  }
  EXPECT_EQ(Util::ReadFileToMap(Path("missing")), Config{});
}

TEST(FilesTextTest, Chop) {
  const struct {
    std::string line, token, rest;
  } kCases[] = {
      {"  ab cd", "ab", " cd"}, {"ab", "ab", ""},       {"   ", "", ""},        {"", "", ""},
      {"a\tb c", "a\tb", " c"}, {"\tx y", "\tx", " y"}, {"a  b ", "a", "  b "},
  };
  for (const auto& c : kCases) {
    // chop cuts the token off its argument, so it is given a copy. Only spaces separate tokens,
    // and those after the token stay in the rest.
    std::string line = c.line;
    EXPECT_EQ(Util::chop(line), c.token) << c.line;
    EXPECT_EQ(line, c.rest) << c.line;
  }
}

TEST(FilesTextTest, LoseWhiteL) {
  const struct {
    std::string text, result;
  } kCases[] = {
      {" \t\r\nx ", "x "}, {" \t ", ""}, {"", ""}, {"\v x", "\v x"}, {"\fx", "\fx"}, {"a b", "a b"},
  };
  for (const auto& c : kCases) EXPECT_EQ(Util::losewhitel(c.text), c.result) << c.text;
}

TEST(FilesTextTest, RandomStaysInItsRange) {
  for (int i = 0; i < 100'000; ++i) {
    const int r = Util::random();
    // ASSERT stops at the first bad draw instead of reporting up to 100,000 of them.
    ASSERT_GE(r, 0);
    ASSERT_LE(r, 32767);
    const float f = Util::randfrac();
    ASSERT_GE(f, 0.0f);
    ASSERT_LE(f, 1.0f);
  }
}

}  // namespace
