/*
 * Shuffles the 256 byte values under a key, then draws bytes by walking that table and shuffling
 * it further; the two random helpers take four such bytes per call.
 */
#include "base/arcfour.h"

#include <numeric>
#include <span>
#include <utility>

namespace {

using Permutation = std::array<uint8_t, 256>;

// The RC4 key schedule: the identity permutation stirred by the key repeated to 256 bytes.
Permutation Initialize(std::span<const uint8_t> key) {
  static constexpr uint8_t kEmptyKey[] = {0};
  // The key must have at least one byte here, since the loop below takes k modulo its size.
  if (key.empty()) key = kEmptyKey;  // seeds arrive from outside, and may be empty
  Permutation s;
  std::iota(s.begin(), s.end(), 0);
  uint8_t j = 0;
  for (size_t k = 0; k < s.size(); ++k) {
    j = static_cast<uint8_t>(j + s[k] + key[k % key.size()]);
    std::swap(s[k], s[j]);
  }
  return s;
}

std::span<const uint8_t> BytesOf(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

}  // namespace

ArcFour::ArcFour(const std::string& key) : ss_(Initialize(BytesOf(key))) {}

ArcFour::ArcFour(const std::vector<uint8_t>& key) : ss_(Initialize(key)) {}

uint8_t ArcFour::Byte() {
  // Both indices are uint8_t and wrap from 255 to 0, so they stay inside the table; swapping
  // entries keeps it a permutation.
  ++ii_;
  const uint8_t a = ss_[ii_];
  jj_ += a;
  const uint8_t b = ss_[jj_];
  ss_[ii_] = b;
  ss_[jj_] = a;
  return ss_[static_cast<uint8_t>(a + b)];
}

void ArcFour::Discard(int n) {
  for (int i = 0; i < n; ++i) Byte();
}

uint32_t RandomUint32(ArcFour* rc) {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value = (value << 8) | rc->Byte();
  return value;
}

double RandomFraction(ArcFour* rc) { return RandomUint32(rc) / 4294967295.0; }
