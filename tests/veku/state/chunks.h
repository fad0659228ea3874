// Reading and editing raw state streams in tests: the chunk layout, little-endian numbers and a
// core that is initialised once for the test program.
#ifndef VEKU_STATE_CHUNKS_H_TEST_
#define VEKU_STATE_CHUNKS_H_TEST_

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "veku/console/veku.h"
#include "veku/state/state.h"
#include "veku/types.h"

namespace state_test {

using Bytes = std::vector<uint8>;

struct Chunk {
  int type;
  size_t offset;  // of the type byte
  uint32 length;  // of the payload
};

inline uint32 Le32(const Bytes& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32{b[at + 3]} << 24);
}

inline void PutLe32(Bytes& b, size_t at, uint32 v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8>(v >> (8 * i));
}

inline void AppendLe32(Bytes& b, uint32 v) {
  b.resize(b.size() + 4);
  PutLe32(b, b.size() - 4, v);
}

// The chunks of a well-formed stream, in order.
inline std::vector<Chunk> Chunks(const Bytes& stream) {
  std::vector<Chunk> chunks;
  for (size_t at = 0; at + 5 <= stream.size();) {
    const Chunk c{stream[at], at, Le32(stream, at + 1)};
    chunks.push_back(c);
    at += 5 + c.length;
  }
  return chunks;
}

inline Bytes Payload(const Bytes& stream, const Chunk& c) {
  return Bytes(stream.begin() + c.offset + 5, stream.begin() + c.offset + 5 + c.length);
}

inline Bytes Save() {
  Bytes out;
  EXPECT_TRUE(VEKUSS_SaveRAW(&out));
  return out;
}

// An entry as the stream holds it.
inline Bytes Entry(const std::string& tag4, const Bytes& data) {
  Bytes e(tag4.begin(), tag4.end());
  e.resize(4);
  AppendLe32(e, static_cast<uint32>(data.size()));
  e.insert(e.end(), data.begin(), data.end());
  return e;
}

inline void AppendChunk(Bytes& stream, int type, const Bytes& payload) {
  stream.push_back(static_cast<uint8>(type));
  AppendLe32(stream, static_cast<uint32>(payload.size()));
  stream.insert(stream.end(), payload.begin(), payload.end());
}

// Brings the core up once for the whole test program.
class CoreEnvironment : public testing::Environment {
 public:
  void SetUp() override { ASSERT_TRUE(VEKUI_Initialize()); }
};

}  // namespace state_test

#endif  // VEKU_STATE_CHUNKS_H_TEST_
