/*
 * Prepares and digests one attempt at improving a stretch of the movie. A checkpoint index fixes
 * where the stretch starts, the stretch and its two end states go into a batch of requests, and
 * the answers come back as named replacements. These are then merged with the original play into
 * two parallel lists, inputs and names. The functions keep no state between calls.
 */
#include "zestrel/backtrack.h"

#include <set>

#include "base/check.h"
#include "base/stringprintf.h"
#include "net/bytes_field.h"
#include "objectives/bytes_less.h"
#include "zestrel/tuning.h"

int ChooseCheckpoint(const std::vector<int>& checkpoint_movenums, int movie_length,
                     int warmup_end) {
  // The scan starts at the back, so the first match is the newest only if the list is in rising
  // order. Both limits are strict: with warmup_end 100, a checkpoint at 100 is refused.
  for (int i = static_cast<int>(checkpoint_movenums.size()) - 1; i >= 0; i--) {
    const int movenum = checkpoint_movenums[i];
    if (movie_length - movenum > tuning::kMinBacktrackFrames && movenum > warmup_end) return i;
  }
  return -1;
}

std::vector<HelperRequest> ImproveRequests(const std::vector<uint8_t>& start_state,
                                           const std::vector<uint8_t>& improveme,
                                           const std::vector<uint8_t>& end_state,
                                           double end_integral, int movenum) {
  std::vector<HelperRequest> requests;
  // All requests carry the same states, inputs and integral; approach and seed tell them apart.
  auto add = [&](TryImproveRequest::Approach approach, const std::string& seed) {
    TryImproveRequest* req = requests.emplace_back().mutable_tryimprove();
    req->set_start_state(AsField(start_state));
    req->set_improveme(AsField(improveme));
    req->set_end_state(AsField(end_state));
    req->set_end_integral(end_integral);
    req->set_approach(approach);
    req->set_seed(seed);
    req->set_iters(tuning::kImproveIters);
    req->set_maxbest(tuning::kImproveMaxBest);
  };
  for (int i = 0; i < tuning::kOppositesRequests; i++) {
    add(TryImproveRequest::OPPOSITES, StringPrintf("opp%d", movenum));
  }
  for (int i = 0; i < tuning::kAblationRequests; i++) {
    // The index in the seed makes each request a separate attempt: movenum 500 gives "abl500.0",
    // "abl500.1" and so on.
    add(TryImproveRequest::ABLATION, StringPrintf("abl%d.%d", movenum, i));
  }
  for (int i = 0; i < tuning::kChopRequests; i++) {
    add(TryImproveRequest::CHOP, StringPrintf("chop%d.%d", movenum, i));
  }
  for (int i = 0; i < tuning::kRandomRequests; i++) {
    add(TryImproveRequest::RANDOM, StringPrintf("seed%d.%d", movenum, i));
  }
  return requests;
}

std::vector<Replacement> RepliesToReplacements(const TryImproveRequest& request,
                                               const TryImproveResponse& res) {
  // Scores and inputs are matched by index alone, so the two lists must be equally long.
  CHECK(res.score_size() == res.inputs_size());
  const std::string method =
      StringPrintf("%s-%d-%s", TryImproveRequest::Approach_Name(request.approach()).c_str(),
                   request.iters(), request.seed().c_str());
  std::vector<Replacement> out;
  out.reserve(res.inputs_size());
  for (int j = 0; j < res.inputs_size(); j++) {
    out.push_back(Replacement{AsBytes(res.inputs(j)), res.score(j), method});
  }
  return out;
}

int BacktrackCandidates(const std::vector<uint8_t>& improveme,
                        const std::vector<Replacement>& replacements,
                        std::vector<std::vector<uint8_t>>* nexts,
                        std::vector<std::string>* nextnames) {
  // Entry i of nextnames names entry i of nexts, and the original is at index 0. Earlier contents
  // of both lists are discarded.
  nexts->assign(1, improveme);
  nextnames->assign(1, "original");
  std::set<std::vector<uint8_t>, BytesLess> seen = {improveme};
  int dropped = 0;
  for (const Replacement& r : replacements) {
    // insert reports false for inputs already present. With original A and replacements B, A, B, C
    // the candidates are A, B, C and the result is 2; B keeps the name of its first finder.
    if (!seen.insert(r.inputs).second) {
      dropped++;
      continue;
    }
    nexts->push_back(r.inputs);
    nextnames->push_back(r.method);
  }
  return dropped;
}

std::string ImprovabilityLine(double improvability) {
  const double percent = improvability * 100.0;
  // Both limits are strict, so a value equal to either one gets the neutral line. A share of 0.05
  // is printed as 5.00%.
  if (improvability < tuning::kLowImprovability) {
    return StringPrintf("Improvability only \33[1;32;40m%.2f%% :)\33[m\n", percent);
  }
  if (improvability > tuning::kHighImprovability) {
    return StringPrintf("Improvability high at \33[1;31;40m%.2f%% :(\33[m\n", percent);
  }
  return StringPrintf("Improvability is \33[1;36;40m%.2f%%\33[m\n", percent);
}
