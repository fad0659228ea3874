// One parallel step: every candidate scored with the futures on the helpers, the best committed,
// the futures renewed.
#include <cstdio>
#include <ctime>

#include "base/check.h"
#include "emulator/emulator.h"
#include "net/bytes_field.h"
#include "net/work_loop.h"
#include "objectives/motifs.h"
#include "objectives/weighted_objectives.h"
#include "zestrel/reports.h"
#include "zestrel/tuning.h"
#include "zestrel/zestrel.h"

namespace {

// Request i carries candidate i, and all requests share the same state and futures, so the answers
// differ only by candidate and can be compared.
std::vector<HelperRequest> ScoringRequests(const std::vector<uint8_t>& state,
                                           const std::vector<std::vector<uint8_t>>& nexts,
                                           const std::vector<Future>& futures) {
  std::vector<HelperRequest> requests(nexts.size());
  for (size_t i = 0; i < nexts.size(); i++) {
    ZestrelRequest* req = requests[i].mutable_zestrel();
    req->set_current_state(AsField(state));
    req->set_next(AsField(nexts[i]));
    for (const Future& future : futures) req->add_futures()->set_inputs(AsField(future.inputs));
  }
  return requests;
}

}  // namespace

void Zestrel::TakeBestAmong(const std::vector<std::vector<uint8_t>>& nexts,
                            const std::vector<std::string>& nextnames, std::vector<Future>* futures,
                            bool chop) {
  // A different number is only reported; the totals below are sized by the actual count, so the
  // step goes on.
  if (static_cast<int>(futures->size()) != tuning::kNumFutures) {
    std::fprintf(stderr, "?? Expected futures to have size %d but it has %d.\n",
                 tuning::kNumFutures, static_cast<int>(futures->size()));
  }
  std::vector<uint8_t> current_state;
  // The state goes to the helpers as the common starting point and is loaded again before the
  // commit. The memory is kept apart, as the "before" side for AdaptMotifWeight.
  Emulator::SaveUncompressed(&current_state);
  std::vector<uint8_t> current_memory;
  Emulator::GetMemory(&current_memory);
  std::vector<double> futuretotals(futures->size(), 0.0);
  const std::time_t start_time = std::time(nullptr);

  std::fprintf(stderr, "Parallel step with %d nexts, %d futures.\n", static_cast<int>(nexts.size()),
               static_cast<int>(futures->size()));
  CHECK(nexts.size() > 0);
  Scoredist dist;
  dist.startframe = static_cast<int>(movie_.size());

  const std::vector<HelperRequest> requests = ScoringRequests(current_state, nexts, *futures);
  GetAnswers<HelperRequest, ZestrelResponse> answers(helper_ports_, requests);
  answers.Loop();

  std::vector<double> sums;
  for (const auto& work : answers.work()) {
    const ZestrelResponse& res = work.response;
    // An answer may have fewer future scores than there are futures, but not more, since the extra
    // ones would be added past the end of the totals.
    CHECK(static_cast<size_t>(res.futurescores_size()) <= futuretotals.size());
    // Totals are kept per future across all candidates, so they rate the futures, not the
    // candidates. If future 0 scores 1.5 with one candidate and 2 with another, its total is 3.5.
    for (int f = 0; f < res.futurescores_size(); f++) futuretotals[f] += res.futurescores(f);
    dist.immediate_scores.push_back(res.immediate_score());
    dist.futures_scores.push_back(res.futures_score());
    dist.worst_scores.push_back(res.worst_future_score());
    // The worst score is recorded for the chart but has no part in the choice. The position in
    // this list is used below as an index into nexts, so the answers must be read in request
    // order.
    sums.push_back(res.immediate_score() + res.futures_score());
  }
  const int best_next_idx = ChooseBest(sums);
  dist.chosen_idx = best_next_idx;
  distributions_.push_back(std::move(dist));
  std::fprintf(stderr, "Parallel step took %d seconds.\n", SecondsSince(start_time));
  CHECK(best_next_idx >= 0);
  CHECK_AS(static_cast<size_t>(best_next_idx) < nexts.size(), "best_next_idx < nexts.size()");
  const std::vector<uint8_t>& chosen = nexts[best_next_idx];

  // The length of the winner is passed because its inputs are about to become part of the movie.
  if (chop) ChopFutures(futures, chosen.size());
  // The totals are passed by pointer along with the futures, because the two must stay matched by
  // index for LargestTotal below.
  DropFutures(futures, &futuretotals, tuning::kFuturesDropped);
  // At least one future must survive, since the mutants are made from the one with the largest
  // total.
  CHECK(!futures->empty());
  AddMutants(futures, LargestTotal(futuretotals, futures->size()), tuning::kMutantsAdded, &rc_);

  // The commit has to start from the state in which the candidates were scored, whatever the
  // emulator has run since it was saved.
  Emulator::LoadUncompressed(&current_state);
  for (uint8_t input : chosen) Commit(input, nextnames[best_next_idx]);
  // Must follow the commits, because it reads the emulator's present memory as the result of the
  // chosen inputs.
  AdaptMotifWeight(chosen, current_memory);

  RefillFutures(futures, &rc_);
  FillFromMotifs(futures);
}

void Zestrel::AdaptMotifWeight(const std::vector<uint8_t>& chosen,
                               const std::vector<uint8_t>& memory_before) {
  // A candidate taken from the futures need not be a motif, and then there is no weight to adapt.
  if (!motifs_->IsMotif(chosen)) return;
  const double total = motifs_->GetTotalWeight();
  motifs_->Pick(chosen);
  std::vector<uint8_t> memory_after;
  Emulator::GetMemory(&memory_after);
  const double before = objectives_->GetNormalizedValue(memory_before);
  const double after = objectives_->GetNormalizedValue(memory_after);
  double* weight = motifs_->GetWeightPtr(chosen);
  CHECK_AS(weight != nullptr, "weight != NULL");
  // An unchanged value counts as no progress, so the weight is lowered as it is after a fall.
  if (after > before) {
    // Dividing and multiplying by the same factor makes one step up undo one step down. With a
    // factor of 0.8, say, a weight of 1 rises to 1.25 and would fall back to 1.
    const double raised = *weight / tuning::kMotifWeightFactor;
    // The share is taken against the total from before the change: 1.25 out of 10 is 0.125. A step
    // that would reach the limit is dropped whole, not cut down to it.
    if (raised / total < tuning::kMaxMotifShare) {
      *weight = raised;
    } else {
      std::fprintf(stderr, "motif is already at max frac: %.2f\n", raised);
    }
  } else {
    const double lowered = *weight * tuning::kMotifWeightFactor;
    if (lowered / total > tuning::kMinMotifShare) {
      *weight = lowered;
    } else {
      std::fprintf(stderr, "motif is already at min frac: %f\n", lowered);
    }
  }
}
