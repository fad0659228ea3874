/*
 * Holds the ranking of a run of memories by the bytes at an objective's locations against a plain
 * reference that reads every memory. Rank returns the number of distinct values and fills in one
 * rank per memory, counted from 0 in sorted order. Random runs cover both memories of equal length
 * and ragged ones.
 */
#include "objectives/run_values.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "objectives/bytes_less.h"
#include "support/check_line.h"

namespace {

using objectives_internal::Memory;
using objectives_internal::RunValues;

// Reads every memory at the objective and ranks it among the sorted distinct values.
void RankByReading(const std::vector<Memory>& memories, const std::vector<int>& objective,
                   std::vector<Memory>* distinct, std::vector<int>* ranks) {
  // One tuple per memory, in run order. For single bytes 5, 7, 6 the distinct values are 5, 6, 7
  // and the ranks 0, 2, 1.
  std::vector<Memory> tuples;
  for (const Memory& mem : memories) {
    Memory tuple;
    for (int l : objective) tuple.push_back(mem[l]);
    tuples.push_back(tuple);
  }
  *distinct = tuples;
  // Sorting comes first because unique removes only adjacent duplicates.
  std::sort(distinct->begin(), distinct->end(), BytesLess());
  distinct->erase(std::unique(distinct->begin(), distinct->end()), distinct->end());
  ranks->clear();
  for (const Memory& tuple : tuples) {
    ranks->push_back(
        static_cast<int>(std::find(distinct->begin(), distinct->end(), tuple) - distinct->begin()));
  }
}

TEST(RunValuesTest, RanksAsReadingEveryMemoryWould) {
  std::mt19937 random(11);
  for (int round = 0; round < 200; round++) {
    const size_t width = 1 + random() % 20;
    // A ragged run, now and then, is read memory by memory.
    const bool ragged = round % 10 == 9;
    std::vector<Memory> memories(1 + random() % 40, Memory(width));
    for (size_t i = 0; i < memories.size(); i++) {
      // Memories in a ragged run grow but never shrink, so every location below width stays valid
      // in each of them.
      if (ragged && i % 3 == 1) memories[i].resize(width + 1 + i);
      for (size_t l = 0; l < memories[i].size(); l++) {
        // Mostly the byte before, as RAM behaves.
        const bool keep = i > 0 && l < memories[i - 1].size() && random() % 4 != 0;
        memories[i][l] = keep ? memories[i - 1][l] : static_cast<uint8_t>(random() % 3);
      }
    }
    // The objective may be empty, which makes all tuples equal: one distinct value and rank 0
    // throughout. It may also repeat a location.
    std::vector<int> objective(random() % 5);
    for (int& l : objective) l = static_cast<int>(random() % width);

    const RunValues run(memories);
    std::vector<int> ranks;
    const size_t distinct = run.Rank(objective, &ranks);
    std::vector<Memory> expected_distinct;
    std::vector<int> expected_ranks;
    RankByReading(memories, objective, &expected_distinct, &expected_ranks);
    ASSERT_EQ(distinct, expected_distinct.size()) << "round " << round;
    ASSERT_EQ(ranks, expected_ranks) << "round " << round;
  }
}

TEST(RunValuesTest, NoMemoriesNoValues) {
  const std::vector<Memory> none;
  // Starts non-empty to show that Rank clears old contents even when there is nothing to rank.
  std::vector<int> ranks = {1};
  EXPECT_EQ(RunValues(none).Rank({0}, &ranks), 0u);
  EXPECT_TRUE(ranks.empty());
}

TEST(RunValuesDeathTest, ALocationOutsideTheMemoriesStops) {
  const std::vector<Memory> memories(3, Memory(8));
  std::vector<int> ranks;
  const auto outside = test_support::CheckLine("value_tuples.cc", "objective[i] < mem.size()");
  EXPECT_DEATH(RunValues(memories).Rank({2, 8}, &ranks), outside);
  // Compared with an unsigned size, -1 turns into a huge number, so the one check catches negative
  // locations as well.
  EXPECT_DEATH(RunValues(memories).Rank({-1}, &ranks), outside);
}

}  // namespace
