/*
 * Turns a run of RAM snapshots into one rank per memory for an objective. The constructor logs the
 * byte changes by location, provided there is at least one memory and all have one length. Rank
 * then gets the runs of equal tuples from Runs, which replays that log, or else from
 * RunsFromMemories, sorts them, numbers the distinct tuples and spreads each run's number over its
 * memories.
 */
#include "objectives/run_values.h"

#include <algorithm>
#include <cstring>

#include "objectives/row_differences.h"
#include "objectives/value_tuples.h"

namespace objectives_internal {
namespace {

bool OneLength(const std::vector<Memory>& memories) {
  if (memories.empty()) return false;
  for (const Memory& mem : memories) {
    if (mem.size() != memories[0].size()) return false;
  }
  return true;
}

struct Change {
  int32_t frame;
  uint32_t position;  // in the objective
  uint8_t value;
};

}  // namespace

RunValues::RunValues(const std::vector<Memory>& memories)
    : memories_(memories), logged_(OneLength(memories)) {
  if (!logged_) return;
  width_ = memories[0].size();
  // Two passes over the same differences: the first counts the changes per location, the running
  // sums turn the counts into slices, and the second fills them. Counts of 2, 0, 3 make begin_ 0,
  // 2, 2, 5.
  std::vector<size_t> count(width_);
  for (size_t i = 1; i < memories.size(); i++) {
    ForEachDifference(memories[i - 1].data(), memories[i].data(), width_,
                      [&](size_t l) { count[l]++; });
  }
  begin_.assign(width_ + 1, 0);
  for (size_t l = 0; l < width_; l++) begin_[l + 1] = begin_[l] + count[l];
  frame_.resize(begin_[width_]);
  value_.resize(begin_[width_]);
  // The write position in each slice, kept apart so that begin_ stays intact. Taking the memories
  // in ascending order leaves every slice sorted by frame.
  std::vector<size_t> next(begin_.begin(), begin_.end() - 1);
  for (size_t i = 1; i < memories.size(); i++) {
    const uint8_t* now = memories[i].data();
    ForEachDifference(memories[i - 1].data(), now, width_, [&](size_t l) {
      frame_[next[l]] = static_cast<int32_t>(i);
      value_[next[l]++] = now[l];
    });
  }
}

void RunValues::Runs(const std::vector<int>& objective, std::vector<int32_t>* starts,
                     std::vector<uint8_t>* tuples) const {
  // The first memory is read whole, which checks every location against the common length.
  Memory tuple = GetValues(memories_[0], objective);
  starts->assign(1, 0);
  tuples->assign(tuple.begin(), tuple.end());

  std::vector<Change> changes;
  for (size_t p = 0; p < objective.size(); p++) {
    const size_t l = objective[p];
    for (size_t i = begin_[l]; i < begin_[l + 1]; i++) {
      changes.push_back({frame_[i], static_cast<uint32_t>(p), value_[i]});
    }
  }
  std::sort(changes.begin(), changes.end(), [](const Change& a, const Change& b) {
    return a.frame != b.frame ? a.frame < b.frame : a.position < b.position;
  });
  // All changes of one frame are applied before the tuple is stored, so a frame begins one run
  // however many of its bytes changed.
  for (size_t i = 0; i < changes.size();) {
    const int32_t frame = changes[i].frame;
    for (; i < changes.size() && changes[i].frame == frame; i++) {
      tuple[changes[i].position] = changes[i].value;
    }
    starts->push_back(frame);
    tuples->insert(tuples->end(), tuple.begin(), tuple.end());
  }
}

void RunValues::RunsFromMemories(const std::vector<int>& objective, std::vector<int32_t>* starts,
                                 std::vector<uint8_t>* tuples) const {
  starts->clear();
  tuples->clear();
  Memory tuple;
  Memory last;
  for (size_t i = 0; i < memories_.size(); i++) {
    GetValuesInto(memories_[i], objective, &tuple);
    if (i == 0 || tuple != last) {
      starts->push_back(static_cast<int32_t>(i));
      tuples->insert(tuples->end(), tuple.begin(), tuple.end());
      std::swap(tuple, last);
    }
  }
}

size_t RunValues::Rank(const std::vector<int>& objective, std::vector<int>* ranks) const {
  std::vector<int32_t> starts;
  std::vector<uint8_t> tuples;
  if (logged_) {
    Runs(objective, &starts, &tuples);
  } else {
    RunsFromMemories(objective, &starts, &tuples);
  }
  // The runs in the order of their tuples; equal tuples share a rank.
  const size_t length = objective.size();
  auto tuple = [&](size_t run) { return tuples.data() + run * length; };
  std::vector<uint32_t> order(starts.size());
  for (size_t j = 0; j < order.size(); j++) order[j] = static_cast<uint32_t>(j);
  std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    // With an empty objective all tuples are equal and tuples.data() may be null, so memcmp is not
    // reached.
    return length != 0 && std::memcmp(tuple(a), tuple(b), length) < 0;
  });
  // Runs with the tuples 5, 9, 5 sort as 5, 5, 9, so distinct steps up once and the runs get ranks
  // 0, 1, 0.
  std::vector<int> run_rank(starts.size());
  int distinct = 0;
  for (size_t k = 0; k < order.size(); k++) {
    if (k > 0 && length != 0 && std::memcmp(tuple(order[k - 1]), tuple(order[k]), length) != 0) {
      distinct++;
    }
    run_rank[order[k]] = distinct;
  }

  ranks->resize(memories_.size());
  for (size_t j = 0; j < starts.size(); j++) {
    // A run lasts until the next one starts, the final one to the last memory: starts 0 and 3 over
    // five memories fill 0-2 and 3-4.
    const size_t end = j + 1 < starts.size() ? starts[j + 1] : memories_.size();
    std::fill(ranks->begin() + starts[j], ranks->begin() + end, run_rank[j]);
  }
  // distinct is the highest rank given, hence one less than the number of tuples.
  return starts.empty() ? 0 : distinct + 1;
}

}  // namespace objectives_internal
