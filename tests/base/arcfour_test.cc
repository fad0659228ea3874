/*
 * Checks ArcFour's byte stream against known keystreams and, where no bytes are given, by
 * comparing two generators that should agree or differ. Draw advances the generator it is handed,
 * so each comparison starts from fresh or equally advanced objects.
 */
#include "base/arcfour.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<uint8_t> Draw(ArcFour* rc, size_t count) {
  std::vector<uint8_t> bytes(count);
  for (uint8_t& b : bytes) b = rc->Byte();
  return bytes;
}

struct KeystreamCase {
  std::string key;
  std::vector<uint8_t> stream;
};

TEST(ArcFourTest, PublishedKeystreams) {
  const KeystreamCase kCases[] = {
      {"Key", {0xEB, 0x9F, 0x77, 0x81, 0xB7, 0x34, 0xCA, 0x72}},
      {"Wiki", {0x60, 0x44, 0xDB, 0x6D, 0x41, 0xB7}},
      {"Secret", {0x04, 0xD4, 0x6B, 0x05, 0x3C, 0xA8, 0x7B, 0x59}},
      {"\x01\x02\x03\x04\x05", {0xB2, 0x39, 0x63, 0x05, 0xF0, 0x3D, 0xC0, 0x27}},
  };
  for (const KeystreamCase& c : kCases) {
    SCOPED_TRACE(c.key);
    ArcFour from_text(c.key);
    EXPECT_EQ(Draw(&from_text, c.stream.size()), c.stream);
    ArcFour from_bytes(std::vector<uint8_t>(c.key.begin(), c.key.end()));
    EXPECT_EQ(Draw(&from_bytes, c.stream.size()), c.stream);
  }
}

TEST(ArcFourTest, KeysOfOddLengths) {
  // An empty key is the key of one zero byte; a key over 256 bytes counts only its first 256.
  const std::string zero(1, '\0');
  std::string long_key(300, 'x');
  for (size_t i = 0; i < long_key.size(); ++i) long_key[i] = static_cast<char>(i * 7);
  const struct {
    std::string key, same_as;
  } kCases[] = {
      {"", zero},
      {long_key, long_key.substr(0, 256)},
  };
  for (const auto& c : kCases) {
    ArcFour a(c.key), b(c.same_as);
    EXPECT_EQ(Draw(&a, 1000), Draw(&b, 1000)) << c.key.size();
  }
  ArcFour empty_vector(std::vector<uint8_t>{}), zero_text(zero);
  EXPECT_EQ(Draw(&empty_vector, 100), Draw(&zero_text, 100));
  // Keys differing only in their 256th byte, or in a trailing zero, differ.
  ArcFour a(long_key.substr(0, 256)), b(long_key.substr(0, 255) + "?");
  // At index 255 the long key holds 255 * 7 modulo 256 = 249, and the other key holds '?', which
  // is 63.
  EXPECT_NE(Draw(&a, 16), Draw(&b, 16));
  // Without the length 3 the string would end at its zero byte and both keys would be "ab".
  ArcFour c("ab"), d(std::string("ab\0", 3));
  EXPECT_NE(Draw(&c, 16), Draw(&d, 16));
}

TEST(ArcFourTest, CopiesContinueTheSameStream) {
  ArcFour rc("seed");
  Draw(&rc, 37);
  // After 37 draws the copy has to carry the generator's position, not just its key.
  ArcFour copy = rc;
  EXPECT_EQ(Draw(&rc, 500), Draw(&copy, 500));
}

TEST(ArcFourTest, DiscardSkipsThatManyBytes) {
  ArcFour reference("seed");
  // The furthest case compares bytes 513 to 520, so 600 are enough.
  const std::vector<uint8_t> stream = Draw(&reference, 600);
  for (const int n : {-5, 0, 1, 255, 256, 513}) {
    SCOPED_TRACE(n);
    ArcFour rc("seed");
    rc.Discard(n);
    // Clamped before the conversion, because -5 as a size_t would be huge; a negative count skips
    // nothing.
    const size_t skipped = n < 0 ? 0 : n;
    EXPECT_EQ(Draw(&rc, 8),
              std::vector<uint8_t>(stream.begin() + skipped, stream.begin() + skipped + 8));
  }
}

TEST(ArcFourTest, DrawsTakeFourBytesFirstMostSignificant) {
  // "Key" begins EB 9F 77 81 B7 34 CA 72.
  ArcFour rc("Key");
  // The first draw uses up EB 9F 77 81, so the fraction comes from B7 34 CA 72. Its divisor is
  // 2^32 - 1, over which FFFFFFFF is exactly 1.
  EXPECT_EQ(RandomUint32(&rc), 0xEB9F7781u);
  EXPECT_EQ(RandomFraction(&rc), 0xB734CA72u / 4294967295.0);
}

}  // namespace
