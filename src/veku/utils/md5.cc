// MD5 after RFC 1321: 64-byte blocks, four rounds of sixteen steps, little-endian words.
#include "veku/utils/md5.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

namespace {

// floor(|sin(i + 1)| * 2^32), one constant per step.
constexpr std::array<uint32, 64> kSine = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

// Left-rotation amounts: four per round, repeated over the round's sixteen steps.
constexpr std::array<std::array<int, 4>, 4> kShift = {{
    {7, 12, 17, 22},
    {5, 9, 14, 20},
    {4, 11, 16, 23},
    {6, 10, 15, 21},
}};

// n must be 1 to 31, since a shift by 32 is undefined; kShift holds 4 to 23.
constexpr uint32 RotateLeft(uint32 x, int n) { return (x << n) | (x >> (32 - n)); }

// Each byte is widened before its shift, so the top one cannot run into the sign bit of an int.
uint32 LoadLe32(const uint8* p) {
  return uint32{p[0]} | uint32{p[1]} << 8 | uint32{p[2]} << 16 | uint32{p[3]} << 24;
}

void StoreLe32(uint8* p, uint32 v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8>(v >> (8 * i));
}

uint64 BitCount(const md5_context& ctx) { return uint64{ctx.total[1]} << 32 | ctx.total[0]; }

}  // namespace

// The buffer needs no clearing, because a zero total marks none of its bytes as used. Call this
// before every new message; md5_finish does not reset the context.
void md5_starts(md5_context* ctx) {
  ctx->total[0] = 0;
  ctx->total[1] = 0;
  ctx->state[0] = 0x67452301;
  ctx->state[1] = 0xefcdab89;
  ctx->state[2] = 0x98badcfe;
  ctx->state[3] = 0x10325476;
}

void md5_process(md5_context* ctx, const uint8 data[64]) {
  std::array<uint32, 16> m;
  for (size_t i = 0; i < m.size(); ++i) m[i] = LoadLe32(data + 4 * i);

  uint32 a = ctx->state[0], b = ctx->state[1], c = ctx->state[2], d = ctx->state[3];
  for (int step = 0; step < 64; ++step) {
    const int round = step / 16;
    uint32 f;
    int word;
    switch (round) {
      case 0:
        f = (b & c) | (~b & d);
        word = step;
        break;
      case 1:
        f = (d & b) | (~d & c);
        // Each round visits all sixteen words once in its own order: steps 16, 17 and 18 take
        // words 1, 6 and 11.
        word = (5 * step + 1) % 16;
        break;
      case 2:
        f = b ^ c ^ d;
        word = (3 * step + 5) % 16;
        break;
      default:
        f = c ^ (b | ~d);
        word = (7 * step) % 16;
        break;
    }
    // Must be computed before the four words move along, since it uses the old a. Unsigned
    // overflow gives the addition modulo 2^32 that the algorithm requires.
    const uint32 sum = a + f + kSine[step] + m[word];
    a = d;
    d = c;
    c = b;
    b += RotateLeft(sum, kShift[round][step % 4]);
  }
  // The block's result is added to the former state, not stored over it, which chains each block
  // to those before.
  ctx->state[0] += a;
  ctx->state[1] += b;
  ctx->state[2] += c;
  ctx->state[3] += d;
}

void md5_update(md5_context* ctx, const uint8* input, uint32 length) {
  if (length == 0) return;
  // The total is in bits, so this gives the bytes waiting in the buffer: after 70 bytes it is 560,
  // and 560 / 8 modulo 64 is 6. It has to be read before the total is raised.
  size_t buffered = (ctx->total[0] >> 3) & 0x3F;
  const uint64 bits = BitCount(*ctx) + uint64{length} * 8;
  ctx->total[0] = static_cast<uint32>(bits);
  ctx->total[1] = static_cast<uint32>(bits >> 32);

  size_t left = length;
  if (buffered != 0) {
    const size_t take = std::min(left, sizeof ctx->buffer - buffered);
    std::memcpy(ctx->buffer + buffered, input, take);
    input += take;
    left -= take;
    buffered += take;
    // Still incomplete, so all the input has been stored and the block waits for the next call.
    if (buffered < sizeof ctx->buffer) return;
    md5_process(ctx, ctx->buffer);
  }
  // Whole blocks are hashed straight from the input. The buffer is free by now, so the tail can go
  // to its start.
  for (; left >= 64; left -= 64, input += 64) md5_process(ctx, input);
  if (left != 0) std::memcpy(ctx->buffer, input, left);
}

void md5_finish(md5_context* ctx, uint8 digest[16]) {
  // Taken before padding, because the md5_update calls below also raise the total.
  const uint64 bits = BitCount(*ctx);
  std::array<uint8, 8> length;
  for (int i = 0; i < 8; ++i) length[i] = static_cast<uint8>(bits >> (8 * i));

  // 0x80, then zeros up to 56 bytes modulo 64, then the length before padding.
  const uint32 buffered = (ctx->total[0] >> 3) & 0x3F;
  // With 3 bytes waiting the pad is 53; with 60 it is 60, running into a second block. The range
  // is 1 to 64, so the 0x80 always goes out and the array suffices.
  const uint32 pad = buffered < 56 ? 56 - buffered : 120 - buffered;
  std::array<uint8, 64> padding{};
  padding[0] = 0x80;
  md5_update(ctx, padding.data(), pad);
  // These eight bytes complete the last block, so md5_update processes it and the state is final.
  md5_update(ctx, length.data(), length.size());

  for (int i = 0; i < 4; ++i) StoreLe32(digest + 4 * i, ctx->state[i]);
}

char* md5_asciistr(const ValueArray& digest) {
  static char text[33];
  constexpr char kHex[] = "0123456789abcdef";
  for (size_t i = 0; i < digest.size(); ++i) {
    text[2 * i] = kHex[digest[i] >> 4];
    text[2 * i + 1] = kHex[digest[i] & 0xF];
  }
  text[32] = '\0';
  return text;
}
