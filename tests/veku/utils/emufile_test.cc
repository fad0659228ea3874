#include "veku/utils/emufile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8>;

Bytes Contents(EMUFILE_MEMORY& m) {
  const Bytes& v = *m.get_vec();
  return Bytes(v.begin(), v.begin() + m.size());
}

TEST(EmufileMemoryTest, EmptyStreamFailsReads) {
  Bytes empty;
  EMUFILE_MEMORY m(&empty);
  EXPECT_EQ(m.fgetc(), -1);
  EXPECT_TRUE(m.fail());
  m.unfail();
  uint8 out[4] = {9, 9, 9, 9};
  EXPECT_EQ(m._fread(out, 4), 0u);
  EXPECT_TRUE(m.fail());
  EXPECT_EQ(out[0], 9);
}

TEST(EmufileMemoryTest, SeekPastEndGrowsVectorNotLength) {
  EMUFILE_MEMORY m;
  m.fwrite("abc", 3);
  EXPECT_EQ(m.size(), 3);
  EXPECT_EQ(m.fseek(10, SEEK_SET), 0);
  EXPECT_EQ(m.get_vec()->size(), 10u);
  EXPECT_EQ(m.size(), 3);
  m.fwrite("de", 2);
  EXPECT_EQ(m.size(), 12);
  EXPECT_EQ(Contents(m), (Bytes{'a', 'b', 'c', 0, 0, 0, 0, 0, 0, 0, 'd', 'e'}));
  EXPECT_FALSE(m.fail());
}

TEST(EmufileMemoryTest, SeekOrigins) {
  struct Case {
    int start, offset, origin, expected;
  };
  const Case kCases[] = {
      {5, 2, SEEK_SET, 2},
      {5, 2, SEEK_CUR, 7},
      {5, -2, SEEK_END, 6},
      {5, -9, SEEK_CUR, 5},
  };
  for (const Case& c : kCases) {
    EMUFILE_MEMORY m(8u);
    m.fseek(c.start, SEEK_SET);
    const int rc = m.fseek(c.offset, c.origin);
    EXPECT_EQ(m.ftell(), c.expected) << c.offset << " from " << c.origin;
    EXPECT_EQ(rc, c.expected == c.start && c.offset != 0 && c.origin == SEEK_CUR ? -1 : 0);
  }
}

TEST(EmufileMemoryTest, ShortReads) {
  const Bytes data = {1, 2, 3, 4, 5};
  Bytes copy = data;
  EMUFILE_MEMORY m(&copy);
  uint8 out[8] = {};
  EXPECT_EQ(m._fread(out, 8), 5u);
  EXPECT_TRUE(m.fail());
  EXPECT_EQ(Bytes(out, out + 5), data);
  EXPECT_EQ(m._fread(out, 1), 0u);  // at the end: nothing, still failed

  m.unfail();
  m.fseek(2, SEEK_SET);
  uint32 target = 0xDEADBEEF;
  EXPECT_EQ(m.read32le(&target), 0u);
  EXPECT_EQ(target, 0xDEADBEEF);
  EXPECT_TRUE(m.fail());
  EXPECT_EQ(copy, data);  // reading never changes the bytes
}

TEST(EmufileMemoryTest, TruncateAndTrimPullPositionBack) {
  EMUFILE_MEMORY m(8u);
  m.fseek(5, SEEK_SET);
  m.truncate(2);
  EXPECT_EQ(m.size(), 2);
  EXPECT_EQ(m.ftell(), 2);
  EXPECT_EQ(m.get_vec()->size(), 2u);

  EMUFILE_MEMORY t(8u);
  t.fseek(6, SEEK_SET);
  t.trim(3);
  EXPECT_EQ(t.size(), 3);
  EXPECT_EQ(t.ftell(), 3);
  EXPECT_EQ(t.get_vec()->size(), 8u);  // the vector keeps its bytes
}

TEST(EmufileMemoryTest, FprintfWritesTextWithoutNul) {
  EMUFILE_MEMORY m;
  EXPECT_EQ(m.fprintf("%d:", 12), 3);
  EXPECT_EQ(Contents(m), (Bytes{'1', '2', ':'}));
  EXPECT_EQ(m.get_vec()->size(), 3u);
}

TEST(EmufileMemoryTest, BufOfEmptyStreamIsOneZeroByte) {
  EMUFILE_MEMORY m;
  const uint8* p = m.buf();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(*p, 0);
  EXPECT_EQ(m.size(), 0);
}

TEST(EmufileMemoryTest, NumbersAreLittleEndianAndReadBack) {
  EMUFILE_MEMORY m;
  m.write8le(0x01);
  m.write16le(0x0302);
  m.write32le(0x07060504u);
  m.write64le(0x0F0E0D0C0B0A0908ull);
  m.writedouble(-2.5);
  const Bytes bytes = Contents(m);
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 15),
            (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));

  m.fseek(0, SEEK_SET);
  EXPECT_EQ(m.read8le(), 0x01);
  int16 s = 0;
  EXPECT_EQ(m.read16le(&s), 1u);
  EXPECT_EQ(s, 0x0302);
  int32 i = 0;
  EXPECT_EQ(m.read32le(&i), 1u);
  EXPECT_EQ(i, 0x07060504);
  EXPECT_EQ(m.read64le(), 0x0F0E0D0C0B0A0908ull);
  EXPECT_EQ(m.readdouble(), -2.5);
  EXPECT_FALSE(m.fail());
  EXPECT_EQ(m.read16le(), 0);  // past the end
  EXPECT_TRUE(m.fail());
}

class EmufileFileTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::path(testing::TempDir()) /
           ("emufile_" + std::to_string(getpid()) + "_" +
            testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string Path(const char* name) const { return (dir_ / name).string(); }

  void Write(const char* name, const std::string& data) const {
    std::ofstream(Path(name), std::ios::binary) << data;
  }

  std::filesystem::path dir_;
};

TEST_F(EmufileFileTest, FailedOpenDoesNothingAndReportsFailure) {
  EMUFILE_FILE f(Path("missing"), "rb");
  EXPECT_EQ(f.get_fp(), nullptr);
  EXPECT_TRUE(f.fail());
  uint8 out[4] = {7, 7, 7, 7};
  EXPECT_EQ(f._fread(out, 4), 0u);
  EXPECT_EQ(out[0], 7);
  EXPECT_EQ(f.fgetc(), -1);
  EXPECT_EQ(f.fputc('x'), EOF);
  EXPECT_EQ(f.fseek(0, SEEK_SET), -1);
  EXPECT_EQ(f.ftell(), -1);
  EXPECT_EQ(f.size(), 0);
  EXPECT_LT(f.fprintf("%d", 1), 0);
  f.fwrite("ab", 2);
  f.fflush();
  f.truncate(0);
  EXPECT_EQ(f.get_fp(), nullptr);
  std::unique_ptr<EMUFILE> mem(f.memwrap());
  EXPECT_EQ(mem->size(), 0);
  EXPECT_FALSE(std::filesystem::exists(Path("missing")));
}

TEST_F(EmufileFileTest, TruncateKeepsTheBytesOfAWriteModeFile) {
  {
    EMUFILE_FILE f(Path("out"), "wb");
    f.fwrite("abcdef", 6);
    f.truncate(4);
    EXPECT_FALSE(f.fail());
    EXPECT_EQ(f.size(), 4);
    f.fseek(0, SEEK_END);
    f.fwrite("Z", 1);
  }
  std::ifstream in(Path("out"), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "abcdZ");
}

TEST_F(EmufileFileTest, SizeKeepsPositionAndMemwrapReadsFromIt) {
  Write("in", "hello");
  EMUFILE_FILE f(Path("in"), "rb");
  EXPECT_EQ(f.fgetc(), 'h');
  EXPECT_EQ(f.size(), 5);
  EXPECT_EQ(f.ftell(), 1);

  // From the current position: four bytes come, the fifth of the copy stays zero.
  std::unique_ptr<EMUFILE> mem(f.memwrap());
  ASSERT_EQ(mem->size(), 5);
  auto& m = static_cast<EMUFILE_MEMORY&>(*mem);
  EXPECT_EQ(Bytes(m.buf(), m.buf() + 5), (Bytes{'e', 'l', 'l', 'o', 0}));
  EXPECT_TRUE(f.fail());
}

TEST_F(EmufileFileTest, MemwrapAtEndReadsNothing) {
  Write("in", "abc");
  EMUFILE_FILE f(Path("in"), "rb");
  f.fseek(0, SEEK_END);
  std::unique_ptr<EMUFILE> mem(f.memwrap());
  auto& m = static_cast<EMUFILE_MEMORY&>(*mem);
  EXPECT_EQ(Bytes(m.buf(), m.buf() + 3), (Bytes{0, 0, 0}));
  EXPECT_TRUE(f.fail());
}

TEST_F(EmufileFileTest, ReadAllBytes) {
  Write("in", std::string("a\0b", 3));
  Write("empty", "");
  Bytes out = {9};
  EXPECT_TRUE(EMUFILE::readAllBytes(&out, Path("in")));
  EXPECT_EQ(out, (Bytes{'a', 0, 'b'}));
  EXPECT_TRUE(EMUFILE::readAllBytes(&out, Path("empty")));
  EXPECT_TRUE(out.empty());
  EXPECT_FALSE(EMUFILE::readAllBytes(&out, Path("missing")));
}

}  // namespace
