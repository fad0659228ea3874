/*
 * Checks how futures become scores: ExtraFuture builds one more future from a candidate,
 * FutureMeasure rates a single future in two ways, and FutureTally gathers such ratings.
 */
#include "zestrel/scoring.h"

#include <gtest/gtest.h>

namespace {

TEST(Scoring, ExtraFutureHoldsTheLastInputForTheAverageLength) {
  struct Case {
    const char* name;
    std::vector<uint8_t> next;
    std::vector<std::vector<uint8_t>> futures;
    std::vector<uint8_t> extra;
  };
  // Lengths 50 and 51 average to 50.5, which is cut to 50 copies of the last input, 0x80.
  const Case kCases[] = {
      {"average length truncated",
       {1, 2, 0x80},
       {std::vector<uint8_t>(50), std::vector<uint8_t>(51)},
       std::vector<uint8_t>(50, 0x80)},
      {"no futures", {1, 2}, {}, {}},
      {"no candidate input to hold", {}, {std::vector<uint8_t>(50)}, {}},
      {"futures without inputs", {3}, {{}, {}}, {}},
  };
  for (const Case& c : kCases) EXPECT_EQ(ExtraFuture(c.next, c.futures), c.extra) << c.name;
}

TEST(Scoring, FuturesAddRisesAndOnlyHelpfulAverages) {
  struct Case {
    const char* name;
    FutureMeasure measure;
    double average, per_future, candidate;
  };
  // In the first case the average is 8 / 4 = 2. The per-future score is 2 + 3 - 1 = 4, while the
  // candidate score leaves the fall out and gives 2 + 3 = 5.
  const Case kCases[] = {
      {"rise and positive average", {8.0, 4, 3.0, -1.0}, 2.0, 4.0, 5.0},
      // Every objective falls: the candidate sees only a positive average, the master the fall.
      {"all fall, positive average", {6.0, 2, 0.0, -7.0}, 3.0, -4.0, 3.0},
      {"negative average is left out", {-8.0, 4, 1.0, 0.0}, -2.0, -1.0, 1.0},
      {"no inputs average to 0", {0.0, 0, 0.0, 0.0}, 0.0, 0.0, 0.0},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(c.measure.Average(), c.average) << c.name;
    EXPECT_EQ(c.measure.PerFutureScore(), c.per_future) << c.name;
    EXPECT_EQ(c.measure.CandidateScore(), c.candidate) << c.name;
  }
}

TEST(Scoring, TallySumsAndBoundsTheCandidateScores) {
  FutureTally tally;
  tally.Add({8.0, 4, 3.0, -1.0});
  tally.Add({-8.0, 4, 1.0, 0.0});
  tally.Add({});
  // The candidate scores 5, 1 and 0 are summed; per-future scores would give 4 - 1 + 0 = 3.
  EXPECT_EQ(tally.futures_score, 6.0);
  EXPECT_EQ(tally.best, 5.0);
  EXPECT_EQ(tally.worst, 0.0);
}

}  // namespace
