// The MD5 message digest (RFC 1321), which keys cartridge images by their ROM data.
// Usage: md5_starts, any number of md5_update calls, md5_finish.
#ifndef VEKU_UTILS_MD5_H_
#define VEKU_UTILS_MD5_H_

#include <array>

#include "veku/types.h"

struct md5_context {
  uint32 total[2];   // message length in bits: low word, then high word
  uint32 state[4];   // chaining words A, B, C, D
  uint8 buffer[64];  // bytes of the incomplete block
};

// A digest: the four chaining words, each little-endian.
using ValueArray = std::array<uint8, 16>;

void md5_starts(md5_context* ctx);
void md5_update(md5_context* ctx, const uint8* input, uint32 length);
// The block transform over one 64-byte block.
void md5_process(md5_context* ctx, const uint8 data[64]);
void md5_finish(md5_context* ctx, uint8 digest[16]);

// 32 lower-case hexadecimal characters in a static buffer that the next call overwrites.
char* md5_asciistr(const ValueArray& digest);

#endif  // VEKU_UTILS_MD5_H_
