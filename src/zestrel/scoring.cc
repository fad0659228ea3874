/*
 * Does the arithmetic that turns replay measurements into scores: a FutureMeasure rates one
 * future, and FutureTally adds those ratings up for a candidate.
 */
#include "zestrel/scoring.h"

#include <algorithm>
#include <cstdint>

std::vector<uint8_t> ExtraFuture(const std::vector<uint8_t>& next,
                                 const std::vector<std::vector<uint8_t>>& futures) {
  // Guards both the division by the number of futures and next.back() below.
  if (futures.empty() || next.empty()) return {};
  int32_t total = 0;
  for (const std::vector<uint8_t>& future : futures) total += static_cast<int32_t>(future.size());
  const int len =
      static_cast<int>(static_cast<double>(total) / static_cast<double>(futures.size()));
  return std::vector<uint8_t>(std::max(len, 0), next.back());
}

double FutureMeasure::Average() const { return num_inputs > 0 ? integral / num_inputs : 0.0; }

double FutureMeasure::PerFutureScore() const { return (positive + Average()) + negative; }

double FutureMeasure::CandidateScore() const {
  const double average = Average();
  // Falls are left out here: positive 2, negative -3 and average -1 give 2, where PerFutureScore
  // gives -2.
  return average > 0 ? positive + average : positive;
}

void FutureTally::Add(const FutureMeasure& measure) {
  const double score = measure.CandidateScore();
  futures_score += score;
  best = std::max(best, score);
  worst = std::min(worst, score);
}
