/*
 * Drives ParseArguments with small option tables and checks both what it stores and what it
 * returns. Parse builds an argv from strings and a table whose rows point into a local Parsed,
 * runs the parser once and hands back the filled options with the result. The result is an index:
 * the arguments before it are consumed, and a last argument that is unknown or lacks its value is
 * left for the caller.
 */
#include "veku/drivers/common/args.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string called;
// The semicolon ends each value, so one string shows both the number and the order of the calls.
void Remember(const char* value) { called += std::string(value) + ";"; }

struct Options {
  int fullscreen_seen = 0, scale_seen = 0, name_seen = 0, flags_seen = 0;
  int scale = -1;
  double gamma = 0;
  char name[8] = "";
  char* path = nullptr;
  int flags = 0xF0;
  int nested_seen = 0, nested_value = 0;
};

struct Parsed {
  Options o;
  int result;
};

// args is taken by value so that argv can point into writable strings that outlive the call to the
// parser.
Parsed Parse(std::vector<std::string> args, int initial_flags = 0xF0) {
  Parsed p{};
  p.o.flags = initial_flags;
  ARGPSTRUCT nested[] = {{"-depth", &p.o.nested_seen, &p.o.nested_value, kArgInt}, {}};
  ARGPSTRUCT table[] = {
      {"-fs", &p.o.fullscreen_seen, nullptr, 0},
      {"-xscale", &p.o.scale_seen, &p.o.scale, kArgInt},
      {"-gamma", nullptr, &p.o.gamma, kArgDouble},
      {"-name", &p.o.name_seen, p.o.name, kArgString, sizeof p.o.name},
      {"-path", nullptr, &p.o.path, kArgString | kArgHeapString},
      {"-bits", &p.o.flags_seen, &p.o.flags, kArgFlags | 0x0004},
      {"-call", nullptr, reinterpret_cast<void*>(&Remember), kArgCallback},
      {"-xscale", nullptr, reinterpret_cast<void*>(&Remember), kArgCallback},
      {nullptr, nested, nullptr, 0},
      {},
  };
  std::vector<char*> argv;
  argv.reserve(args.size());
  for (std::string& a : args) argv.push_back(a.data());
  p.result = ParseArguments(static_cast<int>(argv.size()), argv.data(), table);
  return p;
}

TEST(ArgsTest, StoresEachKindOfValue) {
  called.clear();
  const Parsed p = Parse({"-fs", "-xscale", "3", "-gamma", "1.5", "-name", "short", "-path",
                          "/tmp/x", "-call", "hello", "file.nes"});
  EXPECT_EQ(p.result, 11);  // the trailing file name stays for the caller
  EXPECT_EQ(p.o.fullscreen_seen, 1);
  EXPECT_EQ(p.o.scale_seen, 1);
  EXPECT_EQ(p.o.scale, 3);
  EXPECT_DOUBLE_EQ(p.o.gamma, 1.5);
  EXPECT_STREQ(p.o.name, "short");
  ASSERT_NE(p.o.path, nullptr);
  EXPECT_STREQ(p.o.path, "/tmp/x");
  // The row asks for a heap string, so the test that passes -path has to free it.
  std::free(p.o.path);
  // One argument matches every row with its option: -xscale also went to the callback.
  EXPECT_EQ(called, "3;hello;");
}

TEST(ArgsTest, FlagWordsClearAndSet) {
  // The row's mask is 0x04: the value 0 clears that bit, 0xFF to 0xFB, and the value 1 sets it,
  // 0xF0 to 0xF4.
  EXPECT_EQ(Parse({"-bits", "0"}, 0xFF).o.flags, 0xFB);
  EXPECT_EQ(Parse({"-bits", "1"}, 0xF0).o.flags, 0xF4);
  EXPECT_EQ(Parse({"-bits", "1"}, 0xF0).o.flags_seen, 1);
}

TEST(ArgsTest, EdgesOfTheArgumentList) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int result;
    int scale_seen;
  };
  const Case kCases[] = {
      {"a value option standing last is ignored", {"-fs", "-xscale"}, 1, 0},
      {"an unknown argument takes one place", {"-what", "-xscale", "2"}, 3, 1},
      {"a trailing unknown argument is left", {"-xscale", "2", "-what"}, 2, 1},
      {"no arguments", {}, 0, 0},
  };
  for (const Case& c : kCases) {
    const Parsed p = Parse(c.args);
    EXPECT_EQ(p.result, c.result) << c.name;
    EXPECT_EQ(p.o.scale_seen, c.scale_seen) << c.name;
  }
}

TEST(ArgsTest, StringsAreCutToTheirBuffer) {
  const Parsed p = Parse({"-name", "much-too-long-a-name"});
  // Eight bytes hold seven characters and the terminator.
  EXPECT_STREQ(p.o.name, "much-to");
}

TEST(ArgsTest, AStringBufferOfNoKnownSizeStopsTheParser) {
  int seen = 0;
  char name[8] = "";
  // The row gives no fifth field, so its buffer size is zero.
  ARGPSTRUCT table[] = {{"-name", &seen, name, kArgString}, {}};
  std::string option = "-name", value = "short";
  char* argv[] = {option.data(), value.data()};
  EXPECT_DEATH(ParseArguments(2, argv, table), "-name");
}

TEST(ArgsTest, ANestedTableTakesItsValueOnce) {
  // "-fs" is the nested option's value, not an option of its own.
  const Parsed p = Parse({"-depth", "-fs", "-xscale", "2"});
  EXPECT_EQ(p.o.nested_seen, 1);
  EXPECT_EQ(p.o.fullscreen_seen, 0);
  EXPECT_EQ(p.o.scale, 2);
  EXPECT_EQ(p.result, 4);
}

}  // namespace
