#include "base/union_find.h"

#include <gtest/gtest.h>

namespace {

TEST(OnionfindTest, JoinsSets) {
  onionfind sets(5);
  for (int i = 0; i < 5; i++) EXPECT_EQ(sets.find(i), i);
  sets.onion(0, 1);
  sets.onion(2, 3);
  EXPECT_EQ(sets.find(0), sets.find(1));
  EXPECT_EQ(sets.find(2), sets.find(3));
  EXPECT_NE(sets.find(0), sets.find(2));
  EXPECT_EQ(sets.find(4), 4);
  sets.onion(1, 3);
  sets.onion(3, 0);  // already joined: nothing changes
  for (int i = 1; i < 4; i++) EXPECT_EQ(sets.find(i), sets.find(0));
  EXPECT_EQ(sets.find(4), 4);
}

TEST(OnionfindTest, LongChainDoesNotExhaustTheStack) {
  // Each join hangs the chain's root from the next element, so the first element ends up a
  // million steps from the root.
  constexpr int kCount = 1'000'000;
  onionfind sets(kCount);
  for (int i = 1; i < kCount; i++) sets.onion(i - 1, i);
  EXPECT_EQ(sets.find(0), kCount - 1);
  EXPECT_EQ(sets.find(kCount / 2), kCount - 1);
}

}  // namespace
