// An objective's values over a whole run of RAM snapshots, for weighting and charting.
//
// Reading a few scattered bytes from each of tens of thousands of snapshots costs a cache miss
// each, while only a handful of bytes change from one frame to the next. So the run is logged
// once, location by location (the frames at which each byte changes and its new value), and an
// objective's values are replayed from the log of its own locations.
#ifndef OBJECTIVES_RUN_VALUES_H_
#define OBJECTIVES_RUN_VALUES_H_

#include <cstddef>
#include <cstdint>
#include <vector>

namespace objectives_internal {

using Memory = std::vector<uint8_t>;

class RunValues {
 public:
  // Keeps a reference to the memories, which the caller keeps alive and unchanged.
  explicit RunValues(const std::vector<Memory>& memories);

  // For each memory, the rank of its value tuple at the objective among the distinct value
  // tuples of all the memories (the number of distinct tuples below it); returns the number of
  // distinct tuples. Stops the process when a location lies outside a memory.
  size_t Rank(const std::vector<int>& objective, std::vector<int>* ranks) const;

 private:
  // The value tuples from memory 0 on, each with the memory at which it begins; a new one
  // begins wherever the tuple differs from the memory before. The tuples lie one after another
  // in *tuples, each as long as the objective.
  void Runs(const std::vector<int>& objective, std::vector<int32_t>* starts,
            std::vector<uint8_t>* tuples) const;
  // The same, reading every memory: for runs whose memories differ in length.
  void RunsFromMemories(const std::vector<int>& objective, std::vector<int32_t>* starts,
                        std::vector<uint8_t>* tuples) const;

  const std::vector<Memory>& memories_;
  bool logged_ = false;
  size_t width_ = 0;
  // Location l changes at memories frame_[begin_[l] .. begin_[l + 1]), to value_ at the same
  // index, in ascending order of memory.
  std::vector<size_t> begin_;
  std::vector<int32_t> frame_;
  std::vector<uint8_t> value_;
};

}  // namespace objectives_internal

#endif  // OBJECTIVES_RUN_VALUES_H_
