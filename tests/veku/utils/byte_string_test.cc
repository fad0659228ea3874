#include "veku/utils/byte_string.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8>;

TEST(ByteStringTest, DeclaredLengths) {
  struct Case {
    const char* text;
    int hex, base64;
  };
  const Case kCases[] = {
      {"0x1234", 2, -1},       {"0X12", 1, -1},        {"0x", -1, -1},
      {"1234", -1, -1},        {"base64:YWJj", -1, 3}, {"base64:YWI=", -1, 2},
      {"base64:YQ==", -1, 1},  {"base64:YWJ", -1, -1}, {"base64:", -1, 0},
      {"BASE64:YWJj", -1, -1},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(HexStringToBytesLength(c.text), c.hex) << c.text;
    EXPECT_EQ(Base64StringToBytesLength(c.text), c.base64) << c.text;
  }
}

TEST(ByteStringTest, StringToBytes) {
  struct Case {
    const char* text;
    int len;
    bool ok;
    Bytes written;  // the first len bytes of the output, which starts filled with 0xEE
  };
  const Case kCases[] = {
      {"0x1234", 2, true, {0x12, 0x34}},
      {"0x1234", 4, true, {0x12, 0x34, 0xEE, 0xEE}},
      {"0xabCD", 2, true, {0xAB, 0xCD}},
      {"0x123", 2, true, {0x12, 0xEE}},
      {"base64:YWJj", 3, true, {'a', 'b', 'c'}},
      {"base64:YQ==", 1, true, {'a'}},
      {"base64:YWJjYQ==", 2, true, {'a', 'b'}},
      {"base64:YWJjYQ==", 6, true, {'a', 'b', 'c', 'a', 0xEE, 0xEE}},
      {"base64:", 2, true, {0xEE, 0xEE}},
      {"base64:Y", 1, false, {0xEE}},
      {"base64:YW*j", 3, false, {0xEE, 0xEE, 0xEE}},
      {"base64:YWJj\xC3\xA9xx", 6, false, {'a', 'b', 'c', 0xEE, 0xEE, 0xEE}},
      {"300", 1, true, {0x2C}},
      {"300", 2, true, {0x2C, 0x01}},
      {"-1", 4, true, {0xFF, 0xFF, 0xFF, 0xFF}},
      {"4294967295", 4, true, {0xFF, 0xFF, 0xFF, 0xFF}},
      {"99999999999999999999999", 2, true, {0xFF, 0xFF}},
      {"  17xyz", 1, true, {17}},
      {"300", 3, false, {0xEE, 0xEE, 0xEE}},
  };
  for (const Case& c : kCases) {
    Bytes out(c.len, 0xEE);
    EXPECT_EQ(StringToBytes(c.text, out.data(), c.len), c.ok) << c.text;
    EXPECT_EQ(out, c.written) << c.text;
  }
}

TEST(ByteStringTest, BytesToString) {
  struct Case {
    Bytes bytes;
    const char* text;
  };
  const Case kCases[] = {
      {{0xFF}, "255"},
      {{0x34, 0x12}, "4660"},
      {{0xFF, 0xFF, 0xFF, 0xFF}, "-1"},
      {{0x00, 0x00, 0x00, 0x80}, "-2147483648"},
      {{}, "base64:"},
      {{'a', 'b', 'c'}, "base64:YWJj"},
      {{'a', 'b', 'c', 'd', 'e'}, "base64:YWJjZGU="},
      {{0xFB, 0xFF, 0xBF, 0x00, 0x10, 0x83, 0xF0}, "base64:+/+/ABCD8A=="},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(BytesToString(c.bytes.data(), static_cast<int>(c.bytes.size())), c.text);
  }
}

TEST(ByteStringTest, RoundTrips) {
  for (int len : {1, 2, 3, 4, 5, 6, 7, 16, 33}) {
    Bytes data(len);
    for (int i = 0; i < len; ++i) data[i] = static_cast<uint8>(0x80 + 37 * i);
    const std::string text = BytesToString(data.data(), len);
    Bytes back(len, 0);
    ASSERT_TRUE(StringToBytes(text, back.data(), len)) << text;
    EXPECT_EQ(back, data) << text;
    if (len != 1 && len != 2 && len != 4) {
      EXPECT_EQ(Base64StringToBytesLength(text), len);
    }
  }
}

}  // namespace
