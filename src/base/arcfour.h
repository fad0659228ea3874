// ArcFour: the RC4 keystream, used as a seeded pseudo-random source, never for secrecy.
//
// The same key always gives the same stream, and an instance is a plain value: a copy continues
// from the same position with the same bytes.
#ifndef BASE_ARCFOUR_H_
#define BASE_ARCFOUR_H_

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class ArcFour {
 public:
  // Runs the RC4 key schedule over the key's bytes; of a key longer than 256 bytes only the first
  // 256 count. An empty key acts as the one-byte key 0.
  explicit ArcFour(const std::string& key);
  explicit ArcFour(const std::vector<uint8_t>& key);

  // The next byte of the keystream.
  uint8_t Byte();
  // Draws n bytes and drops them; n of 0 or less draws nothing.
  void Discard(int n);

 private:
  uint8_t ii_ = 0;
  uint8_t jj_ = 0;
  std::array<uint8_t, 256> ss_;
};

// Four bytes of the stream, the first most significant.
uint32_t RandomUint32(ArcFour* rc);

// RandomUint32 divided by 2^32 - 1: from 0.0 to 1.0, both ends included. Uses four bytes.
double RandomFraction(ArcFour* rc);

#endif  // BASE_ARCFOUR_H_
