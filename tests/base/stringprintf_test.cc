#include "base/stringprintf.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(StringPrintfTest, FormatsAsPrintfDoes) {
  EXPECT_EQ(StringPrintf("%d %s %.2f %5lld|%-3c|%08lx", -7, "x", 2.345, 12LL, 'q', 0xbeefUL),
            "-7 x 2.35    12|q  |0000beef");
  EXPECT_EQ(StringPrintf("%s", ""), "");
  // The count, not the terminating NUL, says how much was written.
  EXPECT_EQ(StringPrintf("a%cb", '\0'), std::string("a\0b", 3));
}

TEST(StringPrintfTest, TextsOfAnyLengthComeOutWhole) {
  // 1023 bytes fit the first buffer with their NUL; 1024 and up take the second path.
  for (const size_t length : {1u, 1023u, 1024u, 1025u, 4096u, 5u << 20}) {
    SCOPED_TRACE(length);
    const std::string long_text(length, 'x');
    EXPECT_EQ(StringPrintf("%s", long_text.c_str()), long_text);
    std::string dst = "head:";
    StringAppendF(&dst, "%s|%d", long_text.c_str(), 42);
    EXPECT_EQ(dst, "head:" + long_text + "|42");
  }
}

TEST(StringPrintfTest, SetReplacesAndAppendKeeps) {
  std::string dst = "old text";
  EXPECT_EQ(&SStringPrintf(&dst, "%d", 5), &dst);
  EXPECT_EQ(dst, "5");
  StringAppendF(&dst, "+%s", "6");
  EXPECT_EQ(dst, "5+6");
}

TEST(StringPrintfTest, AnEncodingErrorAppendsNothing) {
  // No character above 127 has an encoding in the "C" locale that the tests run in.
  const wchar_t unencodable[] = {0x100, 0};
  const std::string long_prefix(2000, 'p');
  for (const std::string& prefix : {std::string("p"), long_prefix}) {
    std::string dst = "keep";
    StringAppendF(&dst, "%s%ls", prefix.c_str(), unencodable);
    EXPECT_EQ(dst, "keep");
  }
  EXPECT_EQ(StringPrintf("%ls", unencodable), "");
}

}  // namespace
