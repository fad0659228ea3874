#include "objectives/weighted_objectives.h"

#include <algorithm>
#include <cstdio>

#include "base/check.h"
#include "base/files.h"
#include "base/stringprintf.h"
#include "objectives/bytes_less.h"
#include "objectives/run_values.h"
#include "objectives/text_file.h"
#include "objectives/value_tuples.h"

using objectives_internal::CompareAt;
using objectives_internal::ObjectiveToString;

namespace {

// RAM is this long; a location outside it would be read out of bounds.
constexpr long long kRamSize = 2048;

// The share of the sorted values that are less than the value: its index among them, as a
// signed 32-bit count, over their number.
double Rank(const std::vector<WeightedObjectives::Memory>& sorted,
            const WeightedObjectives::Memory& value) {
  const auto index = static_cast<int32_t>(
      std::lower_bound(sorted.begin(), sorted.end(), value, BytesLess()) - sorted.begin());
  return static_cast<double>(index) / static_cast<double>(static_cast<unsigned>(sorted.size()));
}

}  // namespace

WeightedObjectives::WeightedObjectives(const std::vector<std::vector<int>>& objectives) {
  for (const auto& objective : objectives) weighted_.try_emplace(objective);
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
  return set;
}

bool WeightedObjectives::SaveToFile(const std::string& filename) const {
  std::string out;
  for (const auto& [objective, info] : weighted_) {
    // Objectives that lost ground (weight 0) are left out.
    if (info.weight > 0.0) {
      StringAppendF(&out, "%f %s\n", info.weight, ObjectiveToString(objective).c_str());
    }
  }
  if (!objectives_internal::WriteTextFile(filename, out)) return false;
  std::printf("Saved weighted objectives to %s\n", filename.c_str());
  return true;
}

void WeightedObjectives::WeightByExamples(const std::vector<Memory>& memories) {
  const objectives_internal::RunValues run(memories);
  std::vector<int> ranks;
  for (auto& [objective, info] : weighted_) {
    const size_t values = run.Rank(objective, &ranks);
    CHECK(memories.size() > 0);
    // A memory's rank is the index of its value among the sorted distinct values.
    const double distinct = static_cast<double>(static_cast<unsigned>(values));
    const double score_end = static_cast<double>(ranks.back()) / distinct;
    CHECK(score_end >= 0 && score_end <= 1);
    const double score_begin = static_cast<double>(ranks.front()) / distinct;
    CHECK(score_begin >= 0 && score_begin <= 1);
    const double score = score_end - score_begin;
    if (score > 0) {
      info.weight = score;
    } else {
      std::printf("Bad objective lost more than gained: %f / %s\n", score,
                  ObjectiveToString(objective).c_str());
      info.weight = 0.0;
    }
  }
}

double WeightedObjectives::Evaluate(const Memory& a, const Memory& b) const {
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
    for (int l : objective) values.push_back(m[l]);
    info.observations.push_back(std::move(values));
    info.sorted = 0.0;
  }
}

std::vector<double> WeightedObjectives::GetNormalizedValues(const Memory& m) {
  std::vector<double> ranks;
  ranks.reserve(weighted_.size());
  for (auto& [objective, info] : weighted_) {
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
  return sum / static_cast<double>(weighted_.size());
}

std::vector<std::pair<const std::vector<int>*, double>> WeightedObjectives::GetAll() const {
  std::vector<std::pair<const std::vector<int>*, double>> all;
  all.reserve(weighted_.size());
  for (const auto& [objective, info] : weighted_) all.emplace_back(&objective, info.weight);
  return all;
}
