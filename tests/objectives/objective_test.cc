/*
 * Checks the search for orderings, lists of byte locations by which a sequence of memories never
 * decreases when compared location by location. The optimized entry point is held against
 * hand-worked cases, against a brute-force search written from the definition, and against the
 * recursion called directly. Seed 0 reports orderings in lexicographic order; another seed changes
 * the sequence of reports but, without a limit, not the set. The sequence matters as soon as a
 * limit cuts it short, so most comparisons are made unsorted.
 */
#include "objectives/objective.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "support/check_line.h"

namespace {

using Memories = Objective::Memories;
using Ordering = std::vector<int>;

// Collects the orderings in the order they are reported. The look argument holds indices of
// memories, and a negative limit means no limit.
std::vector<Ordering> Full(Objective& objective, const std::vector<int>& look, int limit,
                           int seed) {
  std::vector<Ordering> found;
  objective.EnumerateFull(
      look, [&](const Ordering& o) { found.push_back(o); }, limit, seed);
  return found;
}

// Starts the recursion as a full search would: an empty prefix and every location still available.
// The limit is passed as a pointer to this function's own copy, so the caller's value stays as it
// was.
std::vector<Ordering> Plain(Objective& objective, const Memories& memories,
                            const std::vector<int>& look, int limit, int seed) {
  std::vector<Ordering> found;
  std::vector<int> remain(memories[0].size());
  std::iota(remain.begin(), remain.end(), 0);
  Ordering prefix;
  objective.EnumeratePartialRec(
      look, &prefix, remain, [&](const Ordering& o) { found.push_back(o); }, &limit, seed);
  // The recursion shares one prefix among its branches, so each location it appends must be taken
  // off again by the end.
  EXPECT_TRUE(prefix.empty());
  return found;
}

// -1, 0 or 1 as the ordering reads smaller, equal or larger on b than on a.
int Step(const Memories& m, int a, int b, const Ordering& o) {
  // The first location that differs decides. With a = {1, 5}, b = {1, 3} and the ordering {0, 1},
  // location 0 ties and 5 > 3 gives -1. An empty ordering leaves every pair equal.
  for (int l : o) {
    if (m[a][l] != m[b][l]) return m[a][l] < m[b][l] ? 1 : -1;
  }
  return 0;
}

// Checking neighbours is enough, because "not larger" carries over from pair to pair. Writing t +
// 1 < size keeps an empty look from underflowing.
bool Legal(const Memories& m, const std::vector<int>& look, const Ordering& o) {
  for (size_t t = 0; t + 1 < look.size(); t++) {
    if (Step(m, look[t], look[t + 1], o) < 0) return false;
  }
  return true;
}

// Every location of the ordering tells apart at least one pair that the locations before it
// leave equal.
bool NothingIdle(const Memories& m, const std::vector<int>& look, const Ordering& o) {
  for (size_t k = 0; k < o.size(); k++) {
    const Ordering before(o.begin(), o.begin() + k);
    const Ordering with(o.begin(), o.begin() + k + 1);
    bool separates = false;
    for (size_t t = 0; t + 1 < look.size(); t++) {
      // Location k earns its place if some neighbouring pair is tied by the k locations before it
      // and no longer tied with it.
      separates |=
          Step(m, look[t], look[t + 1], before) == 0 && Step(m, look[t], look[t + 1], with) != 0;
    }
    if (!separates) return false;
  }
  return true;
}

bool Useful(const Memories& m, const std::vector<int>& look, const Ordering& o) {
  return Legal(m, look, o) && NothingIdle(m, look, o);
}

// Every arrangement of every subset of the locations, kept when it is legal, has no idle
// location and cannot be extended by one more that keeps both. In lexicographic order.
std::vector<Ordering> BruteForce(const Memories& m, const std::vector<int>& look) {
  const int width = static_cast<int>(m[0].size());
  std::vector<Ordering> found;
  // Each bit of the mask stands for one location. At the largest width used, 5, that makes 32
  // subsets and 326 arrangements, few enough to try them all.
  for (int mask = 0; mask < (1 << width); mask++) {
    Ordering o;
    for (int l = 0; l < width; l++) {
      // Locations are added in rising order, the sorted start from which next_permutation reaches
      // every arrangement.
      if (mask & (1 << l)) o.push_back(l);
    }
    do {
      // In a do-while loop, continue jumps to the condition, so the next permutation is still
      // taken.
      if (!Useful(m, look, o)) continue;
      bool extensible = false;
      for (int l = 0; l < width; l++) {
        if (std::find(o.begin(), o.end(), l) != o.end()) continue;
        Ordering longer = o;
        // Extension means appending at the end only; inserting a location earlier gives a
        // different ordering, which is judged on its own.
        longer.push_back(l);
        extensible |= Useful(m, look, longer);
      }
      if (!extensible) found.push_back(o);
    } while (std::next_permutation(o.begin(), o.end()));
  }
  std::sort(found.begin(), found.end());
  return found;
}

// Pins the exact order for given seeds, including a negative one. A changed hash would change
// which orderings a limited search reports for a seed.
TEST(CompareByHashTest, SortsLocationsInTheSeededOrder) {
  const struct {
    int64_t seed;
    std::vector<int> order;
  } kCases[] = {
      {1, {7, 1, 3, 4, 0, 5, 6, 2}},
      {12345, {4, 0, 6, 7, 1, 3, 5, 2}},
      {-1, {3, 1, 4, 0, 5, 6, 7, 2}},
  };
  for (const auto& c : kCases) {
    std::vector<int> locations(8);
    std::iota(locations.begin(), locations.end(), 0);
    std::sort(locations.begin(), locations.end(), CompareByHash(c.seed));
    EXPECT_EQ(locations, c.order) << c.seed;
  }
}

TEST(ObjectiveTest, ALocationThatFallsOnATiedPairWaitsInTheLeftList) {
  // Location 1 falls from frame 0 to 1 and so never comes next, even once location 0 has left
  // only that pair tied.
  const Memories m = {{1, 5}, {1, 3}, {2, 0}};
  Objective objective(m);
  std::vector<int> left;
  std::vector<int> cands;
  // Location 0 never falls over the three frames, so it alone is a candidate. Location 1 falls
  // from 5 to 3 while frames 0 and 1 are still tied, and is only left over.
  objective.EnumeratePartial({0, 1, 2}, {}, {0, 1}, &left, &cands);
  EXPECT_EQ(left, (std::vector<int>{0, 1}));
  EXPECT_EQ(cands, (std::vector<int>{0}));
  EXPECT_EQ(Full(objective, {0, 1, 2}, -1, 0), (std::vector<Ordering>{{0}}));
}

// When no neighbouring pair differs, the empty ordering is already maximal. It must be reported
// once, rather than nothing being reported.
TEST(ObjectiveTest, WithoutPairsToTellApartTheOneOrderingIsEmpty) {
  const Memories m = {{1, 2, 3}, {1, 2, 3}, {4, 0, 9}};
  const struct {
    const char* name;
    std::vector<int> look;
  } kCases[] = {
      {"no frames", {}},
      {"one frame", {2}},
      {"equal frames", {0, 1, 0}},
  };
  Objective objective(m);
  for (const auto& c : kCases) {
    for (int seed : {0, 7}) {
      EXPECT_EQ(Full(objective, c.look, -1, seed), (std::vector<Ordering>{{}})) << c.name;
      EXPECT_EQ(Plain(objective, m, c.look, -1, seed), (std::vector<Ordering>{{}})) << c.name;
    }
  }
  const Memories still = {{5, 6}, {5, 6}, {5, 6}};
  Objective never_changes(still);
  std::vector<Ordering> found;
  never_changes.EnumerateFullAll([&](const Ordering& o) { found.push_back(o); }, -1, 3);
  EXPECT_EQ(found, (std::vector<Ordering>{{}}));
}

TEST(ObjectiveTest, TheLimitBoundsTheOrderingsReported) {
  // Each location rises on a pair of its own and nowhere else, so every arrangement of the
  // four is maximal: 24 orderings.
  const Memories m = {{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 1, 0, 0}, {1, 1, 1, 0}, {1, 1, 1, 1}};
  const std::vector<int> look = {0, 1, 2, 3, 4};
  // A limit of 0 still reports one ordering, just as 1 does. A limit beyond the 24 that exist
  // changes nothing, and -1 lifts it.
  const struct {
    int limit;
    size_t count;
  } kCases[] = {{1, 1}, {0, 1}, {3, 3}, {24, 24}, {100, 24}, {-1, 24}};
  Objective objective(m);
  for (const auto& c : kCases) {
    for (int seed : {0, 99}) {
      EXPECT_EQ(Full(objective, look, c.limit, seed).size(), c.count) << c.limit;
    }
  }
}

TEST(ObjectiveTest, AgreesWithABruteForceSearchAndWithThePlainRecursion) {
  std::mt19937 random(20240521);
  for (int round = 0; round < 400; round++) {
    const int width = 1 + random() % 5;
    const int frames = 1 + random() % 6;
    // Few values, so that many pairs are tied and many locations fall somewhere.
    const int values = 2 + random() % 3;
    Memories m(frames, std::vector<uint8_t>(width));
    for (auto& memory : m) {
      for (auto& byte : memory) byte = static_cast<uint8_t>(random() % values);
    }
    // The look may be empty and may name a frame repeatedly. In odd rounds it also stays unsorted,
    // so frames are visited out of order.
    std::vector<int> look(random() % 7);
    for (int& frame : look) frame = static_cast<int>(random() % frames);
    if (round % 2 == 0) std::sort(look.begin(), look.end());

    Objective objective(m);
    const std::vector<Ordering> expected = BruteForce(m, look);
    ASSERT_EQ(Full(objective, look, -1, 0), expected) << "round " << round;

    const int seed = static_cast<int>(random());
    std::vector<Ordering> shuffled = Full(objective, look, -1, seed);
    // Compared before sorting, so the two searches must agree on the sequence of reports too. Only
    // the brute-force result, which knows no seed, needs the sorted list.
    ASSERT_EQ(shuffled, Plain(objective, m, look, -1, seed)) << "round " << round;
    std::sort(shuffled.begin(), shuffled.end());
    ASSERT_EQ(shuffled, expected) << "round " << round;

    // Limits 0 to 3 often cut the search short, and both searches must then stop with the same
    // orderings.
    const int limit = static_cast<int>(random() % 4);
    ASSERT_EQ(Full(objective, look, limit, seed), Plain(objective, m, look, limit, seed))
        << "round " << round;
  }
}

TEST(ObjectiveTest, SameQuestionSameAnswerWhateverCameBetween) {
  std::mt19937 random(7);
  Memories m(40, std::vector<uint8_t>(64));
  for (auto& memory : m) {
    for (auto& byte : memory) byte = static_cast<uint8_t>(random() % 3);
  }
  std::vector<int> evens;
  std::vector<int> all;
  for (int i = 0; i < 40; i++) {
    all.push_back(i);
    if (i % 2 == 0) evens.push_back(i);
  }
  Objective objective(m);
  const auto first = Full(objective, evens, 5, 1234);
  // The result is ignored on purpose: this call only puts a different question to the same object,
  // whose state must not leak into the next answer.
  Full(objective, all, 5, 1234);
  EXPECT_EQ(Full(objective, evens, 5, 1234), first);
  EXPECT_EQ(first, Plain(objective, m, evens, 5, 1234));
}

// Frames 1, 3 and 4 repeat the one before them, so the search over all memories must equal one
// over frames 0, 2, 5 and 6.
TEST(ObjectiveTest, AllMemoriesLeaveOutFramesEqualToTheOneBefore) {
  const Memories m = {{0, 9}, {0, 9}, {1, 3}, {1, 3}, {1, 3}, {2, 1}, {3, 2}};
  Objective objective(m);
  for (int seed : {0, 1, 77}) {
    std::vector<Ordering> found;
    objective.EnumerateFullAll([&](const Ordering& o) { found.push_back(o); }, -1, seed);
    EXPECT_EQ(found, Full(objective, {0, 2, 5, 6}, -1, seed)) << seed;
  }
}

TEST(ObjectiveDeathTest, NeedsMemories) {
  const Memories none;
  EXPECT_DEATH(Objective objective(none),
               test_support::CheckLine("objective.cc", "!memories.empty()"));
}

}  // namespace
