// How a helper turns the replays of one candidate and its futures into scores. The replays are
// the helper's; these steps only add up what they measured.
#ifndef ZESTREL_SCORING_H_
#define ZESTREL_SCORING_H_

#include <cstdint>
#include <vector>

#include "zestrel/tuning.h"

// The future that every candidate is also scored with: its last input held for the futures'
// average length (truncated). Empty when there are no futures or the candidate has no input.
std::vector<uint8_t> ExtraFuture(const std::vector<uint8_t>& next,
                                 const std::vector<std::vector<uint8_t>>& futures);

// What one replayed future measured.
struct FutureMeasure {
  // The sum of the step scores over the future's inputs.
  double integral = 0.0;
  int num_inputs = 0;
  // The weight of the objectives that rose from the end of the candidate to the end of the
  // future (at least 0), and minus the weight of those that fell (at most 0).
  double positive = 0.0;
  double negative = 0.0;

  // The mean step score; 0 for a future without inputs.
  double Average() const;
  // The future's own entry for the master, which learns from falls too.
  double PerFutureScore() const;
  // What the future adds to the candidate's score: rises, and the average only when it helps.
  double CandidateScore() const;
};

// The candidate's future scores, summed and bounded over every future it was scored with.
struct FutureTally {
  double futures_score = 0.0;
  double best = tuning::kNoBestScore;
  double worst = tuning::kNoWorstScore;

  void Add(const FutureMeasure& measure);
};

#endif  // ZESTREL_SCORING_H_
