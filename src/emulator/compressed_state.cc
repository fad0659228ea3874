/*
 * Packs a state into a 4-byte length, lowest byte first, followed by a zlib stream, and unpacks it
 * again. With a basis, the bytewise difference is compressed instead of the state, and Decompress
 * needs the same basis to add it back. Failures print a message and abort, so callers get no error
 * value.
 */
#include "emulator/compressed_state.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace compressed_state {
namespace {

constexpr size_t kHeaderBytes = 4;

// Deflate cannot expand a byte of input into more than 1032 bytes of output, so a header that
// claims more is garbage; refusing it up front keeps it from asking for gigabytes.
constexpr uint64 kMaxInflateRatio = 1032;

[[noreturn]] void Fail(const char* message) {
  std::fputs(message, stderr);
  std::abort();
}

}  // namespace

// Bytes wrap modulo 256, so AddBasis undoes this exactly: 3 - 5 is stored as 254, and 254 + 5
// gives 3 again. Bytes past the shorter vector stay as they are.
void SubtractBasis(const std::vector<uint8>& basis, std::vector<uint8>* state) {
  const size_t n = std::min(basis.size(), state->size());
  for (size_t i = 0; i < n; i++) (*state)[i] = static_cast<uint8>((*state)[i] - basis[i]);
}

void AddBasis(const std::vector<uint8>& basis, std::vector<uint8>* state) {
  const size_t n = std::min(basis.size(), state->size());
  for (size_t i = 0; i < n; i++) (*state)[i] = static_cast<uint8>((*state)[i] + basis[i]);
}

void Compress(const std::vector<uint8>& state, const std::vector<uint8>* basis,
              std::vector<uint8>* out) {
  std::vector<uint8> difference;
  const std::vector<uint8>* source = &state;
  if (basis != nullptr) {
    difference = state;
    SubtractBasis(*basis, &difference);
    source = &difference;
  }
  const uint32 n = static_cast<uint32>(source->size());
  uLongf compressed_size = compressBound(n);
  // Sized for zlib's worst case and trimmed at the end. Without a basis, out must not be the state
  // itself, which this would overwrite before it is read.
  out->assign(kHeaderBytes + compressed_size, 0);
  if (compress2(out->data() + kHeaderBytes, &compressed_size, source->data(), n,
                Z_DEFAULT_COMPRESSION) != Z_OK) {
    Fail("Couldn't compress.\n");
  }
  // A length of 300 is stored as 2C 01 00 00.
  for (size_t i = 0; i < kHeaderBytes; i++) (*out)[i] = static_cast<uint8>(n >> (8 * i));
  out->resize(kHeaderBytes + compressed_size);
}

std::vector<uint8> Decompress(const std::vector<uint8>& in, const std::vector<uint8>* basis) {
  if (in.size() < kHeaderBytes) Fail("Unknown decompression error\n");
  uint32 n = 0;
  for (size_t i = 0; i < kHeaderBytes; i++) n |= uint32{in[i]} << (8 * i);
  const uint64 compressed_size = in.size() - kHeaderBytes;
  // The product is 64-bit, so it cannot wrap; 10 compressed bytes allow a length of at most 10320.
  if (n > compressed_size * kMaxInflateRatio) Fail("Unknown decompression error\n");

  std::vector<uint8> state(n, 0);
  uLongf state_size = n;
  switch (uncompress(state.data(), &state_size, in.data() + kHeaderBytes, compressed_size)) {
    case Z_OK:
      break;
    case Z_BUF_ERROR:
      Fail("Not enough room in output\n");
    case Z_MEM_ERROR:
      Fail("Not enough memory\n");
    default:
      Fail("Unknown decompression error\n");
  }
  // uncompress set state_size to the bytes really produced, which may be fewer than the header
  // claimed.
  state.resize(state_size);
  if (basis != nullptr) AddBasis(*basis, &state);
  return state;
}

}  // namespace compressed_state
