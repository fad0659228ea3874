#include "emulator/state_cache.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "base/check.h"
#include "base/city.h"

namespace {

// The table starts small; the search fills it to its limit soon enough.
constexpr size_t kInitialBuckets = 10;

}  // namespace

size_t StateCache::HashFunction::operator()(const Key& k) const { return k.hash; }

bool StateCache::KeyEquals::operator()(const Key& a, const Key& b) const {
  return a.input == b.input && *a.state == *b.state;
}

StateCache::Key StateCache::MakeKey(uint8 input, const State& start) {
  return {input, &start,
          CityHash64WithSeed(reinterpret_cast<const char*>(start.data()), start.size(), input)};
}

StateCache::StateCache(uint64 limit, uint64 slack)
    : hashtable_(kInitialBuckets), limit_(limit), slack_(slack) {}

void StateCache::CachingStep(uint8 input, const Machine& machine) {
  machine.save(&start_);
  const Key key = MakeKey(input, start_);
  auto it = hashtable_.find(key);
  if (it != hashtable_.end()) {
    machine.load(Use(it));
    return;
  }
  misses_++;
  machine.step(input);
  machine.save(&result_);
  it = Insert(key, &start_, &result_);
  MaybeEvict();
  // The new entry, the most recent, survives the eviction. It is used once more, as a lookup
  // of it would: the machine is already in its state.
  Use(it);
}

const StateCache::State* StateCache::GetKnownResult(uint8 input, const State& start) {
  auto it = hashtable_.find(MakeKey(input, start));
  if (it == hashtable_.end()) {
    misses_++;
    return nullptr;
  }
  return Use(it);
}

const StateCache::State* StateCache::Use(Table::iterator it) {
  hits_++;
  it->second.sequence = next_seq_++;
  return it->second.result.get();
}

StateCache::Table::iterator StateCache::Insert(const Key& key, State* start, State* result) {
  auto start_copy = std::make_unique<State>(std::move(*start));
  const Key owned = {key.input, start_copy.get(), key.hash};
  auto [it, inserted] = hashtable_.emplace(
      owned, Value{next_seq_, std::move(start_copy), std::make_unique<State>(std::move(*result))});
  next_seq_++;
  CHECK(inserted);
  count_++;
  start->clear();
  result->clear();
  return it;
}

void StateCache::MaybeEvict() {
  if (count_ <= limit_ + slack_) return;
  std::vector<uint64>& all_sequences = sequences_;
  all_sequences.clear();
  all_sequences.reserve(hashtable_.size());
  for (const auto& [key, value] : hashtable_) all_sequences.push_back(value.sequence);
  // With limit 0 this asks for every entry, the newest included, and stops the process.
  const size_t num_to_remove = count_ - limit_;
  CHECK(num_to_remove < all_sequences.size());
  // Sequence numbers are distinct, so exactly num_to_remove entries lie below the cutoff; only
  // the cutoff is needed, not the whole order.
  std::nth_element(all_sequences.begin(), all_sequences.begin() + num_to_remove,
                   all_sequences.end());
  const uint64 cutoff = all_sequences[num_to_remove];
  for (auto it = hashtable_.begin(); it != hashtable_.end();) {
    if (it->second.sequence < cutoff) {
      it = hashtable_.erase(it);
      count_--;
    } else {
      ++it;
    }
  }
}

void StateCache::Reset(uint64 limit, uint64 slack) {
  std::printf("Resize cache %d %d\n", static_cast<int>(limit), static_cast<int>(slack));
  hashtable_.clear();
  CHECK(hashtable_.size() == 0);
  limit_ = limit;
  slack_ = slack;
  count_ = 0;
  next_seq_ = 0;
  std::printf("OK.\n");
}

void StateCache::PrintStats() const {
  std::printf("Current cache size: %ld / %ld. next_seq %ld\n%ld hits and %ld misses\n",
              static_cast<long>(count_), static_cast<long>(limit_), static_cast<long>(next_seq_),
              static_cast<long>(hits_), static_cast<long>(misses_));
}
