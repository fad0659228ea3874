/*
 * Follows a set of weighted objectives, each a list of RAM locations compared in order, through
 * its uses: learning weights from a run, scoring one memory against another, ranking a memory
 * among those observed, and loading and saving as text. Expected scores are recomputed from the
 * individual objectives and weights, or by the plain walk that a class-wide switch turns on.
 * Ranking depends on earlier Observe calls, whereas scoring uses only the weights.
 */
#include "objectives/weighted_objectives.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "support/check_line.h"
#include "support/scratch_dir.h"

namespace {

using Memory = WeightedObjectives::Memory;
using test_support::ScratchDir;

// A memory of the full RAM length with the given bytes at its start.
Memory Ram(std::vector<uint8_t> start) {
  // Resizing fills the remaining bytes with zeros.
  start.resize(2048);
  return start;
}

TEST(WeightedObjectivesTest, WeightIsTheShareOfDistinctValuesClimbed) {
  // Location 1 goes 5, 7, 6: of its values 5, 6, 7 the run climbed from the first to the second.
  // Location 2 never moves, location 3 ends lower than it began.
  const std::vector<Memory> run = {Ram({0, 5, 0, 9}), Ram({0, 7, 0, 4}), Ram({0, 6, 0, 2})};
  // The objective {2} is given twice but kept once, hence a size of 3.
  WeightedObjectives set({{1}, {2}, {3}, {2}});
  EXPECT_EQ(set.Size(), 3u);
  testing::internal::CaptureStdout();
  // Each step adds its change in rank divided by the number of distinct values. Location 1 has
  // ranks 0, 2, 1 of 3, so 2/3 - 1/3 = 1/3; location 3 has ranks 2, 1, 0, so -2/3. A sum that is
  // not above zero is reported and the weight becomes 0.
  set.WeightByExamples(run);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Bad objective lost more than gained: 0.000000 / 2\n"
            "Bad objective lost more than gained: -0.666667 / 3\n");
  const auto all = set.GetAll();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_DOUBLE_EQ(all[0].second, 1.0 / 3);
  EXPECT_EQ(all[1].second, 0.0);
  EXPECT_EQ(all[2].second, 0.0);

  ScratchDir dir;
  const std::string file = dir.Path("game.objectives");
  testing::internal::CaptureStdout();
  EXPECT_TRUE(set.SaveToFile(file));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Saved weighted objectives to " + file + "\n");
  // Objectives of weight 0 are not saved, so only location 1 remains.
  EXPECT_EQ(ScratchDir::Slurp(file), "0.333333 1\n");
}

// One memory has no step to learn from, so the sum is 0 and the objective is reported as bad.
TEST(WeightedObjectivesTest, ASingleMemoryTeachesNothing) {
  WeightedObjectives set({{0, 1}});
  testing::internal::CaptureStdout();
  set.WeightByExamples({Ram({3, 4})});
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Bad objective lost more than gained: 0.000000 / 0 1\n");
  EXPECT_EQ(set.GetAll()[0].second, 0.0);
}

TEST(WeightedObjectivesTest, ComparisonsAddTheWeightsInEitherDirection) {
  ScratchDir dir;
  // All of these weights are sums of a few powers of two, so adding them up loses nothing to
  // rounding.
  const std::string file =
      dir.Make("w.objectives", "0.5 0\n0.25 1 2\n0.125 2\n0.0625 3 0\n1.5 4\n");
  const auto set = WeightedObjectives::LoadFromFile(file);
  ASSERT_EQ(set->Size(), 5u);
  double total = 0;
  for (const auto& [objective, weight] : set->GetAll()) total += weight;

  std::mt19937 random(5);
  for (int i = 0; i < 200; i++) {
    Memory a = Ram({});
    Memory b = Ram({});
    for (int l = 0; l < 5; l++) {
      // Three possible values at five locations make ties common, so the equal case is exercised
      // as well.
      a[l] = static_cast<uint8_t>(random() % 3);
      b[l] = static_cast<uint8_t>(random() % 3);
    }
    EXPECT_EQ(set->Evaluate(a, a), 0.0);
    // Swapping the memories must flip the sign exactly, not just approximately.
    EXPECT_EQ(set->Evaluate(a, b), -set->Evaluate(b, a));
    // For any two memories an objective is smaller one way, smaller the other way, or equal, so
    // the three sums must make up the total weight.
    double equal = 0;
    for (const auto& [objective, weight] : set->GetAll()) {
      bool same = true;
      for (int l : *objective) same &= a[l] == b[l];
      if (same) equal += weight;
    }
    EXPECT_DOUBLE_EQ(set->WeightedLess(a, b) + set->WeightedLess(b, a) + equal, total);
    EXPECT_DOUBLE_EQ(set->Evaluate(a, b), set->WeightedLess(a, b) - set->WeightedLess(b, a));
  }
  // Without objectives there is nothing to add, so even differing memories score 0.
  EXPECT_EQ(WeightedObjectives().WeightedLess(Ram({1}), Ram({2})), 0.0);
}

// Scoring by the differing bytes gives the very doubles that a walk of every objective gives.
TEST(WeightedObjectivesTest, ScoringByDifferingBytesMatchesTheWalkBitForBit) {
  std::mt19937 random(11);
  // Picks one of the first hot locations; a small argument makes objectives and changes meet on
  // the same bytes.
  auto location = [&](int hot) { return static_cast<int>(random() % hot); };
  // Objectives crowd on a few hot bytes, so that several share each, and some list a byte
  // twice; their weights are of all magnitudes, so that the order of the sums shows.
  std::vector<std::vector<int>> objectives;
  for (int i = 0; i < 300; i++) {
    const int length = 1 + static_cast<int>(random() % 4);
    std::vector<int> objective;
    objective.reserve(length + 1);
    for (int k = 0; k < length; k++) objective.push_back(location(k == 0 ? 64 : 2048));
    // An objective that lists a byte twice must still be added only once when that byte differs.
    if (i % 17 == 0) objective.push_back(objective[0]);
    objectives.push_back(objective);
  }
  WeightedObjectives set(objectives);
  std::vector<Memory> run;
  Memory m = Ram({});
  for (int frame = 0; frame < 40; frame++) {
    for (int k = 0; k < 30; k++) {
      // Odd frames change hot bytes only, even ones bytes anywhere. As m carries over,
      // neighbouring memories differ in at most 30 places.
      m[location(frame % 2 ? 64 : 2048)] = static_cast<uint8_t>(random());
    }
    run.push_back(m);
  }
  set.WeightByExamples(run);

  int scored = 0;
  auto both = [&](const Memory& a, const Memory& b) {
    // The switch belongs to the class, not to this set, so it affects every instance. The lambda
    // turns it off again before the second pair of scores and leaves it off.
    WeightedObjectives::UsePlainScoring(true);
    const double plain[] = {set.Evaluate(a, b), set.WeightedLess(a, b)};
    WeightedObjectives::UsePlainScoring(false);
    const double fast[] = {set.Evaluate(a, b), set.WeightedLess(a, b)};
    for (int k = 0; k < 2; k++) {
      // Comparing bits is stricter than ==: it also tells 0.0 from -0.0 and allows no difference
      // in rounding.
      EXPECT_EQ(std::bit_cast<uint64_t>(fast[k]), std::bit_cast<uint64_t>(plain[k]));
    }
    if (plain[0] != 0.0) scored++;
  };
  for (size_t i = 0; i + 1 < run.size(); i++) {
    both(run[i], run[i + 1]);
    both(run[i + 1], run[i]);
    both(run[i], run[i]);
  }
  // A memory that differs everywhere touches every objective.
  Memory inverted = run.back();
  for (uint8_t& byte : inverted) byte = static_cast<uint8_t>(~byte);
  both(run.front(), inverted);
  // Guards against an empty success, in which both ways agree only because nearly every score is
  // zero.
  EXPECT_GT(scored, 20);
}

// The rank is the share of observations strictly below the value. Observations 1, 2, 2, 3 give 2 a
// rank of 1/4, 3 a rank of 3/4 and 4 a rank of 1.
TEST(WeightedObjectivesTest, NormalizedRankCountsTheObservationsBelow) {
  WeightedObjectives set({{0}, {1}});
  // With nothing observed the result is NaN, which compares unequal even to itself and so needs
  // isnan.
  EXPECT_TRUE(std::isnan(set.GetNormalizedValue(Ram({1, 1}))));
  for (uint8_t v : {3, 2, 1, 2}) set.Observe(Ram({v, 0}));
  const struct {
    uint8_t value;
    double rank;
  } kCases[] = {{0, 0.0}, {1, 0.0}, {2, 0.25}, {3, 0.75}, {4, 1.0}};
  for (const auto& c : kCases) {
    // Location 1 was always 0, so a memory with 0 there ranks 0.
    const std::vector<double> ranks = set.GetNormalizedValues(Ram({c.value, 0}));
    EXPECT_EQ(ranks, (std::vector<double>{c.rank, 0.0})) << int{c.value};
    // The single value is the mean over both objectives, and the second contributes 0.
    EXPECT_EQ(set.GetNormalizedValue(Ram({c.value, 0})), c.rank / 2) << int{c.value};
  }
  // A new observation is sorted in before the next rank.
  set.Observe(Ram({0, 0}));
  // The observations at location 0 are now 0, 1, 2, 2, 3, of which two in five lie below 2.
  EXPECT_EQ(set.GetNormalizedValues(Ram({2, 0}))[0], 0.4);
}

// Blank lines and a weight without locations are skipped, and the second "3 1" line leaves the
// first weight of 0.5 in place. A weight of 0 is accepted on loading, though not written back.
TEST(WeightedObjectivesTest, ReadsWhatItWritesAndSkipsWhatSaysNothing) {
  ScratchDir dir;
  const std::string file = dir.Make("in.objectives",
                                    "0.5 3 1\r\n"
                                    "\n"
                                    "   \n"
                                    "0.25\t7  \n"
                                    "0.75\n"
                                    "0.125 3 1\n"
                                    "0 9\n"
                                    "1 8\n"
                                    "2 2047");  // no line end: not read
  const auto set = WeightedObjectives::LoadFromFile(file);
  std::vector<std::pair<std::vector<int>, double>> got;
  // GetAll hands out pointers to the locations, so they are copied to compare contents. The result
  // is sorted by location: 8 comes before 9 although the file has them the other way round.
  for (const auto& [objective, weight] : set->GetAll()) got.emplace_back(*objective, weight);
  EXPECT_EQ(got, (std::vector<std::pair<std::vector<int>, double>>{
                     {{3, 1}, 0.5}, {{7}, 0.25}, {{8}, 1.0}, {{9}, 0.0}}));

  const std::string out = dir.Path("out.objectives");
  testing::internal::CaptureStdout();
  EXPECT_TRUE(set->SaveToFile(out));
  testing::internal::GetCapturedStdout();
  // The objective of weight 0 is left out.
  EXPECT_EQ(ScratchDir::Slurp(out), "0.500000 3 1\n0.250000 7\n1.000000 8\n");
  // A missing file loads as an empty set, not as a null pointer.
  EXPECT_EQ(WeightedObjectives::LoadFromFile(dir.Path("missing"))->Size(), 0u);
}

TEST(WeightedObjectivesDeathTest, ABadLineStopsWithTheFileAndLine) {
  // Weights must be finite and not negative, and locations must lie in 0 to 2047. A number too
  // large for an integer is refused rather than wrapped.
  const struct {
    const char* line;
    const char* message;
  } kCases[] = {
      {"x 1", "\"x\" is not a number"},
      {"0.5 1 two", "\"two\" is not a whole number"},
      {"0.5 1.5", "\"1.5\" is not a whole number"},
      {"-0.5 1", "weight -0.5 is not a finite number"},
      {"nan 1", "weight nan is not a finite number"},
      {"inf 1", "weight inf is not a finite number"},
      {"0.5 2048", "location 2048 is outside RAM"},
      {"0.5 3 -1", "location -1 is outside RAM"},
      {"0.5 99999999999999999999", "is not a whole number"},
  };
  ScratchDir dir;
  for (const auto& c : kCases) {
    // A good line and a blank one come first, so the expected line number 3 shows that skipped
    // lines are counted too.
    const std::string file = dir.Make("bad.objectives", "0.5 1\n\n" + std::string(c.line) + "\n");
    EXPECT_DEATH(WeightedObjectives::LoadFromFile(file), file + ":3: .*" + c.message) << c.line;
  }
}

TEST(WeightedObjectivesTest, AFileThatCannotBeWrittenIsNamedWithTheReason) {
  ScratchDir dir;
  WeightedObjectives set(std::vector<std::vector<int>>{{1}});
  const std::string file = dir.Path("no/such/dir.objectives");
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  // A failed save returns false and names the file and the reason on stderr, without the success
  // message on stdout.
  EXPECT_FALSE(set.SaveToFile(file));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Could not write " + file + ": No such file or directory\n");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// A memory of 4 bytes has locations 0 to 3, so location 4 is the first one outside and must end
// the process instead of being read.
TEST(WeightedObjectivesDeathTest, ALocationOutsideTheMemoryStopsTheWeighting) {
  WeightedObjectives set(std::vector<std::vector<int>>{{4}});
  EXPECT_DEATH(set.WeightByExamples({Memory(4), Memory(4)}),
               test_support::CheckLine("value_tuples.cc", "objective[i] < mem.size()"));
}

}  // namespace
