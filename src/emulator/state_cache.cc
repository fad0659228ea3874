#include "emulator/state_cache.h"

#include <algorithm>
#include <cstdio>

#include "base/check.h"
#include "base/city.h"

namespace {

// The table starts small; the search fills it to its limit soon enough.
constexpr size_t kInitialBuckets = 10;

}  // namespace

size_t StateCache::HashFunction::operator()(const Key& k) const {
  CHECK(k.second);
  return CityHash64WithSeed(reinterpret_cast<const char*>(k.second->data()), k.second->size(),
                            k.first);
}

bool StateCache::KeyEquals::operator()(const Key& a, const Key& b) const {
  return a.first == b.first && *a.second == *b.second;
}

StateCache::StateCache(uint64 limit, uint64 slack)
    : hashtable_(kInitialBuckets), limit_(limit), slack_(slack) {}

void StateCache::CachingStep(uint8 input, const Machine& machine) {
  start_.clear();
  machine.save(&start_);
  if (const State* known = GetKnownResult(input, start_)) {
    machine.load(known);
    return;
  }
  machine.step(input);
  result_.clear();
  machine.save(&result_);
  Insert(input, start_, result_);
  MaybeEvict();
  // Marks the new entry as the most recent once more; the machine is already in its state.
  CHECK(nullptr != GetKnownResult(input, start_));
}

const StateCache::State* StateCache::GetKnownResult(uint8 input, const State& start) {
  auto it = hashtable_.find(Key(input, &start));
  if (it == hashtable_.end()) {
    misses_++;
    return nullptr;
  }
  hits_++;
  it->second.sequence = next_seq_++;
  return it->second.result.get();
}

void StateCache::Insert(uint8 input, const State& start, const State& result) {
  auto start_copy = std::make_unique<State>(start);
  const Key key(input, start_copy.get());
  auto it = hashtable_.emplace(
      key, Value{next_seq_, std::move(start_copy), std::make_unique<State>(result)});
  next_seq_++;
  CHECK(it.second);
  count_++;
}

void StateCache::MaybeEvict() {
  if (count_ <= limit_ + slack_) return;
  std::vector<uint64> all_sequences;
  all_sequences.reserve(hashtable_.size());
  for (const auto& [key, value] : hashtable_) all_sequences.push_back(value.sequence);
  std::sort(all_sequences.begin(), all_sequences.end());
  // With limit 0 this asks for every entry, the newest included, and stops the process.
  const size_t num_to_remove = count_ - limit_;
  CHECK(num_to_remove < all_sequences.size());
  // Sequence numbers are distinct, so exactly num_to_remove entries lie below the cutoff.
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
