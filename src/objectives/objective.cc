#include "objectives/objective.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <utility>

#include "base/check.h"
#include "objectives/row_differences.h"

namespace {

using Memories = Objective::Memories;
using objectives_internal::ForEachDifference;

bool EqualOn(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b,
             const std::vector<int>& locations) {
  for (int l : locations) {
    if (a[l] != b[l]) return false;
  }
  return true;
}

// The first t at which the ordering is smaller on frame look[t + 1] than on frame look[t], or -1.
int FirstFall(const Memories& memories, const std::vector<int>& look,
              const std::vector<int>& ordering) {
  for (size_t t = 0; t + 1 < look.size(); t++) {
    const auto& before = memories[look[t]];
    const auto& after = memories[look[t + 1]];
    for (int l : ordering) {
      if (before[l] != after[l]) {
        if (before[l] > after[l]) return static_cast<int>(t);
        break;
      }
    }
  }
  return -1;
}

// A reported ordering that falls somewhere means the classification is broken: show everything
// that led to it and stop.
void CheckLegal(const Memories& memories, const std::vector<int>& look,
                const std::vector<int>& ordering) {
  const int t = FirstFall(memories, look, ordering);
  if (t < 0) return;
  std::printf("On these memories (note this ignores look):\n");
  for (const auto& memory : memories) {
    for (uint8_t byte : memory) std::printf("%3d ", byte);
    std::printf("\n");
  }
  std::printf("Illegal ordering: [");
  for (int l : ordering) std::printf("%d ", l);
  const int before = look[t];
  const int after = look[t + 1];
  std::printf("] at memories #%d and #%d:\n", before, after);
  for (int l : ordering) {
    std::printf("%d is %d vs %d\n", l, memories[before][l], memories[after][l]);
  }
  std::fflush(stdout);
  std::abort();
}

// The seed of one level's shuffle, from the caller's seed and where the search stands. The sums
// wrap at 32 bits.
int ShuffleSeed(int seed, int counter, size_t prefix_size, const std::vector<int>& look) {
  uint32_t s = static_cast<uint32_t>(seed) + static_cast<uint32_t>(counter) +
               static_cast<uint32_t>(prefix_size);
  if (!look.empty()) s += 8u * static_cast<uint32_t>(look[0]);
  s ^= static_cast<uint32_t>(look.size());
  return static_cast<int32_t>(s);
}

// Sorts into ascending hash order. Locations with equal hashes keep ascending location order, so
// the result does not depend on the library's sort.
void SortByHash(int seed, std::vector<int>* locations) {
  std::vector<std::pair<uint64_t, int>> keyed;
  keyed.reserve(locations->size());
  for (int l : *locations) keyed.emplace_back(CompareByHash::Hash(seed, l), l);
  std::sort(keyed.begin(), keyed.end());
  for (size_t i = 0; i < keyed.size(); i++) (*locations)[i] = keyed[i].second;
}

}  // namespace

uint64_t CompareByHash::Hash(int64_t seed, int location) {
  const uint64_t mix = std::rotl(static_cast<uint64_t>(seed), 7);
  uint64_t v = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(~location)));
  const int rounds = (location & 3) + 1;
  for (int i = 0; i < rounds; i++) {
    v = std::rotr(v, i);
    v *= 31337;
    v += mix;
    v ^= 0xdeadbeefULL;
    v = std::rotr(v, 17);
    v = v * 65537 - 0xd45303d41681e7ULL;
    v ^= 0xcafebabeULL;
  }
  return v;
}

// Where each location changes between consecutive frames of one frame list. A pair of frames is
// tied while the prefix is equal on both; choosing a location unties the tied pairs on which it
// changes, and from then on those pairs count for no other location. So instead of comparing
// every remaining location on every tied pair at every level, the search keeps per location the
// number of tied pairs on which it rises and falls, and updates only the locations that change
// on the pairs just untied.
struct Objective::ChangeIndex {
  std::vector<int> look;
  size_t width = 0;              // locations per memory
  size_t pairs = 0;              // consecutive pairs of look
  std::vector<int> rises;        // per location: pairs on which it rises
  std::vector<int> falls;        // per location: pairs on which it falls
  std::vector<size_t> begin;     // location l changes on changes[begin[l] .. begin[l + 1])
  std::vector<int32_t> changes;  // pair indices, ascending for each location

  ChangeIndex(const Memories& memories, const std::vector<int>& frames)
      : look(frames), width(memories[0].size()), rises(width), falls(width), begin(width + 1) {
    for (int frame : look) {
      CHECK(frame >= 0 && static_cast<size_t>(frame) < memories.size());
      CHECK(memories[frame].size() == width);
    }
    pairs = look.size() < 2 ? 0 : look.size() - 1;
    for (size_t t = 0; t < pairs; t++) {
      const uint8_t* a = Row(memories, t);
      const uint8_t* b = Row(memories, t + 1);
      ForEachDifference(a, b, width, [&](size_t l) { (a[l] < b[l] ? rises : falls)[l]++; });
    }
    for (size_t l = 0; l < width; l++) begin[l + 1] = begin[l] + rises[l] + falls[l];
    changes.resize(begin[width]);
    std::vector<size_t> next(begin.begin(), begin.end() - 1);
    for (size_t t = 0; t < pairs; t++) {
      ForEachDifference(Row(memories, t), Row(memories, t + 1), width,
                        [&](size_t l) { changes[next[l]++] = static_cast<int32_t>(t); });
    }
  }

  const uint8_t* Row(const Memories& memories, size_t position) const {
    return memories[look[position]].data();
  }
};

namespace {

// One enumeration over an indexed frame list. It follows EnumeratePartialRec step for step,
// asking the counts where that compares bytes.
class Search {
 public:
  Search(const Memories& memories, const Objective::ChangeIndex& index,
         const Objective::Callback& f, int* limit)
      : memories_(memories),
        index_(index),
        f_(f),
        limit_(limit),
        rises_(index.rises),
        falls_(index.falls),
        tied_(index.pairs, 1),
        in_prefix_(index.width, 0) {}

  void Run(int seed) {
    std::vector<int> remain(index_.width);
    std::iota(remain.begin(), remain.end(), 0);
    Rec(remain, seed);
  }

 private:
  void Rec(const std::vector<int>& remain, int seed) {
    std::vector<int> left;
    std::vector<int> cands;
    for (int l : remain) {
      if (in_prefix_[l]) continue;
      if (falls_[l] > 0) {
        left.push_back(l);
      } else if (rises_[l] > 0) {
        cands.push_back(l);
        left.push_back(l);
      }
    }
    if (seed != 0 && !cands.empty()) {
      seed = ShuffleSeed(seed, *limit_, prefix_.size(), index_.look);
      SortByHash(seed, &cands);
    }
    if (cands.empty()) {
      CheckLegal(memories_, index_.look, prefix_);
      f_(prefix_);
      if (*limit_ > 0) --*limit_;
      return;
    }
    prefix_.push_back(0);
    std::vector<int32_t> untied;
    for (int c : cands) {
      prefix_.back() = c;
      in_prefix_[c] = 1;
      Untie(c, &untied);
      Rec(left, seed);
      // Once the counter is spent every level returns at once and the search is dropped, so
      // there is nothing to put back.
      if (*limit_ == 0) {
        prefix_.pop_back();
        return;
      }
      Retie(untied);
      in_prefix_[c] = 0;
    }
    prefix_.pop_back();
  }

  // Unties the still-tied pairs on which c changes, noting them in *untied.
  void Untie(int c, std::vector<int32_t>* untied) {
    untied->clear();
    for (size_t i = index_.begin[c]; i < index_.begin[c + 1]; i++) {
      const int32_t t = index_.changes[i];
      if (!tied_[t]) continue;
      tied_[t] = 0;
      untied->push_back(t);
      Count(t, -1);
    }
  }

  void Retie(const std::vector<int32_t>& untied) {
    for (int32_t t : untied) {
      tied_[t] = 1;
      Count(t, +1);
    }
  }

  // Adds delta to the counts of every location that changes on pair t.
  void Count(int32_t t, int delta) {
    const uint8_t* a = index_.Row(memories_, t);
    const uint8_t* b = index_.Row(memories_, t + 1);
    ForEachDifference(a, b, index_.width,
                      [&](size_t l) { (a[l] < b[l] ? rises_ : falls_)[l] += delta; });
  }

  const Memories& memories_;
  const Objective::ChangeIndex& index_;
  const Objective::Callback& f_;
  int* limit_;
  std::vector<int> rises_;  // per location: tied pairs on which it rises
  std::vector<int> falls_;  // per location: tied pairs on which it falls
  std::vector<char> tied_;  // per pair
  std::vector<char> in_prefix_;
  std::vector<int> prefix_;
};

}  // namespace

Objective::Objective(const Memories& memories) : memories_(memories) { CHECK(!memories.empty()); }

Objective::~Objective() = default;

void Objective::EnumerateFullAll(const Callback& f, int limit, int seed) {
  if (all_frames_.empty()) {
    all_frames_.push_back(0);
    for (size_t i = 1; i < memories_.size(); i++) {
      if (memories_[i] != memories_[i - 1]) all_frames_.push_back(static_cast<int>(i));
    }
  }
  EnumerateFull(all_frames_, f, limit, seed);
}

void Objective::EnumerateFull(const std::vector<int>& look, const Callback& f, int limit,
                              int seed) {
  // The learner asks several times in a row over the same frames; one index serves them all.
  if (index_ == nullptr || index_->look != look) {
    index_.reset();
    index_ = std::make_unique<ChangeIndex>(memories_, look);
  }
  Search(memories_, *index_, f, &limit).Run(seed);
}

void Objective::EnumeratePartialRec(const std::vector<int>& look, std::vector<int>* prefix,
                                    const std::vector<int>& remain, const Callback& f, int* limit,
                                    int seed) {
  std::vector<int> left;
  std::vector<int> cands;
  EnumeratePartial(look, *prefix, remain, &left, &cands);
  if (seed != 0 && !cands.empty()) {
    seed = ShuffleSeed(seed, *limit, prefix->size(), look);
    SortByHash(seed, &cands);
  }
  if (cands.empty()) {
    CheckLegal(memories_, look, *prefix);
    f(*prefix);
    if (*limit > 0) --*limit;
    return;
  }
  prefix->push_back(0);
  for (int c : cands) {
    prefix->back() = c;
    EnumeratePartialRec(look, prefix, left, f, limit, seed);
    if (*limit == 0) break;
  }
  prefix->pop_back();
}

void Objective::EnumeratePartial(const std::vector<int>& look, const std::vector<int>& prefix,
                                 const std::vector<int>& remain, std::vector<int>* left,
                                 std::vector<int>* cands) {
  // Pairs t, t + 1 of look on which the prefix is equal. A list of fewer than two frames has no
  // pairs at all.
  std::vector<size_t> tied;
  if (look.size() >= 2) {
    tied.reserve(look.size() - 1);
    for (size_t t = 0; t + 1 < look.size(); t++) {
      if (EqualOn(memories_[look[t]], memories_[look[t + 1]], prefix)) tied.push_back(t);
    }
  }
  for (int l : remain) {
    if (std::find(prefix.begin(), prefix.end(), l) != prefix.end()) continue;
    if (tied.empty()) continue;
    bool rises = false;
    bool falls = false;
    for (size_t t : tied) {
      const uint8_t before = memories_[look[t]][l];
      const uint8_t after = memories_[look[t + 1]][l];
      if (before > after) {
        falls = true;
        break;
      }
      if (before < after) rises = true;
    }
    // A location that falls on a tied pair cannot come next, but may later, once that pair is
    // told apart; one that is equal on every tied pair can never tell any of them apart.
    if (falls) {
      left->push_back(l);
    } else if (rises) {
      cands->push_back(l);
      left->push_back(l);
    }
  }
}
