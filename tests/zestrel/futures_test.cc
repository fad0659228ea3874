/*
 * Checks what happens to the pool of futures: they are drawn, filled from motifs, chopped,
 * dropped, mutated and refilled, mostly in place on one vector. Where randomness is involved, the
 * test builds a second ArcFour with the same key and repeats the expected draws. That makes the
 * number and order of draws part of what is checked, since one extra draw shifts the values after
 * it. The last two tests cover taking first chunks from the futures and choosing the best sum.
 */
#include "zestrel/futures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/check_line.h"
#include "zestrel/tuning.h"

namespace {

// Motifs of a fixed pattern: weighted draws give 1, 2, 3 and uniform ones 9, 9.
std::vector<uint8_t> FakeMotif(bool weighted) {
  return weighted ? std::vector<uint8_t>{1, 2, 3} : std::vector<uint8_t>{9, 9};
}

TEST(Futures, InitialFuturesAreFilledToTheirDrawnLengths) {
  ArcFour rc("zestrel");
  std::vector<Future> futures = InitialFutures(&rc);
  FillFutures(&futures, FakeMotif);
  ASSERT_EQ(futures.size(), 40u);
  // The same key yields the same bytes, so the lengths can be predicted as long as InitialFutures
  // draws nothing else in between.
  ArcFour again("zestrel");
  for (size_t i = 0; i < futures.size(); i++) {
    const Future& f = futures[i];
    EXPECT_EQ(f.weighted, i < 35) << i;
    EXPECT_FALSE(f.is_mutant);
    EXPECT_EQ(f.desired_length, NewDesiredLength(&again)) << "one draw per future, in order";
    EXPECT_GE(f.desired_length, 50);
    EXPECT_LE(f.desired_length, 800);
    ASSERT_EQ(static_cast<int>(f.inputs.size()), f.desired_length);
    // The motifs follow one another and the last one is cut at the desired length.
    for (size_t j = 0; j < f.inputs.size(); j++) {
      EXPECT_EQ(f.inputs[j], f.weighted ? 1 + j % 3 : 9);
    }
  }
}

TEST(Futures, FillDrawsAgainAfterAnEmptyMotif) {
  std::vector<Future> futures = {{.inputs = {7}, .weighted = true, .desired_length = 4}};
  int draws = 0;
  // The empty first motif adds nothing, so another is drawn. The 7 already held plus 5, 6 makes
  // three inputs, and the third draw supplies one more 5 before the cut at 4.
  FillFutures(&futures, [&](bool) {
    return ++draws == 1 ? std::vector<uint8_t>{} : std::vector<uint8_t>{5, 6};
  });
  EXPECT_EQ(futures[0].inputs, (std::vector<uint8_t>{7, 5, 6, 5}));
  EXPECT_EQ(draws, 3);
}

TEST(Futures, ChopTakesTheCommittedChunkOff) {
  std::vector<Future> futures = {{.inputs = {1, 2, 3, 4}}, {.inputs = {1, 2, 3}}, {.inputs = {}}};
  ChopFutures(&futures, 3);
  EXPECT_EQ(futures[0].inputs, std::vector<uint8_t>{4});
  EXPECT_TRUE(futures[1].inputs.empty());
  EXPECT_TRUE(futures[2].inputs.empty());
}

TEST(Futures, DropRemovesTheLargestTotalsMovingTheLastIntoPlace) {
  std::vector<Future> futures(5);
  for (int i = 0; i < 5; i++) futures[i].inputs = {static_cast<uint8_t>(i)};
  // The second and third share the largest total: the first of them goes first.
  std::vector<double> totals = {1.0, 5.0, 5.0, 2.0, 3.0};
  // The last future and its total 3.0 move into slot 1 together, leaving totals 1, 3, 5, 2. The
  // two vectors have to change alike, or a later drop would judge a future by another one's total.
  DropFutures(&futures, &totals, 1);
  ASSERT_EQ(futures.size(), 4u);
  EXPECT_EQ(futures[1].inputs[0], 4);
  EXPECT_EQ(totals[1], 3.0);
  DropFutures(&futures, &totals, 2);
  // Then the old third (5.0), then the old last (3.0) that had moved into the second place.
  ASSERT_EQ(futures.size(), 2u);
  EXPECT_EQ(futures[0].inputs[0], 0);
  EXPECT_EQ(futures[1].inputs[0], 3);
  EXPECT_EQ(totals[0], 1.0);
  EXPECT_EQ(totals[1], 2.0);
  EXPECT_EQ(LargestTotal(totals, futures.size()), 1);

  // Totals for fewer futures than there are, or none left to drop.
  std::vector<double> short_totals = {1.0};
  EXPECT_DEATH(DropFutures(&futures, &short_totals, 1),
               test_support::CheckLine("futures.cc", "futures->size() <= futuretotals.size()"));
  // A death test runs its statement in a child process, so two futures are still here; the third
  // drop finds none.
  EXPECT_DEATH(DropFutures(&futures, &totals, 3),
               test_support::CheckLine("futures.cc", "!futures->empty()"));
}

TEST(Futures, DualizeSwapsOppositeButtons) {
  struct Case {
    uint8_t in, out;
  };
  const Case kCases[] = {
      {0x80, 0x40},  // right becomes left
      {0x09, 0x06},  // start and A become select and B
      {0x20, 0x10},  // down becomes up
      {0xFF, 0xFF}, {0x00, 0x00},
  };
  for (const Case& c : kCases) {
    std::vector<uint8_t> v = {c.in};
    Dualize(&v, 0, 1);
    EXPECT_EQ(v[0], c.out) << int{c.in};
    Dualize(&v, 0, 1);
    EXPECT_EQ(v[0], c.in) << "its own inverse";
  }
  std::vector<uint8_t> v = {0x80, 0x80, 0x80};
  Dualize(&v, 1, 1);
  EXPECT_EQ(v, (std::vector<uint8_t>{0x80, 0x40, 0x80}));
  // An empty range at the very end is allowed, since 3 + 0 does not exceed the size, while 2 + 2
  // does.
  Dualize(&v, 3, 0);
  EXPECT_DEATH(Dualize(&v, 2, 2),
               test_support::CheckLine("futures.cc", "(start + len) <= v->size()"));
}

TEST(Futures, MutantsKeepTheParentsFirstHalf) {
  struct Case {
    const char* name;
    int desired;
    int held;
    int mutant_length;
  };
  // Half of 55 is 27, yet the mutant gets 50 inputs: 45 from the parent and 5 zeros. Half of 300
  // is 150, which is used as it is.
  const Case kCases[] = {
      {"short parent is padded with released buttons", 55, 45, 50},
      {"long parent is cut to half its desired length", 300, 300, 150},
  };
  for (const Case& c : kCases) {
    Future parent{.inputs = std::vector<uint8_t>(c.held, 0x81),
                  .weighted = true,
                  .desired_length = c.desired};
    std::vector<Future> futures = {parent};
    ArcFour rc("mutants");
    AddMutants(&futures, 0, 7, &rc);
    ASSERT_EQ(futures.size(), 8u) << c.name;
    EXPECT_EQ(futures[0].inputs, parent.inputs) << "the parent stays";
    ArcFour draws("mutants");
    for (int m = 1; m <= 7; m++) {
      const Future& f = futures[m];
      // A mutant takes two bytes, the first for flipping the weighting and the second for
      // mirroring, and each test holds for 1 byte value in 8. Swapping these lines would put the
      // test out of step with AddMutants.
      const bool flip = (draws.Byte() & 7) == 0;
      const bool mirror = (draws.Byte() & 7) == 0;
      EXPECT_TRUE(f.is_mutant);
      EXPECT_EQ(f.weighted, !flip) << c.name;
      EXPECT_EQ(f.desired_length, c.desired);
      ASSERT_EQ(static_cast<int>(f.inputs.size()), c.mutant_length) << c.name;
      for (int j = 0; j < c.mutant_length; j++) {
        const uint8_t expected = j < c.held ? (mirror ? 0x42 : 0x81) : 0;
        EXPECT_EQ(f.inputs[j], expected) << c.name << " mutant " << m << " input " << j;
      }
    }
  }
}

TEST(Futures, RefillAddsWeightedFuturesWhileTooFewAreLeft) {
  std::vector<Future> futures(33, Future{.inputs = {}, .weighted = true});
  futures.resize(36, Future{.inputs = {}, .weighted = false});
  ArcFour rc("refill");
  RefillFutures(&futures, &rc);
  ASSERT_EQ(futures.size(), 40u);
  // 33 weighted are left: two more are needed, then the rest draw uniformly.
  EXPECT_TRUE(futures[36].weighted);
  EXPECT_TRUE(futures[37].weighted);
  EXPECT_FALSE(futures[38].weighted);
  EXPECT_FALSE(futures[39].weighted);
  ArcFour again("refill");
  for (int i = 36; i < 40; i++) {
    // A refilled future has a length but no inputs; bringing it to that length is left to
    // FillFutures.
    EXPECT_TRUE(futures[i].inputs.empty());
    EXPECT_EQ(futures[i].desired_length, NewDesiredLength(&again));
  }
}

TEST(Futures, NextsComeFromTheFuturesFirstChunks) {
  const std::vector<uint8_t> a(12, 1), b(10, 2), too_short(9, 0);
  std::vector<uint8_t> a_too = a;
  a_too.back() = 7;  // differs only after the first ten
  // The future of nine inputs has no full chunk and is left out, and a_too shares its first ten
  // with a, so two chunks remain. The names use the position among the futures, not in the result.
  const NextMap nexts =
      FutureNexts({{.inputs = too_short}, {.inputs = b}, {.inputs = a}, {.inputs = a_too}});
  ASSERT_EQ(nexts.size(), 2u);
  // Ordered byte by byte, named after the first future that starts with the chunk.
  EXPECT_EQ(nexts.begin()->first, std::vector<uint8_t>(10, 1));
  EXPECT_EQ(nexts.begin()->second, "ftr-2");
  EXPECT_EQ(std::next(nexts.begin())->second, "ftr-1");
}

TEST(Futures, ChooseBestTakesTheFirstStrictlyLargestPositiveSum) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    std::vector<double> sums;
    int best;
  };
  // The choice behaves like a search that starts at index 0 with a sum of 0 and moves only to a
  // strictly greater one. Comparisons with not a number are false, so it is passed over. An answer
  // of 0 can therefore also mean that nothing was positive.
  const Case kCases[] = {
      {"no positive sum keeps the first", {-3.0, 0.0, -1.0}, 0},
      {"ties keep the earlier", {1.0, 4.0, 4.0}, 1},
      {"not a number never wins", {nan, 2.0, nan}, 1},
      {"only not a number", {nan, nan}, 0},
      {"the largest", {1.0, 2.0, 3.0}, 2},
  };
  for (const Case& c : kCases) EXPECT_EQ(ChooseBest(c.sums), c.best) << c.name;
}

}  // namespace
