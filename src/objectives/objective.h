// Objectives: orderings of RAM locations read as one lexicographic value (the first location is
// the most significant byte), found over a series of RAM snapshots so that the value never
// decreases from one listed frame to the next.
//
// An ordering reported here is maximal: each of its locations, in turn, rises on at least one
// pair of consecutive listed frames that the locations before it leave tied, and falls on none of
// them; and no further location could be added on the same terms. The enumeration is depth
// first, trying the possible next locations in ascending order, or in a seeded pseudo-random
// order when the seed is not 0. The same memories, frame list, limit and seed always report the
// same orderings in the same order.
#ifndef OBJECTIVES_OBJECTIVE_H_
#define OBJECTIVES_OBJECTIVE_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// Orders locations by a seeded hash; the learner's shuffle of the next locations to try.
struct CompareByHash {
  explicit CompareByHash(int64_t seed) : seed(seed) {}
  static uint64_t Hash(int64_t seed, int location);
  bool operator()(int a, int b) const { return Hash(seed, a) < Hash(seed, b); }
  int64_t seed;
};

class Objective {
 public:
  using Memory = std::vector<uint8_t>;
  using Memories = std::vector<Memory>;
  // Receives one ordering, valid only during the call.
  using Callback = std::function<void(const std::vector<int>&)>;

  // Keeps a reference: the caller keeps the memories alive and unchanged while this object
  // lives. All memories have the length of the first; the list must not be empty.
  explicit Objective(const Memories& memories);
  ~Objective();
  Objective(const Objective&) = delete;
  Objective& operator=(const Objective&) = delete;

  // Over every memory, leaving out those equal to the one before (they only add tied pairs).
  void EnumerateFullAll(const Callback& f, int limit, int seed);

  // Over the frames of `look`, in that order; every index must be a valid frame. At most `limit`
  // orderings when it is positive, all of them when it is negative, one when it is 0. An empty
  // or one-frame list reports one empty ordering.
  void EnumerateFull(const std::vector<int>& look, const Callback& f, int limit, int seed);

  // The plain recursive step: reports every maximal ordering that extends `prefix` with
  // locations from `remain`, until *limit reaches 0. `prefix` is restored before it returns.
  // EnumerateFull gives the same results by a faster road.
  void EnumeratePartialRec(const std::vector<int>& look, std::vector<int>* prefix,
                           const std::vector<int>& remain, const Callback& f, int* limit, int seed);

  // Sorts the locations of `remain` (outside the prefix) against the pairs of `look` that the
  // prefix leaves tied: those that fall on none of them and rise on one are appended to both
  // `cands` and `left`; those that fall on one only to `left`; the rest, which can never tell a
  // tied pair apart, to neither. Both keep the order of `remain`.
  void EnumeratePartial(const std::vector<int>& look, const std::vector<int>& prefix,
                        const std::vector<int>& remain, std::vector<int>* left,
                        std::vector<int>* cands);

  // What the fast road keeps between calls over the same frame list.
  struct ChangeIndex;

 private:
  const Memories& memories_;
  // Derived from the memories only, which do not change, so it is kept across calls.
  std::vector<int> all_frames_;
  std::unique_ptr<ChangeIndex> index_;
};

#endif  // OBJECTIVES_OBJECTIVE_H_
