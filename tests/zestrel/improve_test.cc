/*
 * Checks the four search approaches and the helpers around them. An approach builds variants of a
 * stretch of inputs, hands them to a CandidateJudge with the fraction of attempts done, and
 * collects those that get a score as pairs of score and inputs; KeepBest cuts such a list down.
 * FakeJudge stands in for a replay and records the calls, so the tests can see what was tried and
 * in what order. A bar out of reach isolates the building of candidates, and a low one exercises
 * the handling of improvements.
 */
#include "zestrel/improve.h"

#include <gtest/gtest.h>

#include <numeric>

#include "net/zerozuro.pb.h"
#include "support/check_line.h"

namespace {

// Scores a candidate by the sum of its inputs and calls it an improvement above a bar, the way
// a replay is judged, and records everything it saw.
class FakeJudge : public CandidateJudge {
 public:
  explicit FakeJudge(int bar) : bar_(bar) {}
  std::optional<double> Judge(const std::vector<uint8_t>& candidate, double fraction) override {
    seen.push_back(candidate);
    fractions.push_back(fraction);
    const int sum = std::accumulate(candidate.begin(), candidate.end(), 0);
    // An empty candidate needs its own check, since its sum of 0 would pass a negative bar.
    if (candidate.empty() || sum <= bar_) return std::nullopt;
    return sum;
  }
  void Announce(const std::string& line) override { lines.push_back(line); }

  std::vector<std::vector<uint8_t>> seen;
  std::vector<double> fractions;
  std::vector<std::string> lines;

 private:
  const int bar_;
};

TEST(Improve, TryDualizeAndReverseTriesTheMirrorThenItsReversal) {
  // a b c d e f with the span c d e.
  const std::vector<uint8_t> start = {0x01, 0x02, 0x04, 0x10, 0x40, 0x80};
  // Within the span 0x04, 0x10, 0x40 become 0x08, 0x20, 0x80, and reversing puts 0x80 first. Both
  // candidates hold the same bytes, hence the same sum of 299 in both lines.
  const std::vector<uint8_t> mirrored = {0x01, 0x02, 0x08, 0x20, 0x80, 0x80};
  const std::vector<uint8_t> reversed = {0x01, 0x02, 0x80, 0x20, 0x08, 0x80};
  for (bool keep : {false, true}) {
    std::vector<uint8_t> v = start;
    FakeJudge judge(0);
    Improvements found;
    TryDualizeAndReverse(&judge, 0.5, &v, 2, 3, &found, keep);
    ASSERT_EQ(judge.seen.size(), 2u);
    EXPECT_EQ(judge.seen[0], mirrored);
    EXPECT_EQ(judge.seen[1], reversed);
    // The mirroring stays in v either way; the flag decides whether the reversal stays too.
    EXPECT_EQ(v, keep ? reversed : mirrored);
    EXPECT_EQ(judge.lines,
              (std::vector<std::string>{"Improved! 299.000000\n", "Improved (rev)! 299.000000\n"}));
    EXPECT_EQ(found.size(), 2u);
  }
  std::vector<uint8_t> v = start;
  FakeJudge judge(0);
  Improvements found;
  EXPECT_DEATH(TryDualizeAndReverse(&judge, 0, &v, 4, 3, &found, false),
               test_support::CheckLine("improve.cc", "(start + len) <= v->size()"));
}

TEST(Improve, RandomBuildsCandidatesOfTheStretchsLength) {
  const std::vector<uint8_t> improveme(25, 0);
  const std::vector<uint8_t> motif = {1, 2, 3, 4, 5, 6, 7};
  FakeJudge judge(1000);
  Improvements found;
  ArcFour rc("seed");
  TryRandom(
      improveme, 4, &rc, [&](ArcFour*) { return &motif; }, &judge, &found);
  ASSERT_EQ(judge.seen.size(), 4u);
  for (const auto& c : judge.seen) {
    ASSERT_EQ(c.size(), 25u);
    // Three whole motifs fill indexes 0 to 20, so the fourth begins at 21 and gives only 1, 2, 3,
    // 4.
    EXPECT_EQ(c[21], 1) << "the last motif is cut";
    EXPECT_EQ(c[24], 4);
  }
  EXPECT_EQ(judge.fractions, (std::vector<double>{0, 0.25, 0.5, 0.75}));
  EXPECT_TRUE(found.empty());
}

TEST(Improve, OppositesMirrorTheWholeThenTheFirstHalfBack) {
  const std::vector<uint8_t> improveme = {0x80, 0x80, 0x80, 0x80, 0x01};
  FakeJudge judge(1000);
  Improvements found;
  ArcFour rc("opp");
  TryOpposites(improveme, 3, &rc, &judge, &found);
  // Two tests per call: the two fixed calls, then one per attempt.
  ASSERT_EQ(judge.seen.size(), 2u * (2 + 3));
  EXPECT_EQ(judge.seen[0], (std::vector<uint8_t>{0x40, 0x40, 0x40, 0x40, 0x02}));
  // Index 1 is the whole reversed, and index 2 opens the second fixed call. Half of 5 is 2, so two
  // inputs are mirrored back to 0x80, which works because the first call left the stretch mirrored
  // but not reversed.
  EXPECT_EQ(judge.seen[2], (std::vector<uint8_t>{0x80, 0x80, 0x40, 0x40, 0x02}));
  for (const auto& c : judge.seen) EXPECT_EQ(c.size(), improveme.size());
  // Indexes 0 to 3 belong to the fixed calls. Attempts start at 4 and take two tests each, so
  // index 6 opens the second of three.
  EXPECT_EQ(judge.fractions[4], 0.0);
  EXPECT_DOUBLE_EQ(judge.fractions[6], 1.0 / 3);
}

TEST(Improve, AblationOnlyReleasesButtonsAndSkipsUnchangedCandidates) {
  const std::vector<uint8_t> improveme(40, 0xC3);
  FakeJudge judge(0);
  Improvements found;
  ArcFour rc("abl");
  TryAblation(improveme, 50, &rc, &judge, &found);
  // An attempt that changes nothing is not judged, so fewer than 50 calls may arrive.
  EXPECT_LE(judge.seen.size(), 50u);
  EXPECT_FALSE(judge.seen.empty());
  for (const auto& c : judge.seen) {
    EXPECT_NE(c, improveme);
    // Masking with the inverted original leaves just the buttons that the candidate presses and
    // the original does not.
    for (size_t i = 0; i < c.size(); i++) EXPECT_EQ(c[i] & ~improveme[i], 0);
  }
  EXPECT_EQ(found.size(), judge.lines.size());
  EXPECT_EQ(judge.lines[0].rfind("Improved (abl ", 0), 0u);
}

TEST(Improve, ChopSpendsOneAttemptPerEvaluation) {
  struct Case {
    const char* name;
    int bar;
  };
  // Never an improvement: every attempt cuts the stretch once. Always one (while anything is
  // left): the cuts go deeper, each new improvement using up an attempt of its own.
  const Case kCases[] = {{"never improves", 100000}, {"improves while inputs are left", 0}};
  for (const Case& c : kCases) {
    // Sixty inputs of 1 make the sum equal to the length, so a bar of 0 accepts any candidate that
    // is not empty and 100000 accepts none.
    const std::vector<uint8_t> improveme(60, 1);
    FakeJudge judge(c.bar);
    Improvements found;
    ArcFour rc("chop");
    TryChop(improveme, 20, &rc, &judge, &found);
    EXPECT_LE(judge.seen.size(), 20u) << c.name;
    EXPECT_GE(judge.seen.size(), 10u) << c.name;
    for (const auto& cand : judge.seen) EXPECT_LT(cand.size(), improveme.size()) << c.name;
    if (c.bar == 0) {
      // Chopping on: a later candidate is shorter than the one before, until a restart.
      bool deeper = false;
      for (size_t i = 1; i < judge.seen.size(); i++) {
        deeper = deeper || judge.seen[i].size() < judge.seen[i - 1].size();
      }
      EXPECT_TRUE(deeper);
      EXPECT_NE(judge.lines[0].find("depth 0"), std::string::npos);
    } else {
      EXPECT_EQ(judge.seen.size(), 20u);
      EXPECT_TRUE(found.empty());
    }
  }
}

TEST(Improve, NoAttemptsLeaveOnlyTheFixedCallsOfOpposites) {
  const std::vector<uint8_t> motif = {1};
  // 1 2 3 mirrored whole and reversed, then its first input mirrored back and "reversed".
  const std::vector<std::vector<uint8_t>> kFixedCalls = {
      {2, 1, 3}, {3, 1, 2}, {1, 1, 3}, {1, 1, 3}};
  for (int approach : {TryImproveRequest::RANDOM, TryImproveRequest::OPPOSITES,
                       TryImproveRequest::ABLATION, TryImproveRequest::CHOP}) {
    for (auto [improveme, iters] :
         {std::pair{std::vector<uint8_t>{}, 10}, std::pair{std::vector<uint8_t>{1, 2, 3}, 0},
          std::pair{std::vector<uint8_t>{1, 2, 3}, -5}}) {
      // With a bar of -1 even a candidate with all buttons released is accepted, so a stray
      // evaluation would show up in found as well.
      FakeJudge judge(-1);
      Improvements found;
      ArcFour rc("x");
      RunApproach(
          approach, improveme, iters, &rc, [&](ArcFour*) { return &motif; }, &judge, &found);
      // OPPOSITES makes its two fixed calls even for a zero or negative number of attempts, but
      // not for an empty stretch.
      if (approach == TryImproveRequest::OPPOSITES && !improveme.empty()) {
        EXPECT_EQ(judge.seen, kFixedCalls) << iters;
        EXPECT_EQ(judge.fractions, std::vector<double>(4, 0.0)) << iters;
        EXPECT_EQ(found.size(), 4u) << iters;
      } else {
        EXPECT_TRUE(judge.seen.empty()) << approach << " " << iters;
        EXPECT_TRUE(found.empty()) << approach << " " << iters;
      }
    }
  }
}

TEST(Improve, KeepBestCutsToTheHighestScoresKeepingTiesInOrder) {
  auto make = [](std::vector<double> scores) {
    Improvements out;
    for (size_t i = 0; i < scores.size(); i++) {
      // The single input is the position in the list, which tells equal scores apart after
      // sorting.
      out.emplace_back(scores[i], std::vector<uint8_t>{static_cast<uint8_t>(i)});
    }
    return out;
  };
  Improvements twelve = make({1, 9, 3, 9, 5, 6, 7, 8, 2, 10, 0, 4});
  KeepBest(10, &twelve);
  ASSERT_EQ(twelve.size(), 10u);
  EXPECT_EQ(twelve[0].first, 10);
  EXPECT_EQ(twelve[1].second[0], 1) << "equal scores keep the order found";
  EXPECT_EQ(twelve[2].second[0], 3);
  EXPECT_EQ(twelve[9].first, 2);

  // Below the limit the list is not even sorted, and a negative limit cuts nothing.
  Improvements seven = make({3, 1, 2, 7, 5, 6, 4});
  KeepBest(10, &seven);
  EXPECT_EQ(seven, make({3, 1, 2, 7, 5, 6, 4})) << "all, unsorted";
  KeepBest(-1, &seven);
  EXPECT_EQ(seven.size(), 7u);
}

}  // namespace
