#include "base/city.h"

#include <bit>
#include <cstring>

namespace {

using Pair = std::pair<uint64_t, uint64_t>;

// Primes between 2^63 and 2^64.
constexpr uint64_t k0 = 0xc3a5c85c97cb3127;
constexpr uint64_t k1 = 0xb492b66fbe98f273;
constexpr uint64_t k2 = 0x9ae16a3b2f90404f;
// The multiplier that folds 128 bits into 64.
constexpr uint64_t kMul = 0x9ddfea08eb382d69;
// The 32-bit hash's multipliers, and the constant its combining step adds.
constexpr uint32_t c1 = 0xcc9e2d51;
constexpr uint32_t c2 = 0x1b873593;
constexpr uint32_t kMurAdd = 0xe6546b64;

// Unaligned little-endian loads.
uint64_t Fetch64(const char* p) {
  uint64_t value;
  std::memcpy(&value, p, sizeof(value));
  if constexpr (std::endian::native == std::endian::big) value = __builtin_bswap64(value);
  return value;
}

uint32_t Fetch32(const char* p) {
  uint32_t value;
  std::memcpy(&value, p, sizeof(value));
  if constexpr (std::endian::native == std::endian::big) value = __builtin_bswap32(value);
  return value;
}

uint32_t Swap32(uint32_t value) { return __builtin_bswap32(value); }
uint64_t Swap64(uint64_t value) { return __builtin_bswap64(value); }

// The 32-bit finaliser: every input bit reaches every output bit.
uint32_t fmix(uint32_t h) {
  h ^= h >> 16;
  h *= 0x85ebca6b;
  h ^= h >> 13;
  h *= 0xc2b2ae35;
  h ^= h >> 16;
  return h;
}

// Right rotations; a shift of 0 leaves the value as it is.
uint32_t Rotate32(uint32_t value, int shift) { return std::rotr(value, shift); }
uint64_t Rotate(uint64_t value, int shift) { return std::rotr(value, shift); }

// Scrambles a 32-bit word the way Mur does before combining it.
uint32_t Scramble32(uint32_t a) { return Rotate32(a * c1, 17) * c2; }

// Combines a 32-bit word into the running hash h.
uint32_t Mur(uint32_t a, uint32_t h) {
  h ^= Scramble32(a);
  h = Rotate32(h, 19);
  return h * 5 + kMurAdd;
}

uint64_t ShiftMix(uint64_t value) { return value ^ (value >> 47); }

// Folds two 64-bit words into one with the given multiplier.
uint64_t HashLen16(uint64_t u, uint64_t v, uint64_t mul) {
  uint64_t a = (u ^ v) * mul;
  a ^= a >> 47;
  uint64_t b = (v ^ a) * mul;
  b ^= b >> 47;
  return b * mul;
}

uint64_t HashLen16(uint64_t u, uint64_t v) { return HashLen16(u, v, kMul); }

uint64_t HashLen0to16(const char* s, size_t len) {
  if (len >= 8) {
    const uint64_t mul = k2 + len * 2;
    const uint64_t a = Fetch64(s) + k2;
    const uint64_t b = Fetch64(s + len - 8);
    const uint64_t c = Rotate(b, 37) * mul + a;
    const uint64_t d = (Rotate(a, 25) + b) * mul;
    return HashLen16(c, d, mul);
  }
  if (len >= 4) {
    const uint64_t mul = k2 + len * 2;
    const uint64_t a = Fetch32(s);
    return HashLen16(len + (a << 3), Fetch32(s + len - 4), mul);
  }
  if (len > 0) {
    const auto a = static_cast<uint8_t>(s[0]);
    const auto b = static_cast<uint8_t>(s[len >> 1]);
    const auto c = static_cast<uint8_t>(s[len - 1]);
    const uint32_t y = a + (static_cast<uint32_t>(b) << 8);
    const uint32_t z = static_cast<uint32_t>(len) + (static_cast<uint32_t>(c) << 2);
    return ShiftMix(y * k2 ^ z * k0) * k2;
  }
  return k2;
}

// A quick 16-byte hash of four words and two seeds.
Pair WeakHashLen32WithSeeds(uint64_t w, uint64_t x, uint64_t y, uint64_t z, uint64_t a,
                            uint64_t b) {
  a += w;
  b = Rotate(b + a + z, 21);
  const uint64_t c = a;
  a += x;
  a += y;
  b += Rotate(a, 44);
  return {a + z, b + c};
}

// The same over the 32 bytes at s.
Pair WeakHashLen32WithSeeds(const char* s, uint64_t a, uint64_t b) {
  return WeakHashLen32WithSeeds(Fetch64(s), Fetch64(s + 8), Fetch64(s + 16), Fetch64(s + 24), a, b);
}

// The 56 bytes of state that the long 64- and 128-bit hashes carry from chunk to chunk.
struct LongState {
  uint64_t x, y, z;
  Pair v, w;
};

// Mixes the 64 bytes at s into the state.
void MixChunk(LongState& st, const char* s) {
  st.x = Rotate(st.x + st.y + st.v.first + Fetch64(s + 8), 37) * k1;
  st.y = Rotate(st.y + st.v.second + Fetch64(s + 48), 42) * k1;
  st.x ^= st.w.second;
  st.y += st.v.first + Fetch64(s + 40);
  st.z = Rotate(st.z + st.w.first, 33) * k1;
  st.v = WeakHashLen32WithSeeds(s, st.v.second * k1, st.x + st.w.first);
  st.w = WeakHashLen32WithSeeds(s + 32, st.z + st.w.second, st.y + Fetch64(s + 16));
  std::swap(st.z, st.x);
}

}  // namespace

uint32_t CityHash32(const char* s, size_t len) {
  const auto len32 = static_cast<uint32_t>(len);
  if (len <= 4) {
    uint32_t b = 0;
    uint32_t c = 9;
    for (size_t i = 0; i < len; ++i) {
      // The bytes count as signed here.
      const auto v = static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(s[i])));
      b = b * c1 + v;
      c ^= b;
    }
    return fmix(Mur(b, Mur(len32, c)));
  }
  if (len <= 12) {
    const uint32_t a = len32 + Fetch32(s);
    const uint32_t b = len32 * 5 + Fetch32(s + len - 4);
    const uint32_t c = 9 + Fetch32(s + ((len >> 1) & 4));
    const uint32_t d = len32 * 5;
    return fmix(Mur(c, Mur(b, Mur(a, d))));
  }
  if (len <= 24) {
    const uint32_t a = Fetch32(s - 4 + (len >> 1));
    const uint32_t b = Fetch32(s + 4);
    const uint32_t c = Fetch32(s + len - 8);
    const uint32_t d = Fetch32(s + (len >> 1));
    const uint32_t e = Fetch32(s);
    const uint32_t f = Fetch32(s + len - 4);
    return fmix(Mur(f, Mur(e, Mur(d, Mur(c, Mur(b, Mur(a, len32)))))));
  }

  // Longer: the last 20 bytes seed three lanes, then 20 bytes at a time from the front.
  uint32_t h = len32;
  uint32_t g = c1 * len32;
  uint32_t f = g;
  h = Mur(Fetch32(s + len - 4), h);
  h = Mur(Fetch32(s + len - 16), h);
  g = Mur(Fetch32(s + len - 8), g);
  g = Mur(Fetch32(s + len - 12), g);
  f += Scramble32(Fetch32(s + len - 20));
  f = Rotate32(f, 19) * 5 + kMurAdd;
  for (size_t iters = (len - 1) / 20; iters != 0; --iters, s += 20) {
    const uint32_t a0 = Scramble32(Fetch32(s));
    const uint32_t a1 = Fetch32(s + 4);
    const uint32_t a2 = Scramble32(Fetch32(s + 8));
    const uint32_t a3 = Scramble32(Fetch32(s + 12));
    const uint32_t a4 = Fetch32(s + 16);
    h ^= a0;
    h = Rotate32(h, 18) * 5 + kMurAdd;
    f += a1;
    f = Rotate32(f, 19) * c1;
    g += a2;
    g = Rotate32(g, 18) * 5 + kMurAdd;
    h ^= a3 + a1;
    h = Rotate32(h, 19) * 5 + kMurAdd;
    g ^= a4;
    g = Swap32(g) * 5;
    h += a4 * 5;
    h = Swap32(h);
    f += a0;
    // The lanes trade places: f takes g, h takes f, g takes h.
    const uint32_t old_f = f;
    f = g;
    g = h;
    h = old_f;
  }
  g = Rotate32(g, 11) * c1;
  g = Rotate32(g, 17) * c1;
  f = Rotate32(f, 11) * c1;
  f = Rotate32(f, 17) * c1;
  h = Rotate32(h + g, 19) * 5 + kMurAdd;
  h = Rotate32(h, 17) * c1;
  h = Rotate32(h + f, 19) * 5 + kMurAdd;
  return Rotate32(h, 17) * c1;
}

uint64_t CityHash64(const char* s, size_t len) {
  if (len <= 16) return HashLen0to16(s, len);
  if (len <= 32) {
    const uint64_t mul = k2 + len * 2;
    const uint64_t a = Fetch64(s) * k1;
    const uint64_t b = Fetch64(s + 8);
    const uint64_t c = Fetch64(s + len - 8) * mul;
    const uint64_t d = Fetch64(s + len - 16) * k2;
    return HashLen16(Rotate(a + b, 43) + Rotate(c, 30) + d, a + Rotate(b + k2, 18) + c, mul);
  }
  if (len <= 64) {
    const uint64_t mul = k2 + len * 2;
    uint64_t a = Fetch64(s) * k2;
    uint64_t b = Fetch64(s + 8);
    const uint64_t c = Fetch64(s + len - 24);
    const uint64_t d = Fetch64(s + len - 32);
    const uint64_t e = Fetch64(s + 16) * k2;
    const uint64_t f = Fetch64(s + 24) * 9;
    const uint64_t g = Fetch64(s + len - 8);
    const uint64_t h = Fetch64(s + len - 16) * mul;
    const uint64_t u = Rotate(a + g, 43) + (Rotate(b, 30) + c) * 9;
    const uint64_t v = ((a + g) ^ d) + f + 1;
    const uint64_t w = Swap64((u + v) * mul) + h;
    const uint64_t x = Rotate(e + f, 42) + c;
    const uint64_t y = (Swap64((v + w) * mul) + g) * mul;
    const uint64_t z = e + f + c;
    a = Swap64((x + z) * mul + y) + b;
    b = ShiftMix((z + a) * mul + d + h) * mul;
    return b + x;
  }

  // Over 64 bytes: the state starts from the last 64 bytes, then takes 64-byte chunks from the
  // front; the last chunk may overlap the one before.
  LongState st;
  st.x = Fetch64(s + len - 40);
  st.y = Fetch64(s + len - 16) + Fetch64(s + len - 56);
  st.z = HashLen16(Fetch64(s + len - 48) + len, Fetch64(s + len - 24));
  st.v = WeakHashLen32WithSeeds(s + len - 64, len, st.z);
  st.w = WeakHashLen32WithSeeds(s + len - 32, st.y + k1, st.x);
  st.x = st.x * k1 + Fetch64(s);
  for (size_t chunks = (len - 1) / 64; chunks != 0; --chunks, s += 64) MixChunk(st, s);
  return HashLen16(HashLen16(st.v.first, st.w.first) + ShiftMix(st.y) * k1 + st.z,
                   HashLen16(st.v.second, st.w.second) + st.x);
}

uint64_t CityHash64WithSeed(const char* s, size_t len, uint64_t seed) {
  return CityHash64WithSeeds(s, len, k2, seed);
}

uint64_t CityHash64WithSeeds(const char* s, size_t len, uint64_t seed0, uint64_t seed1) {
  return HashLen16(CityHash64(s, len) - seed0, seed1);
}

std::pair<uint64_t, uint64_t> CityHash128WithSeed(const char* s, size_t len,
                                                  std::pair<uint64_t, uint64_t> seed) {
  if (len < 128) {
    // Short inputs: a Murmur-style pass over 16-byte blocks.
    uint64_t a = seed.first;
    uint64_t b = seed.second;
    uint64_t c = 0;
    uint64_t d = 0;
    if (len <= 16) {
      a = ShiftMix(a * k1) * k1;
      c = b * k1 + HashLen0to16(s, len);
      d = ShiftMix(a + (len >= 8 ? Fetch64(s) : c));
    } else {
      c = HashLen16(Fetch64(s + len - 8) + k1, a);
      d = HashLen16(b + len, c + Fetch64(s + len - 16));
      a += d;
      // Enough 16-byte blocks from the front to cover all but the last 16 bytes.
      for (size_t blocks = (len - 1) / 16; blocks != 0; --blocks, s += 16) {
        a ^= ShiftMix(Fetch64(s) * k1) * k1;
        a *= k1;
        b ^= a;
        c ^= ShiftMix(Fetch64(s + 8) * k1) * k1;
        c *= k1;
        d ^= c;
      }
    }
    a = HashLen16(a, c);
    b = HashLen16(d, b);
    return {a ^ b, HashLen16(b, a)};
  }

  LongState st;
  st.x = seed.first;
  st.y = seed.second;
  st.z = len * k1;
  st.v.first = Rotate(st.y ^ k1, 49) * k1 + Fetch64(s);
  st.v.second = Rotate(st.v.first, 42) * k1 + Fetch64(s + 8);
  st.w.first = Rotate(st.y + st.z, 35) * k1 + st.x;
  st.w.second = Rotate(st.x + Fetch64(s + 88), 53) * k1;
  do {
    MixChunk(st, s);
    MixChunk(st, s + 64);
    s += 128;
    len -= 128;
  } while (len >= 128);
  st.x += Rotate(st.v.first + st.z, 49) * k0;
  st.y = st.y * k0 + Rotate(st.w.second, 37);
  st.z = st.z * k0 + Rotate(st.w.first, 27);
  st.w.first *= 9;
  st.v.first *= k0;
  // What is left, fewer than 128 bytes, goes in as up to four 32-byte blocks taken from its end;
  // the first of them may reach back into bytes already mixed.
  for (size_t tail_done = 0; tail_done < len;) {
    tail_done += 32;
    const char* block = s + len - tail_done;
    st.y = Rotate(st.x + st.y, 42) * k0 + st.v.second;
    st.w.first += Fetch64(block + 16);
    st.x = st.x * k0 + st.w.first;
    st.z += st.w.second + Fetch64(block);
    st.w.second += st.v.first;
    st.v = WeakHashLen32WithSeeds(block, st.v.first + st.z, st.v.second);
    st.v.first *= k0;
  }
  const uint64_t x = HashLen16(st.x, st.v.first);
  const uint64_t y = HashLen16(st.y + st.z, st.w.first);
  return {HashLen16(x + st.v.second, st.w.second) + y, HashLen16(x + st.w.second, y + st.v.second)};
}

std::pair<uint64_t, uint64_t> CityHash128(const char* s, size_t len) {
  if (len >= 16) return CityHash128WithSeed(s + 16, len - 16, {Fetch64(s), Fetch64(s + 8) + k0});
  return CityHash128WithSeed(s, len, {k0, k1});
}
