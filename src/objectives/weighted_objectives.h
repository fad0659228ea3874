// A set of objectives, each with a weight, used to score RAM snapshots: which of two memories is
// further along, and how far a memory has come among those seen so far.
//
// Objectives are kept in one order, the lexicographic order of their location lists (a list comes
// before its extensions). Every pass over the set and every sum of weights follows that order,
// so results are the same bit for bit on every machine. Memories are the console's 2048 bytes of
// RAM; the objectives' locations lie within them.
//
// The ".objectives" file: one line per objective of positive weight, in that order, as
// "%f %s\n" with the weight and the locations joined by single blanks.
#ifndef OBJECTIVES_WEIGHTED_OBJECTIVES_H_
#define OBJECTIVES_WEIGHTED_OBJECTIVES_H_

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class WeightedObjectives {
 public:
  using Memory = std::vector<uint8_t>;

  struct Info {
    double weight = 1.0;
    // 0.0 once an observation has been added, anything else while they are in order.
    double sorted = 1.0;
    // Value tuples of the observed memories.
    std::vector<Memory> observations;
  };

  WeightedObjectives() = default;
  // Each objective once, with weight 1.0.
  explicit WeightedObjectives(const std::vector<std::vector<int>>& objectives);

  // Reads a ".objectives" file; a missing file gives an empty set. Blank lines and lines with a
  // weight alone are skipped, and of an objective given twice the first line counts. A line that
  // is not a weight of at least 0 followed by locations within RAM stops the process with the
  // file's name and the line's number.
  static std::unique_ptr<WeightedObjectives> LoadFromFile(const std::string& filename);
  // Writes the file and says so on standard output; false, after a line on standard error, when
  // it cannot be written.
  bool SaveToFile(const std::string& filename) const;

  size_t Size() const { return weighted_.size(); }

  // Weights each objective by the share of its distinct values over the run (memories in frame
  // order) that the run climbed from its first memory to its last. One that did not climb is
  // reported on standard output and gets weight 0.
  void WeightByExamples(const std::vector<Memory>& memories);

  // Sum of the weights on which a is less than b, minus those on which it is greater: positive
  // when b is further along.
  double Evaluate(const Memory& a, const Memory& b) const;
  // Sum of the weights on which a is less than b.
  double WeightedLess(const Memory& a, const Memory& b) const;
  // Both look only at the objectives that read a byte in which the memories differ, adding their
  // weights in the same order as a walk of every objective would. With true they walk every
  // objective instead, so that a test can compare the two; not a user option.
  static void UsePlainScoring(bool plain);

  // Records the memory's value for every objective.
  void Observe(const Memory& m);
  // For each objective in order, the share of the observations that are less than the memory;
  // not a number before the first observation.
  std::vector<double> GetNormalizedValues(const Memory& m);
  // The mean of GetNormalizedValues.
  double GetNormalizedValue(const Memory& m);

  // Every objective with its weight, in order; the pointers live as long as the set.
  std::vector<std::pair<const std::vector<int>*, double>> GetAll() const;

  // A chart of how each objective (the first 500) ranks over the memories.
  bool SaveSVG(const std::vector<Memory>& memories, const std::string& filename) const;
  // A script for an emulator that runs Lua which shows the current bytes of up to n objectives,
  // those of the lowest distinct weights.
  bool SaveLua(int n, const std::string& filename) const;

 private:
  // The objectives in order as flat lists, and for each byte of RAM the objectives that read it,
  // for scoring two memories by the bytes in which they differ. Rebuilt whenever an objective or
  // a weight changes.
  struct ScoringIndex {
    // False when a location lies outside RAM or the set is too large to gather on the stack:
    // then every objective is walked.
    bool usable = true;
    std::vector<double> weights;
    std::vector<uint32_t> starts;  // objective i's locations are locations[starts[i]..starts[i+1])
    std::vector<uint16_t> locations;
    size_t words = 0;                   // of a set of objectives, one bit each
    std::vector<int32_t> reader_row;    // for each byte its row of reader_bits, or -1 if unread
    std::vector<uint64_t> reader_bits;  // for each row, the set of objectives that read the byte
  };
  void BuildScoringIndex();
  // -1, 0 or 1 as a is less than, equal to or greater than b at objective i of the index.
  int CompareIndexed(const Memory& a, const Memory& b, size_t i) const;
  // Calls f(i, order) for every objective i of the index on which the memories differ, in order;
  // false, having called nothing, when the index cannot tell (then the caller walks them all).
  template <typename F>
  bool ForEachDiffering(const Memory& a, const Memory& b, F&& f) const;
  double EvaluatePlain(const Memory& a, const Memory& b) const;
  double WeightedLessPlain(const Memory& a, const Memory& b) const;

  std::map<std::vector<int>, Info> weighted_;
  ScoringIndex index_;
};

#endif  // OBJECTIVES_WEIGHTED_OBJECTIVES_H_
