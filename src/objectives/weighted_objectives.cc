/*
 * Scores pairs of memories by lexicographic comparison at weighted lists of RAM locations, and
 * ranks single memories against those observed. The map weighted_ is the source of truth; index_
 * is a flat copy of its keys and weights, so code that changes either must end with
 * BuildScoringIndex. Evaluate and WeightedLess go through ForEachDiffering and fall back to a walk
 * of the map when it returns false. Observations serve the normalized values alone: Observe
 * appends them unsorted, and the next GetNormalizedValues sorts them before searching.
 */
#include "objectives/weighted_objectives.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <utility>

#include "base/check.h"
#include "base/files.h"
#include "base/stringprintf.h"
#include "objectives/bytes_less.h"
#include "objectives/row_differences.h"
#include "objectives/run_values.h"
#include "objectives/text_file.h"
#include "objectives/value_tuples.h"

using objectives_internal::CompareAt;
using objectives_internal::ObjectiveToString;

namespace {

// RAM is this long; a location outside it would be read out of bounds.
constexpr long long kRamSize = 2048;
constexpr size_t kRamBytes = kRamSize;

// The share of the sorted values that are less than the value: its index among them, as a
// signed 32-bit count, over their number.
double Rank(const std::vector<WeightedObjectives::Memory>& sorted,
            const WeightedObjectives::Memory& value) {
  // The binary search needs sorted to be in BytesLess order already. Duplicates count separately:
  // if 3 of 4 observations are less than the value, the result is 0.75, and a value equal to the
  // smallest gets 0.
  const auto index = static_cast<int32_t>(
      std::lower_bound(sorted.begin(), sorted.end(), value, BytesLess()) - sorted.begin());
  return static_cast<double>(index) / static_cast<double>(static_cast<unsigned>(sorted.size()));
}

// The scoring index keeps sets of objectives on the stack; a larger set is walked whole.
constexpr size_t kMaxWords = 256;

// Shared by every set in the process, not held per object.
bool use_plain_scoring = false;

}  // namespace

void WeightedObjectives::UsePlainScoring(bool plain) { use_plain_scoring = plain; }

WeightedObjectives::WeightedObjectives(const std::vector<std::vector<int>>& objectives) {
  // A repeated objective finds its key taken and is dropped; each new one starts with the default
  // Info.
  for (const auto& objective : objectives) weighted_.try_emplace(objective);
  BuildScoringIndex();
}

// Flattens the map, then inverts it. For objectives {3,5} and {5}, starts is 0,2,3 and locations
// is 3,5,5; byte 3 gets row 0 with bits 0b01, and byte 5 gets row 1 with bits 0b11, since both
// objectives read it.
void WeightedObjectives::BuildScoringIndex() {
  index_ = ScoringIndex();
  index_.starts.push_back(0);
  for (const auto& [objective, info] : weighted_) {
    index_.weights.push_back(info.weight);
    for (int l : objective) {
      // Must come before the narrowing to 16 bits, which would wrap a bad location into another
      // one. The early return leaves the index half built, and usable = false keeps
      // ForEachDiffering from reading it.
      if (l < 0 || l >= kRamSize) {
        index_.usable = false;
        return;
      }
      index_.locations.push_back(static_cast<uint16_t>(l));
    }
    index_.starts.push_back(static_cast<uint32_t>(index_.locations.size()));
  }
  // Rounds up to whole 64-bit words: 64 objectives take one word, 65 take two. The limit of 256
  // words therefore allows 16384 objectives.
  index_.words = (index_.weights.size() + 63) / 64;
  if (index_.words > kMaxWords) {
    index_.usable = false;
    return;
  }
  index_.reader_row.assign(kRamBytes, -1);
  int32_t rows = 0;
  for (uint16_t l : index_.locations) {
    // Rows are handed out at first appearance, so bytes that no objective reads take no space in
    // reader_bits.
    if (index_.reader_row[l] < 0) index_.reader_row[l] = rows++;
  }
  index_.reader_bits.assign(static_cast<size_t>(rows) * index_.words, 0);
  for (size_t i = 0; i + 1 < index_.starts.size(); i++) {
    for (uint32_t k = index_.starts[i]; k < index_.starts[i + 1]; k++) {
      const size_t row = static_cast<size_t>(index_.reader_row[index_.locations[k]]);
      index_.reader_bits[row * index_.words + i / 64] |= uint64_t{1} << (i % 64);
    }
  }
}

// The first differing location decides and later ones are not looked at. For objective {3,5},
// bytes 1,9 in a against 2,0 in b give -1.
int WeightedObjectives::CompareIndexed(const Memory& a, const Memory& b, size_t i) const {
  for (uint32_t k = index_.starts[i]; k < index_.starts[i + 1]; k++) {
    const uint16_t l = index_.locations[k];
    if (a[l] != b[l]) return a[l] < b[l] ? -1 : 1;
  }
  return 0;
}

template <typename F>
bool WeightedObjectives::ForEachDiffering(const Memory& a, const Memory& b, F&& f) const {
  // The sizes are tested because a row lookup or comparison may touch any of the 2048 bytes. All
  // of these tests precede the first call of f, so a caller's running sum is still untouched when
  // it gets false.
  if (use_plain_scoring || !index_.usable || a.size() != kRamBytes || b.size() != kRamBytes) {
    return false;
  }
  // An objective whose bytes are all equal compares equal and adds nothing to a sum, so only the
  // readers of differing bytes are compared, in the objectives' order as the sums require.
  std::array<uint64_t, kMaxWords> touched;
  const size_t words = index_.words;
  // The array starts uninitialized; only the words in use are cleared, and only those are read
  // below.
  std::fill_n(touched.begin(), words, 0);
  objectives_internal::ForEachDifference(a.data(), b.data(), kRamBytes, [&](size_t l) {
    const int32_t row = index_.reader_row[l];
    if (row < 0) return;
    const uint64_t* bits = &index_.reader_bits[static_cast<size_t>(row) * words];
    for (size_t w = 0; w < words; w++) touched[w] |= bits[w];
  });
  for (size_t w = 0; w < words; w++) {
    // Clearing the lowest set bit each time yields ascending objective numbers: bits 0b101000 in
    // word 1 give 67, then 69. Floating-point sums depend on the order of additions, so another
    // order could change the last digits.
    for (uint64_t bits = touched[w]; bits != 0; bits &= bits - 1) {
      const size_t i = w * 64 + static_cast<size_t>(std::countr_zero(bits));
      const int order = CompareIndexed(a, b, i);
      if (order != 0) f(i, order);
    }
  }
  return true;
}

std::unique_ptr<WeightedObjectives> WeightedObjectives::LoadFromFile(const std::string& filename) {
  auto set = std::make_unique<WeightedObjectives>();
  const std::vector<std::string> lines = Util::ReadFileToLines(filename);
  for (size_t i = 0; i < lines.size(); i++) {
    const int line_number = static_cast<int>(i) + 1;
    const auto parsed = objectives_internal::ParseWeightedLine(filename, line_number, lines[i]);
    if (!parsed) continue;
    std::vector<int> objective;
    for (long long location : parsed->numbers) {
      // Tested while still a long long, so a huge number cannot wrap into the valid range when
      // cast to int.
      if (location < 0 || location >= kRamSize) {
        objectives_internal::StopAtLine(filename, line_number,
                                        StringPrintf("the location %lld is outside RAM", location));
      }
      objective.push_back(static_cast<int>(location));
    }
    // The first line of an objective wins.
    Info info;
    info.weight = parsed->weight;
    set->weighted_.try_emplace(std::move(objective), std::move(info));
  }
  // Built once after the last line, because objective numbers follow the map's order, not the
  // file's.
  set->BuildScoringIndex();
  return set;
}

bool WeightedObjectives::SaveToFile(const std::string& filename) const {
  std::string out;
  for (const auto& [objective, info] : weighted_) {
    // Objectives that lost ground (weight 0) are left out.
    if (info.weight > 0.0) {
      // %f keeps six decimals, so a weight of one third is written as 0.333333.
      StringAppendF(&out, "%f %s\n", info.weight, ObjectiveToString(objective).c_str());
    }
  }
  if (!objectives_internal::WriteTextFile(filename, out)) return false;
  std::printf("Saved weighted objectives to %s\n", filename.c_str());
  return true;
}

// The weight is the last memory's rank minus the first's, divided by the number of distinct
// values. With 4 distinct values and ranks going from 1 to 3, it is 0.75 - 0.25 = 0.5. What
// happens between the ends matters only through the distinct values it adds.
void WeightedObjectives::WeightByExamples(const std::vector<Memory>& memories) {
  const objectives_internal::RunValues run(memories);
  std::vector<int> ranks;
  for (auto& [objective, info] : weighted_) {
    const size_t values = run.Rank(objective, &ranks);
    // Guards back() and front() below, which are undefined on an empty vector.
    CHECK(memories.size() > 0);
    // A memory's rank is the index of its value among the sorted distinct values.
    const double distinct = static_cast<double>(static_cast<unsigned>(values));
    const double score_end = static_cast<double>(ranks.back()) / distinct;
    CHECK(score_end >= 0 && score_end <= 1);
    const double score_begin = static_cast<double>(ranks.front()) / distinct;
    CHECK(score_begin >= 0 && score_begin <= 1);
    const double score = score_end - score_begin;
    // A run that ends on the value it began with scores 0 and takes the other branch too.
    if (score > 0) {
      info.weight = score;
    } else {
      std::printf("Bad objective lost more than gained: %f / %s\n", score,
                  ObjectiveToString(objective).c_str());
      info.weight = 0.0;
    }
  }
  // The index holds copies of the weights, so without this the indexed scores would go on using
  // the old ones.
  BuildScoringIndex();
}

double WeightedObjectives::Evaluate(const Memory& a, const Memory& b) const {
  double score = 0.0;
  const bool indexed = ForEachDiffering(a, b, [&](size_t i, int order) {
    if (order < 0) {
      score += index_.weights[i];
    } else {
      score -= index_.weights[i];
    }
  });
  // When the index was not used, score is still 0 and is discarded for the full walk.
  return indexed ? score : EvaluatePlain(a, b);
}

// Walks the map in the order in which the index numbers its objectives, adding and subtracting the
// same weights as Evaluate.
double WeightedObjectives::EvaluatePlain(const Memory& a, const Memory& b) const {
  double score = 0.0;
  for (const auto& [objective, info] : weighted_) {
    const int order = CompareAt(a, b, objective);
    if (order < 0) {
      score += info.weight;
    } else if (order > 0) {
      score -= info.weight;
    }
  }
  return score;
}

double WeightedObjectives::WeightedLess(const Memory& a, const Memory& b) const {
  if (weighted_.empty()) return 0.0;
  double score = 0.0;
  const bool indexed = ForEachDiffering(a, b, [&](size_t i, int order) {
    if (order < 0) score += index_.weights[i];
  });
  // Has to precede the check, since score means nothing when the index was not used.
  if (!indexed) return WeightedLessPlain(a, b);
  // Only negative or not-a-number weights could make it so.
  CHECK(score >= 0);
  return score;
}

double WeightedObjectives::WeightedLessPlain(const Memory& a, const Memory& b) const {
  double score = 0.0;
  for (const auto& [objective, info] : weighted_) {
    if (CompareAt(a, b, objective) < 0) score += info.weight;
  }
  // Only negative or not-a-number weights could make it so.
  CHECK(score >= 0);
  return score;
}

void WeightedObjectives::Observe(const Memory& m) {
  for (auto& [objective, info] : weighted_) {
    Memory values;
    values.reserve(objective.size());
    // The locations index m directly, so m must reach past the largest of them.
    for (int l : objective) values.push_back(m[l]);
    info.observations.push_back(std::move(values));
    info.sorted = 0.0;
  }
}

std::vector<double> WeightedObjectives::GetNormalizedValues(const Memory& m) {
  std::vector<double> ranks;
  ranks.reserve(weighted_.size());
  for (auto& [objective, info] : weighted_) {
    // Sorting waits until ranks are asked for, so a series of Observe calls costs one sort per
    // objective. This is why the method is not const.
    if (info.sorted == 0.0) {
      std::sort(info.observations.begin(), info.observations.end(), BytesLess());
      info.sorted = 1.0;
    }
    Memory values;
    values.reserve(objective.size());
    for (int l : objective) values.push_back(m[l]);
    ranks.push_back(Rank(info.observations, values));
  }
  return ranks;
}

double WeightedObjectives::GetNormalizedValue(const Memory& m) {
  double sum = 0.0;
  for (double rank : GetNormalizedValues(m)) sum += rank;
  // For a set without objectives this is 0.0 / 0.0, not a number.
  return sum / static_cast<double>(weighted_.size());
}

std::vector<std::pair<const std::vector<int>*, double>> WeightedObjectives::GetAll() const {
  std::vector<std::pair<const std::vector<int>*, double>> all;
  all.reserve(weighted_.size());
  // Map nodes do not move when others are inserted, so the key addresses stay valid.
  for (const auto& [objective, info] : weighted_) all.emplace_back(&objective, info.weight);
  return all;
}
