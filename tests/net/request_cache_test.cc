/*
 * Replays scripts of saves and lookups against a RequestCache and checks which answer, if any,
 * each lookup returns. Small builders make requests that differ in known bytes, and Save, Hit and
 * Miss wrap them as steps. The table-driven test runs each script on a new cache of the given
 * capacity, so what a step expects depends on the saves before it in the same script. The
 * remaining tests check that stored answers are independent of the caller's message and that a
 * capacity of zero stops the process.
 */
#include "net/request_cache.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "net/zerozuro.pb.h"
#include "support/check_line.h"

namespace {

// An evaluation request whose candidate is the single input `input`.
HelperRequest Candidate(char input) {
  HelperRequest request;
  request.mutable_zestrel()->set_current_state("state");
  request.mutable_zestrel()->set_next(std::string(1, input));
  request.mutable_zestrel()->add_futures()->set_inputs("future");
  return request;
}

// With "statf" this differs from Candidate('a') in one byte at equal length, so neither a length
// check nor a comparison of candidates can tell the two apart.
HelperRequest WithState(const std::string& state) {
  HelperRequest request = Candidate('a');
  request.mutable_zestrel()->set_current_state(state);
  return request;
}

// The added byte is a zero: "future" grows from 6 to 7 bytes, and a comparison that stopped at a
// terminator would take both for equal.
HelperRequest WithLongerFuture() {
  HelperRequest request = Candidate('a');
  request.mutable_zestrel()->mutable_futures(0)->mutable_inputs()->push_back('\0');
  return request;
}

struct Step {
  // Saves an answer with this score, or looks the request up and expects that score or a miss.
  enum { kSave, kLookup } op;
  HelperRequest request;
  // Empty means that a lookup must miss. A save step must have a value, since the replay
  // dereferences it without a check.
  std::optional<double> score;
};

Step Save(const HelperRequest& request, double score) { return {Step::kSave, request, score}; }
Step Hit(const HelperRequest& request, double score) { return {Step::kLookup, request, score}; }
Step Miss(const HelperRequest& request) { return {Step::kLookup, request, std::nullopt}; }

// For capacity 8: the ninth save, 'i', pushes out 'a', while 'b' to 'i' still answer with 1 to 8.
std::vector<Step> SaveNine() {
  std::vector<Step> steps;
  steps.reserve(10);
  for (int i = 0; i < 9; i++) steps.push_back(Save(Candidate(static_cast<char>('a' + i)), i));
  steps.push_back(Miss(Candidate('a')));
  for (int i = 1; i < 9; i++) steps.push_back(Hit(Candidate(static_cast<char>('a' + i)), i));
  return steps;
}

// Two saves of 'x' plus 'a' to 'f' fill all 8 places. The hit after 'g' shows that evicting the
// older copy leaves the newer one reachable.
std::vector<Step> SavedTwice() {
  std::vector<Step> steps = {Save(Candidate('x'), 1), Save(Candidate('x'), 2)};
  for (int i = 0; i < 6; i++) steps.push_back(Save(Candidate(static_cast<char>('a' + i)), i));
  // Eight entries now; the next save evicts the older copy, the one after that the newer.
  steps.push_back(Hit(Candidate('x'), 2));
  steps.push_back(Save(Candidate('g'), 6));
  steps.push_back(Hit(Candidate('x'), 2));
  steps.push_back(Save(Candidate('h'), 7));
  steps.push_back(Miss(Candidate('x')));
  return steps;
}

TEST(RequestCacheTest, KeepsTheNewestAnswersByExactRequestBytes) {
  const struct {
    const char* name;
    int capacity;
    std::vector<Step> steps;
  } kCases[] = {
      {"the first of nine saves is forgotten", 8, SaveNine()},
      {"a hit does not renew its entry",
       2,
       {Save(Candidate('x'), 1), Save(Candidate('y'), 2), Hit(Candidate('x'), 1),
        Save(Candidate('z'), 3), Miss(Candidate('x')), Hit(Candidate('y'), 2),
        Hit(Candidate('z'), 3)}},
      {"a request saved twice takes two places and the newer answers", 8, SavedTwice()},
      {"requests one byte apart never share an entry",
       8,
       {Save(Candidate('a'), 1), Miss(WithState("statf")), Miss(WithLongerFuture()),
        Save(WithState("statf"), 2), Save(WithLongerFuture(), 3), Hit(Candidate('a'), 1),
        Hit(WithState("statf"), 2), Hit(WithLongerFuture(), 3)}},
      {"the empty request matches only itself",
       8,
       {Save(HelperRequest(), 1), Miss(Candidate('a')), Save(Candidate('a'), 2),
        Hit(HelperRequest(), 1), Hit(Candidate('a'), 2)}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    RequestCache cache(c.capacity);
    for (size_t i = 0; i < c.steps.size(); i++) {
      const Step& step = c.steps[i];
      if (step.op == Step::kSave) {
        ZestrelResponse response;
        response.set_immediate_score(*step.score);
        cache.Save(step.request, response);
        continue;
      }
      const google::protobuf::Message* found = cache.Lookup(step.request);
      if (!step.score) {
        EXPECT_EQ(found, nullptr) << "step " << i;
        continue;
      }
      // The cast also gives null for an answer of another type, so the assertion covers both a
      // miss and a wrong type before the dereference.
      const auto* response = dynamic_cast<const ZestrelResponse*>(found);
      ASSERT_NE(response, nullptr) << "step " << i;
      EXPECT_EQ(response->immediate_score(), *step.score) << "step " << i;
    }
  }
}

TEST(RequestCacheTest, StoresACopyOfEitherKindOfAnswer) {
  RequestCache cache(8);
  HelperRequest improve;
  improve.mutable_tryimprove()->set_seed("seed");
  TryImproveResponse answer;
  answer.add_inputs("abc");
  cache.Save(improve, answer);
  // Emptying the caller's message after the save would empty the found answer too if the cache
  // only kept a reference.
  answer.clear_inputs();

  const auto* found = dynamic_cast<const TryImproveResponse*>(cache.Lookup(improve));
  ASSERT_NE(found, nullptr);
  ASSERT_EQ(found->inputs_size(), 1);
  EXPECT_EQ(found->inputs(0), "abc");
}

TEST(RequestCacheDeathTest, NeedsRoomForOneAnswer) {
  EXPECT_DEATH(RequestCache(0), test_support::CheckLine("request_cache.cc", "size >= 1"));
}

}  // namespace
