/*
 * Packs bits into a byte vector that grows ahead of need, and reads them back from a string at a
 * position the caller keeps.
 */
#include "base/bit_buffer.h"

#include <string>

void bitbuffer::writebits(int n, unsigned int value) {
  for (int i = n - 1; i >= 0; i--) {
    if (storage_.size() < static_cast<size_t>(ceil(bits_ + 1))) {
      storage_.resize(2 * storage_.size() + 2);  // zero-filled
    }
    if ((value >> i) & 1) storage_[bits_ / 8] |= 0x80 >> (bits_ % 8);
    bits_++;
  }
}

std::string bitbuffer::getstring() const {
  // Growth overshoots, so the tail is cut: after 17 bits storage_ holds 6 bytes and 3 are
  // returned.
  return std::string(storage_.begin(), storage_.begin() + ceil(bits_));
}

int bitbuffer::ceil(int bits) { return (bits + 7) / 8; }

bool bitbuffer::nbits(std::string s, int n, int& pos, unsigned int& result) {
  result = 0;
  for (int i = 0; i < n; i++) {
    result <<= 1;
    if (pos < 0 || static_cast<size_t>(pos / 8) >= s.size()) return false;
    result |= (static_cast<unsigned char>(s[pos / 8]) >> (7 - pos % 8)) & 1;
    pos++;
  }
  return true;
}
