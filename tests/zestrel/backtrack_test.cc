/*
 * Checks the steps of a backtrack one by one: choosing a checkpoint, turning the stretch of inputs
 * into a batch of improvement requests, turning replies into named replacements, and merging these
 * with the original stretch. Plain values are fed to each step rather than the output of the step
 * before, so the tests share no state and can run in any order.
 */
#include "zestrel/backtrack.h"

#include <gtest/gtest.h>

#include "support/check_line.h"

namespace {

TEST(Backtrack, ChoosesTheNewestCheckpointMoreThanTheStretchBack) {
  struct Case {
    const char* name;
    std::vector<int> movenums;
    int movie_length, warmup_end, chosen;
  };
  // The result is an index into movenums, or -1 for none. In a movie of 750 inputs, 500 is only
  // 250 back while 400 is 350 back, so index 3 is chosen. In one of 500, checkpoint 200 is exactly
  // 300 back and loses to 100.
  const Case kCases[] = {
      {"250 back is too near", {100, 200, 300, 400, 500, 600, 700}, 750, 12, 3},
      {"exactly 300 back is too near", {100, 200, 300}, 500, 12, 0},
      {"a checkpoint at the warm-up's end is not taken", {100, 200}, 450, 100, -1},
      {"none yet", {}, 250, 12, -1},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(ChooseCheckpoint(c.movenums, c.movie_length, c.warmup_end), c.chosen) << c.name;
  }
}

TEST(Backtrack, RequestsEveryApproachWithItsSeeds) {
  const std::vector<HelperRequest> requests = ImproveRequests({1, 2}, {3, 4, 5}, {6}, 2.5, 400);
  // One OPPOSITES request and ten each of ABLATION, CHOP and RANDOM make 31; the seed checks below
  // pin where the groups begin.
  ASSERT_EQ(requests.size(), 31u);
  std::vector<std::string> seeds;
  for (const HelperRequest& r : requests) {
    ASSERT_TRUE(r.has_tryimprove());
    ASSERT_FALSE(r.has_zestrel());
    const TryImproveRequest& t = r.tryimprove();
    EXPECT_EQ(t.start_state(), std::string("\1\2"));
    EXPECT_EQ(t.improveme(), std::string("\3\4\5"));
    EXPECT_EQ(t.end_state(), std::string("\6"));
    EXPECT_EQ(t.end_integral(), 2.5);
    EXPECT_EQ(t.iters(), 200);
    EXPECT_EQ(t.maxbest(), 10);
    seeds.push_back(TryImproveRequest::Approach_Name(t.approach()) + " " + t.seed());
  }
  EXPECT_EQ(seeds[0], "OPPOSITES opp400");
  EXPECT_EQ(seeds[1], "ABLATION abl400.0");
  EXPECT_EQ(seeds[10], "ABLATION abl400.9");
  EXPECT_EQ(seeds[11], "CHOP chop400.0");
  EXPECT_EQ(seeds[21], "RANDOM seed400.0");
  EXPECT_EQ(seeds[30], "RANDOM seed400.9");
}

TEST(Backtrack, ReplacementsAreNamedAfterTheirRequest) {
  TryImproveRequest req;
  req.set_approach(TryImproveRequest::CHOP);
  req.set_iters(200);
  req.set_seed("chop400.3");
  TryImproveResponse res;
  res.add_inputs(std::string("\1\2"));
  res.add_score(4.5);
  const std::vector<Replacement> out = RepliesToReplacements(req, res);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].method, "CHOP-200-chop400.3");
  EXPECT_EQ(out[0].inputs, (std::vector<uint8_t>{1, 2}));
  EXPECT_EQ(out[0].score, 4.5);
  // With two scores and one entry of inputs the lists no longer pair up by index, which must stop
  // the process.
  res.add_score(1.0);
  EXPECT_DEATH(RepliesToReplacements(req, res),
               test_support::CheckLine("backtrack.cc", "res.score_size() == res.inputs_size()"));
}

TEST(Backtrack, CandidatesDropDuplicatesOfTheOriginalAndOfEachOther) {
  const std::vector<uint8_t> original = {1, 2, 3};
  // The second entry repeats the original and the third repeats the first. Both go although their
  // scores and names differ: inputs alone decide, and the earlier entry keeps its name.
  const std::vector<Replacement> replacements = {
      {{1, 2}, 3.0, "CHOP-200-a"},
      {{1, 2, 3}, 2.0, "ABLATION-200-b"},
      {{1, 2}, 1.0, "CHOP-200-c"},
      {{3}, 1.0, "RANDOM-200-d"},
  };
  std::vector<std::vector<uint8_t>> nexts;
  std::vector<std::string> names;
  EXPECT_EQ(BacktrackCandidates(original, replacements, &nexts, &names), 2);
  EXPECT_EQ(nexts, (std::vector<std::vector<uint8_t>>{{1, 2, 3}, {1, 2}, {3}}));
  EXPECT_EQ(names, (std::vector<std::string>{"original", "CHOP-200-a", "RANDOM-200-d"}));
}

TEST(Backtrack, ImprovabilityReadsLowHighOrNeutral) {
  struct Case {
    double improvability;
    const char* line;
  };
  // Both 5% and 30% still read as neutral, so the limits lie outside them.
  const Case kCases[] = {
      {0.01, "Improvability only \33[1;32;40m1.00% :)\33[m\n"},
      {0.05, "Improvability is \33[1;36;40m5.00%\33[m\n"},
      {0.3, "Improvability is \33[1;36;40m30.00%\33[m\n"},
      {0.5, "Improvability high at \33[1;31;40m50.00% :(\33[m\n"},
  };
  for (const Case& c : kCases) EXPECT_EQ(ImprovabilityLine(c.improvability), c.line);
}

}  // namespace
