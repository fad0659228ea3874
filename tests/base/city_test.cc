#include "base/city.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// Every member of the family over one byte string, so that a property can be asked of all.
struct Hashes {
  uint32_t h32;
  uint64_t h64;
  uint64_t seeded;
  uint64_t seeds;
  std::pair<uint64_t, uint64_t> h128;
  std::pair<uint64_t, uint64_t> seeded128;

  bool operator==(const Hashes&) const = default;
};

Hashes HashAll(const char* s, size_t len, uint64_t seed = 1) {
  return {CityHash32(s, len),
          CityHash64(s, len),
          CityHash64WithSeed(s, len, seed),
          CityHash64WithSeeds(s, len, seed, seed + 1),
          CityHash128(s, len),
          CityHash128WithSeed(s, len, {seed, seed + 1})};
}

// A fixed byte pattern with no zero runs, so that a dropped byte would change the words read.
std::string Pattern(size_t len) {
  std::string bytes(len, '\0');
  uint32_t x = 12345;
  for (char& c : bytes) {
    x = x * 1103515245 + 12345;
    c = static_cast<char>(x >> 23);
  }
  return bytes;
}

// Each length class of each member, and past two 128-byte rounds with every tail length.
constexpr size_t kMaxLength = 300;

TEST(CityHashTest, PublishedValues) {
  EXPECT_EQ(CityHash32("abc", 3), 795041479u);
  EXPECT_EQ(CityHash64("abc", 3), 2640714258260161385u);
  EXPECT_EQ(CityHash64("sentences", 9), 0xCB7939E391E7901Eu);
}

// Reads only the given bytes: each string sits at the very end of an allocation of its own size,
// where the address sanitizer catches a read past the end (or before the start), and the results
// do not depend on where the string sits.
TEST(CityHashTest, ReadsOnlyTheGivenBytesWhereverTheyLie) {
  const std::string bytes = Pattern(kMaxLength);
  for (size_t len = 0; len <= kMaxLength; ++len) {
    SCOPED_TRACE(len);
    const std::vector<char> exact(bytes.begin(), bytes.begin() + len);
    std::vector<char> shifted(len + 1);
    std::memcpy(shifted.data() + 1, bytes.data(), len);
    EXPECT_EQ(HashAll(exact.data(), len), HashAll(shifted.data() + 1, len));
  }
}

TEST(CityHashTest, EveryByteMatters) {
  const std::string bytes = Pattern(kMaxLength);
  for (size_t len = 1; len <= kMaxLength; ++len) {
    const Hashes original = HashAll(bytes.data(), len);
    for (size_t i = 0; i < len; ++i) {
      for (const char bit : {'\x01', '\x80'}) {
        std::string changed = bytes.substr(0, len);
        changed[i] ^= bit;
        const Hashes h = HashAll(changed.data(), len);
        ASSERT_NE(h.h32, original.h32) << "length " << len << " byte " << i;
        ASSERT_NE(h.h64, original.h64) << "length " << len << " byte " << i;
        ASSERT_NE(h.seeded, original.seeded) << "length " << len << " byte " << i;
        ASSERT_NE(h.seeds, original.seeds) << "length " << len << " byte " << i;
        ASSERT_NE(h.h128, original.h128) << "length " << len << " byte " << i;
        ASSERT_NE(h.seeded128, original.seeded128) << "length " << len << " byte " << i;
      }
    }
  }
}

TEST(CityHashTest, LengthMatters) {
  // The prefixes of one buffer, zero bytes included, all hash differently.
  for (const std::string& bytes : {Pattern(kMaxLength), std::string(kMaxLength, '\0')}) {
    std::set<uint32_t> h32;
    std::set<uint64_t> h64, seeded;
    std::set<std::pair<uint64_t, uint64_t>> h128;
    for (size_t len = 0; len <= kMaxLength; ++len) {
      const Hashes h = HashAll(bytes.data(), len);
      h32.insert(h.h32);
      h64.insert(h.h64);
      seeded.insert(h.seeded);
      h128.insert(h.h128);
    }
    EXPECT_EQ(h32.size(), kMaxLength + 1);
    EXPECT_EQ(h64.size(), kMaxLength + 1);
    EXPECT_EQ(seeded.size(), kMaxLength + 1);
    EXPECT_EQ(h128.size(), kMaxLength + 1);
  }
}

TEST(CityHashTest, EverySeedMatters) {
  const std::string bytes = Pattern(kMaxLength);
  for (size_t len = 0; len <= kMaxLength; ++len) {
    SCOPED_TRACE(len);
    const char* s = bytes.data();
    EXPECT_NE(CityHash64WithSeed(s, len, 0), CityHash64WithSeed(s, len, 1));
    EXPECT_NE(CityHash64WithSeeds(s, len, 0, 5), CityHash64WithSeeds(s, len, 1, 5));
    EXPECT_NE(CityHash64WithSeeds(s, len, 5, 0), CityHash64WithSeeds(s, len, 5, 1));
    EXPECT_NE(CityHash128WithSeed(s, len, {0, 5}), CityHash128WithSeed(s, len, {1, 5}));
    EXPECT_NE(CityHash128WithSeed(s, len, {5, 0}), CityHash128WithSeed(s, len, {5, 1}));
  }
}

}  // namespace
