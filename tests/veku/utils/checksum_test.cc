#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "veku/utils/crc32.h"
#include "veku/utils/md5.h"

namespace {

const uint8* Bytes(const std::string& s) { return reinterpret_cast<const uint8*>(s.data()); }

// Feeds the message in pieces of the given size (0: all at once).
std::string Md5Hex(const std::string& message, size_t piece) {
  md5_context ctx;
  md5_starts(&ctx);
  if (piece == 0) piece = std::max<size_t>(message.size(), 1);
  for (size_t at = 0; at < message.size(); at += piece) {
    const size_t n = std::min(piece, message.size() - at);
    md5_update(&ctx, Bytes(message) + at, static_cast<uint32>(n));
  }
  ValueArray digest;
  md5_finish(&ctx, digest.data());
  return md5_asciistr(digest);
}

std::string AllBytesFiveTimes() {
  std::string s;
  for (int round = 0; round < 5; ++round) {
    for (int b = 0; b < 256; ++b) s += static_cast<char>(b);
  }
  return s;
}

struct Md5Case {
  std::string message;
  const char* digest;
};

const Md5Case kMd5Cases[] = {
    // The test suite of RFC 1321.
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
     "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
    // 55 bytes pad within one block, 56 need a second; 64 fill one exactly.
    {std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65"},
    {std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"},
    {std::string(64, 'a'), "014842d480b571495a4a0363793f7367"},
    {AllBytesFiveTimes(), "82829f1f3f2bb0f18b25f278e5bba8bd"},
};

TEST(Md5Test, KnownDigestsWhateverThePieces) {
  for (const Md5Case& c : kMd5Cases) {
    for (size_t piece : {0, 1, 3, 55, 63, 64, 65}) {
      EXPECT_EQ(Md5Hex(c.message, piece), c.digest)
          << c.message.size() << " bytes in pieces of " << piece;
    }
  }
}

TEST(Md5Test, DigestIsTheChainingWordsLittleEndian) {
  md5_context ctx;
  md5_starts(&ctx);
  ValueArray digest;
  md5_finish(&ctx, digest.data());
  // d41d8cd9... is the first chaining word 0xd98c1dd4 stored low byte first.
  EXPECT_EQ(digest[0], 0xd4);
  EXPECT_EQ(digest[3], 0xd9);
}

TEST(Md5Test, AsciiTextSharesOneBuffer) {
  ValueArray first{};
  ValueArray second{};
  second[0] = 0xAB;
  second[15] = 0x01;
  const char* a = md5_asciistr(first);
  const char* b = md5_asciistr(second);
  EXPECT_EQ(a, b);
  EXPECT_STREQ(b, "ab000000000000000000000000000001");
}

TEST(Crc32Test, CheckValuesAndContinuation) {
  const std::string check = "123456789";
  EXPECT_EQ(CalcCRC32(0, Bytes(check), 9), 0xCBF43926u);
  EXPECT_EQ(CalcCRC32(0, Bytes(check), 0), 0u);
  EXPECT_EQ(VEKUI_CRC32(0, Bytes("a"), 1), 0xE8B7BE43u);
  const uint32 first = CalcCRC32(0, Bytes(check), 4);
  EXPECT_EQ(CalcCRC32(first, Bytes(check) + 4, 5), 0xCBF43926u);
  // An empty part, even without a buffer, leaves a running value alone.
  EXPECT_EQ(CalcCRC32(first, nullptr, 0), first);
}

}  // namespace
