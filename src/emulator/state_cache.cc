#include "emulator/state_cache.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "base/check.h"
#include "base/city.h"

namespace {

// The table starts small; the search fills it to its limit soon enough.
constexpr size_t kInitialBuckets = 10;
// Odd, with bits spread over the whole word.
constexpr uint64 kHashMultiplier = 0x9E3779B97F4A7C15;

}  // namespace

size_t StateCache::HashFunction::operator()(const Key& k) const { return k.hash; }

bool StateCache::KeyEquals::operator()(const Key& a, const Key& b) const {
  return a.input == b.input && (a.state == b.state || *a.state == *b.state);
}

uint64 StateCache::StateHash(const State& state) {
  return CityHash64(reinterpret_cast<const char*>(state.data()), state.size());
}

StateCache::Key StateCache::MakeKey(uint8 input, const State& start, uint64 start_hash) {
  // The input's byte mixed into the state's hash; the hash only spreads the table's buckets.
  return {input, &start, static_cast<size_t>((start_hash ^ input) * kHashMultiplier)};
}

StateCache::StateCache(uint64 limit, uint64 slack)
    : hashtable_(kInitialBuckets), limit_(limit), slack_(slack) {}

void StateCache::CachingStep(uint8 input, const Machine& machine) {
  machine.save(&start_);
  const bool stepped_on = last_result_ != nullptr && *last_result_ == start_;
  SharedState shared_start = stepped_on ? last_result_ : nullptr;
  const State& start = stepped_on ? *shared_start : start_;
  const Key key = MakeKey(input, start, stepped_on ? last_result_hash_ : StateHash(start_));
  const auto found = hashtable_.find(key);
  if (found != hashtable_.end()) {
    machine.load(Use(found));
    return;
  }
  misses_++;
  machine.step(input);
  auto result = std::make_shared<State>();
  machine.save(result.get());
  if (shared_start == nullptr) shared_start = std::make_shared<const State>(std::move(start_));
  const Key owned = {key.input, shared_start.get(), key.hash};
  const uint64 result_hash = StateHash(*result);
  const auto it = hashtable_.emplace(
      owned, Value{next_seq_, std::move(shared_start), std::move(result), result_hash});
  next_seq_++;
  CHECK(it.second);
  count_++;
  MaybeEvict();
  // The new entry, the most recent, survives the eviction. It is used once more, as a lookup
  // of it would: the machine is already in its state.
  Use(it.first);
}

const StateCache::State* StateCache::GetKnownResult(uint8 input, const State& start) {
  auto it = hashtable_.find(MakeKey(input, start, StateHash(start)));
  if (it == hashtable_.end()) {
    misses_++;
    return nullptr;
  }
  return Use(it);
}

const StateCache::State* StateCache::Use(Table::iterator it) {
  hits_++;
  it->second.sequence = next_seq_++;
  last_result_ = it->second.result;
  last_result_hash_ = it->second.result_hash;
  return it->second.result.get();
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
  last_result_ = nullptr;
  const Table& hashtable = hashtable_;
  CHECK(hashtable.size() == 0);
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
