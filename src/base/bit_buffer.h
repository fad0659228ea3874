// Writes and reads bit strings, most significant bit first within each byte: bit k of the
// string is bit 7 - k % 8 of byte k / 8.
#ifndef BASE_BIT_BUFFER_H_
#define BASE_BIT_BUFFER_H_

#include <cstdint>
#include <string>
#include <vector>

class bitbuffer {
 public:
  // Appends the low `n` bits (0 to 32) of `value`, its most significant first.
  void writebits(int n, unsigned int value);
  // The bytes written so far; the unwritten bits of the last byte are 0.
  std::string getstring() const;

  // The number of bytes that hold `bits` bits.
  static int ceil(int bits);
  // Reads `n` bits of `s` from bit `pos` on into `result`, most significant first, and moves
  // `pos` past them. False when the text runs out first; `result` then holds the bits read so
  // far shifted up by one.
  static bool nbits(std::string s, int n, int& pos, unsigned int& result);

 private:
  std::vector<uint8_t> storage_;  // grows to twice its size plus 2 when full
  int bits_ = 0;                  // written so far
};

#endif  // BASE_BIT_BUFFER_H_
