/*
 * Keeps a population of planned input sequences going from round to round. New futures start empty
 * with a drawn length and are filled from motifs; their opening chunks become the candidates. Once
 * a chunk is played, its inputs come off the front, and the futures with the highest totals can be
 * dropped and replaced by mutants or fresh ones. Futures and totals are tied together by index,
 * and randomness comes from the caller's generator or motif draw.
 */
#include "zestrel/futures.h"

#include <algorithm>

#include "base/check.h"
#include "base/stringprintf.h"
#include "zestrel/tuning.h"

int NewDesiredLength(ArcFour* rc) {
  return tuning::kMinFutureLength +
         static_cast<int>(RandomFraction(rc) * tuning::kFutureLengthSpan);
}

std::vector<Future> InitialFutures(ArcFour* rc) {
  std::vector<Future> futures;
  while (static_cast<int>(futures.size()) < tuning::kNumFutures) {
    const int desired = NewDesiredLength(rc);
    // The size before the append is the new future's index, so the weighted futures come first.
    const bool weighted = static_cast<int>(futures.size()) < tuning::kNumWeightedFutures;
    futures.push_back(Future{.inputs = {}, .weighted = weighted, .desired_length = desired});
  }
  return futures;
}

void FillFutures(std::vector<Future>* futures, const MotifDraw& draw) {
  for (Future& future : *futures) {
    const size_t desired = std::max(future.desired_length, 0);
    // draw must return at least one input for a short future, or this loop would not end. A future
    // at 48 of 50 takes two inputs of a longer motif and drops the rest.
    while (future.inputs.size() < desired) {
      for (uint8_t input : draw(future.weighted)) {
        if (future.inputs.size() >= desired) break;
        future.inputs.push_back(input);
      }
    }
  }
}

void ChopFutures(std::vector<Future>* futures, size_t len) {
  for (Future& future : *futures) {
    // A future that is used up stays in the list as an empty one, so the indices of the others do
    // not shift.
    if (future.inputs.size() <= len) {
      future.inputs.clear();
    } else {
      future.inputs.erase(future.inputs.begin(), future.inputs.begin() + len);
    }
  }
}

int LargestTotal(const std::vector<double>& totals, size_t n) {
  int best = 0;
  // Entries from n on are ignored, which lets the totals be longer than the list of futures. An n
  // of 0 also gives 0.
  for (size_t i = 1; i < n; i++) {
    if (totals[i] > totals[best]) best = static_cast<int>(i);
  }
  return best;
}

void DropFutures(std::vector<Future>* futures, std::vector<double>* futuretotals, int count) {
  for (int i = 0; i < count; i++) {
    CHECK(!futures->empty());
    CHECK_AS(futures->size() <= futuretotals->size(), "futures->size() <= futuretotals.size()");
    // The highest total marks the future to drop. Totals 3, 9, 5, 4 become 3, 4, 5 for the three
    // futures left; the old last entry stays in futuretotals but is no longer looked at.
    const int worst = LargestTotal(*futuretotals, futures->size());
    (*futures)[worst] = std::move(futures->back());
    (*futuretotals)[worst] = (*futuretotals)[futures->size() - 1];
    futures->pop_back();
  }
}

void Dualize(std::vector<uint8_t>* v, int start, int len) {
  CHECK(start >= 0);
  CHECK_AS((start + len) <= static_cast<int>(v->size()), "(start + len) <= v->size()");
  // For example, 0x81 becomes 0x40 | 0x02, which is 0x42, and a second pass gives 0x81 again.
  for (int i = start; i < start + len; i++) {
    const uint8_t in = (*v)[i];
    // Odd bits move down one place, even bits up one: the pairs of opposite buttons swap.
    (*v)[i] = static_cast<uint8_t>(((in & 0xAA) >> 1) | ((in & 0x55) << 1));
  }
}

namespace {

// One chance in eight.
bool OneInEight(ArcFour* rc) { return (rc->Byte() & 7) == 0; }

}  // namespace

void AddMutants(std::vector<Future>* futures, int parent_index, int count, ArcFour* rc) {
  // A copy: appending may move the parent.
  const Future parent = (*futures)[parent_index];
  for (int i = 0; i < count; i++) {
    Future mutant;
    mutant.weighted = parent.weighted;
    if (OneInEight(rc)) mutant.weighted = !mutant.weighted;
    mutant.inputs = parent.inputs;
    mutant.desired_length = parent.desired_length;
    mutant.is_mutant = true;
    // resize both cuts and pads with zeros. The desired length stays the parent's, so a later fill
    // can add new motifs behind the inherited part.
    mutant.inputs.resize(std::max(parent.desired_length / 2, tuning::kMinMutantLength), 0);
    if (OneInEight(rc)) Dualize(&mutant.inputs, 0, static_cast<int>(mutant.inputs.size()));
    futures->push_back(std::move(mutant));
  }
}

void RefillFutures(std::vector<Future>* futures, ArcFour* rc) {
  const int weighted = static_cast<int>(
      std::count_if(futures->begin(), futures->end(), [](const Future& f) { return f.weighted; }));
  // If too many are weighted already, the need is 0 and only unweighted futures are added. With a
  // need of 3 and 5 free places, the first three are weighted.
  int weighted_needed = std::max(tuning::kNumWeightedFutures - weighted, 0);
  while (static_cast<int>(futures->size()) < tuning::kNumFutures) {
    const int desired = NewDesiredLength(rc);
    futures->push_back(
        Future{.inputs = {}, .weighted = weighted_needed > 0, .desired_length = desired});
    if (weighted_needed > 0) weighted_needed--;
  }
}

NextMap FutureNexts(const std::vector<Future>& futures) {
  NextMap nexts;
  for (size_t f = 0; f < futures.size(); f++) {
    const std::vector<uint8_t>& inputs = futures[f].inputs;
    if (inputs.size() < static_cast<size_t>(tuning::kNextLength)) continue;
    std::vector<uint8_t> chunk(inputs.begin(), inputs.begin() + tuning::kNextLength);
    // emplace leaves an existing key alone, so a chunk shared by futures 2 and 7 stays named
    // "ftr-2".
    nexts.emplace(std::move(chunk), StringPrintf("ftr-%d", static_cast<int>(f)));
  }
  return nexts;
}

int ChooseBest(const std::vector<double>& sums) {
  int best = 0;
  double best_sum = 0.0;
  for (size_t i = 0; i < sums.size(); i++) {
    // Starting from 0.0 with a strict comparison, sums of -2 and -1 give index 0, and 1, 3, 3 give
    // index 1.
    if (sums[i] > best_sum) {
      best = static_cast<int>(i);
      best_sum = sums[i];
    }
  }
  return best;
}
