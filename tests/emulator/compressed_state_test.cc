/*
 * Pins down the packed form and its inverse from the outside. Each packed buffer starts with the
 * unpacked size in four little-endian bytes. Packing with a basis and unpacking with none exposes
 * the stored difference, while unpacking with the same basis must give the state back. Damaged
 * buffers must end the process with a message.
 */
#include "emulator/compressed_state.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<uint8>;
using compressed_state::Compress;
using compressed_state::Decompress;

// A state-like run of bytes: mostly repeating, with some noise.
Bytes MakeState(size_t n, uint8 seed) {
  Bytes state(n);
  // With seed 3, byte 0 is 0, byte 7 is 21 and the six between are 3; larger products wrap to
  // eight bits.
  for (size_t i = 0; i < n; i++) state[i] = static_cast<uint8>(i % 7 == 0 ? i * seed : seed);
  return state;
}

TEST(CompressedStateTest, RoundTripsBehindALittleEndianLength) {
  // 0x12345 reaches the third length byte: 45 23 01 00.
  for (size_t n : {0, 1, 300, 0x12345}) {
    const Bytes state = MakeState(n, 3);
    Bytes packed = {0xAA};  // replaced, not appended to
    Compress(state, nullptr, &packed);
    ASSERT_GE(packed.size(), 4u);
    EXPECT_EQ(packed[0], n & 0xFF);
    EXPECT_EQ(packed[1], (n >> 8) & 0xFF);
    EXPECT_EQ(packed[2], (n >> 16) & 0xFF);
    EXPECT_EQ(packed[3], 0);
    EXPECT_EQ(Decompress(packed, nullptr), state) << n;
  }
}

TEST(CompressedStateTest, ABasisIsSubtractedOverTheBytesBothHave) {
  const Bytes state = MakeState(2000, 5);
  Bytes packed;

  // Against itself the difference is all zeros and packs small.
  Compress(state, &state, &packed);
  EXPECT_EQ(Decompress(packed, nullptr), Bytes(state.size(), 0));
  EXPECT_LT(packed.size(), 40u);
  EXPECT_EQ(Decompress(packed, &state), state);

  const struct {
    const char* name;
    Bytes basis;
  } kBases[] = {
      {"shorter", Bytes(1000, 1)},
      {"longer", Bytes(3000, 200)},
      {"empty", {}},
  };
  for (const auto& c : kBases) {
    Compress(state, &c.basis, &packed);
    const Bytes difference = Decompress(packed, nullptr);
    ASSERT_EQ(difference.size(), state.size()) << c.name;
    for (size_t i = 0; i < state.size(); i++) {
      // The difference wraps modulo 256: state byte 5 less basis byte 200 is 61. Past a shorter
      // basis the state byte stands unchanged.
      const uint8 expected =
          i < c.basis.size() ? static_cast<uint8>(state[i] - c.basis[i]) : state[i];
      ASSERT_EQ(difference[i], expected) << c.name << " byte " << i;
    }
    EXPECT_EQ(Decompress(packed, &c.basis), state) << c.name;
  }
}

TEST(CompressedStateDeathTest, BadBytesAreADecompressionError) {
  Bytes good;
  Compress(MakeState(500, 9), nullptr, &good);
  // The good bytes with one byte replaced.
  const auto changed = [&good](size_t i, uint8 value) {
    Bytes bytes = good;
    bytes.at(i) = value;
    return bytes;
  };
  Bytes cut = good;
  cut.resize(cut.size() / 2);

  // The good length, 500, is stored as F4 01 00 00, so clearing byte 1 claims only 244 bytes.
  const struct {
    const char* name;
    Bytes bytes;
    const char* message;
  } kCases[] = {
      {"empty", {}, "Unknown decompression error"},
      {"shorter than the length", {1, 0, 0}, "Unknown decompression error"},
      {"absurd length", changed(3, 0x7F),  // 2 GiB from a few dozen bytes
       "Unknown decompression error"},
      {"more data than the length says", changed(1, 0), "Not enough room in output"},
      {"garbled checksum", changed(good.size() - 1, good.back() ^ 0x55),
       "Unknown decompression error"},
      {"cut short", cut, "Unknown decompression error"},
  };
  for (const auto& c : kCases) {
    // The call runs in a child process, so the loop outlives each death.
    EXPECT_DEATH(Decompress(c.bytes, nullptr), c.message) << c.name;
  }
}

}  // namespace
