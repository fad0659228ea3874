#include "veku/utils/endian.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <vector>

#include "veku/utils/emufile.h"

namespace {

using Bytes = std::vector<uint8>;

TEST(EndianTest, FlipByteOrder) {
  struct Case {
    Bytes in;
    uint32 count;
    Bytes out;
  };
  const Case kCases[] = {
      {{1, 2, 3, 4}, 4, {4, 3, 2, 1}},
      {{1, 2, 3}, 3, {1, 2, 3}},
      {{1, 2}, 0, {1, 2}},
      {{1, 2, 3, 4, 5, 6, 7, 8}, 8, {8, 7, 6, 5, 4, 3, 2, 1}},
      {{1, 2, 3, 4}, 2, {2, 1, 3, 4}},
  };
  for (Case c : kCases) {
    FlipByteOrder(c.in.data(), c.count);
    EXPECT_EQ(c.in, c.out) << c.count;
  }
}

TEST(EndianTest, BufferCodecs) {
  const uint8 wide[8] = {0, 0, 0, 0x80, 0, 0, 0, 0};
  EXPECT_EQ(VEKU_de64lsb(wide), 0x80000000ull);
  const uint8 all[8] = {1, 2, 3, 4, 5, 6, 7, 0x88};
  EXPECT_EQ(VEKU_de64lsb(all), 0x8807060504030201ull);
  EXPECT_EQ(VEKU_de32lsb(all), 0x04030201u);
  EXPECT_EQ(VEKU_de16lsb(all), 0x0201);

  uint8 out[4] = {};
  VEKU_en32lsb(out, 0xA1B2C3D4);
  EXPECT_EQ(Bytes(out, out + 4), (Bytes{0xD4, 0xC3, 0xB2, 0xA1}));
  VEKU_en16lsb(out, 0x1234);
  EXPECT_EQ(Bytes(out, out + 2), (Bytes{0x34, 0x12}));
}

// Writes the bytes to a temporary file and rewinds it.
FILE* FileWith(const Bytes& bytes) {
  FILE* f = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::rewind(f);
  return f;
}

TEST(EndianTest, RuntimeFiles) {
  FILE* f = FileWith({1, 2, 3, 4});
  uint32 v = 0;
  EXPECT_EQ(read32le(&v, f), 1);
  EXPECT_EQ(v, 0x04030201u);
  std::fclose(f);

  f = FileWith({1, 2, 3});
  v = 77;
  EXPECT_EQ(read32le(&v, f), 0);
  EXPECT_EQ(v, 77u);
  std::fclose(f);

  f = FileWith({0x34, 0x12});
  char d[2] = {};
  EXPECT_EQ(read16le(d, f), 2);
  uint16 stored;
  std::memcpy(&stored, d, 2);
  EXPECT_EQ(stored, 0x1234);
  std::fclose(f);

  f = FileWith({0x34});
  EXPECT_EQ(read16le(d, f), 0);
  std::fclose(f);

  f = std::tmpfile();
  EXPECT_EQ(write32le(0xCAFEF00Du, f), 4);
  EXPECT_EQ(write16le(uint16{0xBEEF}, f), 2);
  std::rewind(f);
  uint8 back[6] = {};
  ASSERT_EQ(std::fread(back, 1, 6, f), 6u);
  EXPECT_EQ(Bytes(back, back + 6), (Bytes{0x0D, 0xF0, 0xFE, 0xCA, 0xEF, 0xBE}));
  std::fclose(f);
}

TEST(EndianTest, EveryWriterReadsBackWithEveryReader) {
  // Written through one family, read through the others.
  std::ostringstream os;
  EXPECT_EQ(write32le(0x11223344u, &os), 4);
  EXPECT_EQ(write64le(0x8877665544332211ull, &os), 8);
  const std::string text = os.str();
  Bytes bytes(text.begin(), text.end());

  EMUFILE_MEMORY m(&bytes);
  uint32 v32 = 0;
  uint64 v64 = 0;
  EXPECT_EQ(read32le(&v32, &m), 1);
  EXPECT_EQ(read64le(&v64, &m), 1);
  EXPECT_EQ(v32, 0x11223344u);
  EXPECT_EQ(v64, 0x8877665544332211ull);
  EXPECT_EQ(read8le(nullptr, &m), 0);  // at the end: the target is not touched

  EMUFILE_MEMORY w;
  EXPECT_EQ(write8le(0xAB, &w), 1);
  EXPECT_EQ(write16le(uint16{0xCDEF}, &w), 2);
  EXPECT_EQ(write32le(0x01020304u, &w), 4);
  EXPECT_EQ(write64le(uint64{5}, &w), 8);
  EXPECT_EQ(writebool(true, &w), 4);
  const Bytes& out = *w.get_vec();
  EXPECT_EQ(Bytes(out.begin() + 15, out.end()), (Bytes{1, 0, 0, 0}));

  std::istringstream is(std::string(out.begin(), out.end()));
  uint8 b = 0;
  uint16 v16 = 0;
  EXPECT_EQ(is.get(), 0xAB);
  EXPECT_EQ(read16le(&v16, &is), 1);
  EXPECT_EQ(v16, 0xCDEF);
  EXPECT_EQ(read32le(&v32, &is), 1);
  EXPECT_EQ(v32, 0x01020304u);
  EXPECT_EQ(read64le(&v64, &is), 1);
  EXPECT_EQ(v64, 5u);
  v64 = 9;
  EXPECT_EQ(read64le(&v64, &is), 0);  // only the bool's four bytes are left
  EXPECT_EQ(v64, 9u);

  w.fseek(0, SEEK_SET);
  EXPECT_EQ(read8le(&b, &w), 1);
  EXPECT_EQ(b, 0xAB);
  EXPECT_EQ(read16le(&v16, &w), 1);
  EXPECT_EQ(v16, 0xCDEF);
}

}  // namespace
