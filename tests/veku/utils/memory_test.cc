#include "veku/utils/memory.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(MemoryTest, PowersOfTwoRoundUp) {
  const struct {
    uint32 n;
    uint32 rounded;
  } kCases[] = {
      {0, 0},     {1, 1},     {2, 2},
      {3, 4},     {5, 8},     {100, 128},
      {256, 256}, {257, 512}, {0x80000000, 0x80000000},
  };
  for (const auto& c : kCases) EXPECT_EQ(uppow2(c.n), c.rounded) << c.n;
}

TEST(MemoryTest, CheckedAllocationsAreZeroed) {
  // Dirty the heap first, so that a reused block would show through.
  for (int i = 0; i < 8; i++) {
    auto* dirty = static_cast<uint8*>(VEKU_dmalloc(4096));
    ASSERT_NE(dirty, nullptr);
    std::fill_n(dirty, 4096, uint8{0xA5});
    VEKU_dfree(dirty);
  }
  for (void* (*allocate)(uint32) : {VEKU_gmalloc, VEKU_malloc}) {
    auto* block = static_cast<uint8*>(allocate(4096));
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(std::all_of(block, block + 4096, [](uint8 b) { return b == 0; }));
    VEKU_free(block);
  }
  VEKU_free(nullptr);
  VEKU_gfree(nullptr);
  VEKU_dfree(nullptr);
}

}  // namespace
