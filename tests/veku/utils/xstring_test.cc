#include "veku/utils/xstring.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "veku/utils/emufile.h"
#include "veku/utils/wide_string.h"

namespace {

TEST(XstringTest, InPlaceEdits) {
  struct Case {
    const char* name;
    int (*edit)(char*);
    const char* before;
    const char* after;
    int result;
  };
  const Case kCases[] = {
      {"ucase", str_ucase, "abC\xE9z", "ABC\xE9Z", 3},
      {"lcase", str_lcase, "AbC\xC9Z", "abc\xC9z", 3},
      {"rtrim spaces", [](char* s) { return str_rtrim(s, STRIP_SP); }, "ab  ", "ab", 2},
      {"rtrim keeps tabs", [](char* s) { return str_rtrim(s, STRIP_SP); }, "ab \t", "ab \t", 0},
      {"rtrim all", [](char* s) { return str_rtrim(s, STRIP_SP | STRIP_TAB); }, " \t", "", 2},
      {"ltrim", [](char* s) { return str_ltrim(s, STRIP_SP); }, "  ab", "ab", 2},
      {"ltrim all", [](char* s) { return str_ltrim(s, 0xF); }, "\r\n \t", "", 4},
      {"strip", [](char* s) { return str_strip(s, STRIP_CR | STRIP_LF); }, "a\r\nb\n", "ab", 2},
      {"strip nothing selected", [](char* s) { return str_strip(s, 0x10); }, "a b", "a b", -1},
      {"strip empty", [](char* s) { return str_strip(s, STRIP_SP); }, "", "", -1},
      {"chr_replace", [](char* s) { return chr_replace(s, '|', '.'); }, "a|b|c", "a.b.c", 2},
      {"replace", [](char* s) { return str_replace(s, "ab", "x"); }, "abcabab", "xcxx", 4},
      {"replace scans the original", [](char* s) { return str_replace(s, "aa", "a"); }, "aaaa",
       "aa", 2},
      {"replace with nothing", [](char* s) { return str_replace(s, "b", ""); }, "abba", "aa", 2},
      {"replace growing refused", [](char* s) { return str_replace(s, "a", "xyz"); }, "ab", "ab",
       -1},
      {"replace in empty", [](char* s) { return str_replace(s, "a", ""); }, "", "", -1},
      {"replace empty find", [](char* s) { return str_replace(s, "", "x"); }, "ab", "ab", -1},
  };
  for (const Case& c : kCases) {
    std::string buffer = c.before;
    EXPECT_EQ(c.edit(buffer.data()), c.result) << c.name;
    EXPECT_STREQ(buffer.c_str(), c.after) << c.name;
  }
}

TEST(XstringTest, SplitPath) {
  struct Case {
    const char* path;
    const char *drive, *dir, *name, *ext;
  };
  const Case kCases[] = {
      {"C:/dir/name.tar.gz", "C:", "/dir/", "name.tar", ".gz"},
      {"roms/game", "", "roms/", "game", ""},
      {"game.nes", "", "", "game", ".nes"},
      {"a\\b.c/d", "", "a\\b.c/", "d", ""},
      {"dir\\.nes", "", "dir\\", "", ".nes"},
      {"x:y.z:w", "x:", "", "y", ".z:w"},
      {"", "", "", "", ""},
      {"C", "", "", "C", ""},
  };
  for (const Case& c : kCases) {
    std::string drive = "?", dir = "?", name = "?", ext = "?";
    splitpath(c.path, &drive, &dir, &name, &ext);
    EXPECT_EQ(drive, c.drive) << c.path;
    EXPECT_EQ(dir, c.dir) << c.path;
    EXPECT_EQ(name, c.name) << c.path;
    EXPECT_EQ(ext, c.ext) << c.path;
  }
  std::string name;
  splitpath("roms/game.nes", nullptr, nullptr, &name, nullptr);
  EXPECT_EQ(name, "game");
}

TEST(XstringTest, NamesAndExtensions) {
  EXPECT_EQ(getExtension("Game.NES"), "nes");
  EXPECT_EQ(getExtension("archive.tar.GZ"), "gz");
  EXPECT_EQ(getExtension("noext"), "");
  EXPECT_EQ(getExtension(std::string(5000, 'x').append(".Unif").c_str()), "unif");
  EXPECT_EQ(StripExtension("a.b.c"), "a.b");
  EXPECT_EQ(StripExtension("abc"), "abc");
  EXPECT_EQ(StripPath("c:\\roms\\game.nes"), "game.nes");
  EXPECT_EQ(StripPath("roms/game.nes"), "roms/game.nes");
}

TEST(XstringTest, ReplaceAndTokenize) {
  EXPECT_EQ(mass_replace("a|b||c", "|", "."), "a.b..c");
  EXPECT_EQ(mass_replace("abb", "ab", "a"), "a");      // the search resumes at the replacement
  EXPECT_EQ(mass_replace("aXa", "a", "aa"), "aaXaa");  // find inside with still ends
  EXPECT_EQ(mass_replace("abc", "", "x"), "abc");
  EXPECT_EQ(tokenize_str(",a,,b,", ","), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(tokenize_str("k=v, x=y", ", "), (std::vector<std::string>{"k=v", "x=y"}));
  EXPECT_TRUE(tokenize_str(",,,", ",").empty());
  EXPECT_TRUE(tokenize_str("", ",").empty());
}

TEST(XstringTest, FixedWidthNumbers) {
  EXPECT_STREQ(U8ToDecStr(7), "007");
  EXPECT_STREQ(U16ToDecStr(65535), "65535");
  EXPECT_STREQ(U32ToDecStr(4294967295u), "4294967295");
  EXPECT_STREQ(U16ToHexStr(0xBEEF), "BEEF");
  const char* shared = U8ToHexStr(0x0A);
  EXPECT_STREQ(shared, "0A");
  U8ToDecStr(1);
  EXPECT_STREQ(shared, "001");  // one buffer for all

  char buf[11];
  EXPECT_STREQ(U32ToDecStr(buf, 12345), "0000012345");
  EXPECT_STREQ(U32ToDecStr(buf, 12345, 3), "345");
  EXPECT_STREQ(U32ToDecStr(buf, 12345, 0), "5");
  EXPECT_STREQ(U32ToDecStr(buf, 12345, 99), "0000012345");
  EXPECT_EQ(stditoa(-42), "-42");
}

TEST(XstringTest, FastStrToU16) {
  struct Case {
    const char* text;
    uint16 value;
    bool valid;  // starting from the opposite of what a NUL leaves alone
    bool touched;
  };
  const Case kCases[] = {
      {"C0de", 0xC0DE, true, true}, {"12345", 0x1234, true, true}, {"1F", 0x1F, false, false},
      {"", 0, false, false},        {"1G", 0xFFFF, false, true},
  };
  for (const Case& c : kCases) {
    std::string text = c.text;
    bool valid = !c.valid;
    EXPECT_EQ(FastStrToU16(text.data(), valid), c.value) << c.text;
    EXPECT_EQ(valid, c.touched ? c.valid : !c.valid) << c.text;
  }
}

TEST(XstringTest, NullTerminatedTextEndsAtZeroOrStreamEnd) {
  EMUFILE_MEMORY stream("ab\0cd", 5);
  EXPECT_EQ(readNullTerminatedAscii(&stream), "ab");
  EXPECT_EQ(readNullTerminatedAscii(&stream), "cd");
  EXPECT_EQ(readNullTerminatedAscii(&stream), "");
}

TEST(WideStringTest, DecodesOneSequenceAtATime) {
  struct Case {
    std::string bytes;
    uint32 value;
    uint64 advance;
  };
  const Case kCases[] = {
      {"A", 'A', 1},
      {"\xC3\xA9", 0xE9, 2},
      {"\xE2\x82\xAC", 0x20AC, 3},
      {"\xF0\x9F\x98\x80", 0x1F600, 4},
      {"\xC0\x80", '?', 1},      // overlong
      {"\xE0\x80\xAF", '?', 1},  // overlong
      {"\x80", '?', 1},          // continuation byte first
      {"\xE2\x82", '?', 1},      // cut short
      {"\xE2\x28\xAC", '?', 1},  // bad continuation
  };
  for (const Case& c : kCases) {
    uint64 pos = 0;
    EXPECT_EQ(UtfConverter::DecData(c.bytes, pos), c.value) << c.bytes;
    EXPECT_EQ(pos, c.advance) << c.bytes;
  }
}

TEST(WideStringTest, ConvertsBothWays) {
  EXPECT_EQ(mbstowcs("a\xE2\x82\xAC\xC3"), (std::u16string{u'a', 0x20AC, u'?'}));
  // Beyond 16 bits only the low half is kept.
  EXPECT_EQ(mbstowcs("\xF0\x9F\x98\x80"), (std::u16string{0xF600}));
  EXPECT_EQ(wcstombs(u"a\u00E9\u20AC"), "a\xC3\xA9\xE2\x82\xAC");
  std::string four;
  UtfConverter::SeqValue(four, 0x1F600);
  EXPECT_EQ(four, "\xF0\x9F\x98\x80");
}

}  // namespace
