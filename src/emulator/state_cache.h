// Remembers, for an input byte and the whole machine state before a frame, the state after it, so
// that a step the search has taken before is a state load instead of a frame of emulation.
#ifndef EMULATOR_STATE_CACHE_H_
#define EMULATOR_STATE_CACHE_H_

#include <memory>
#include <unordered_map>
#include <vector>

#include "veku/types.h"

class StateCache {
 public:
  using State = std::vector<uint8>;

  // What a cached step needs of the machine. save replaces the list with the whole state (a list
  // that holds an earlier state may be written over in place), load restores one, step runs one
  // frame.
  struct Machine {
    void (*save)(State* out);
    void (*load)(const State* in);
    void (*step)(uint8 input);
  };

  // After an eviction `limit` entries remain; one runs when there are more than limit + slack.
  StateCache(uint64 limit, uint64 slack);

  // Leaves the machine as machine.step(input) would from its present state: from the cache when
  // the pair is known, else by stepping and remembering the result.
  void CachingStep(uint8 input, const Machine& machine);

  // The state after stepping `input` from `start`, or null. A found entry counts as a hit and
  // becomes the most recently used; otherwise the lookup counts as a miss.
  const State* GetKnownResult(uint8 input, const State& start);

  // Empties the cache and sets its size; hits and misses keep counting. Prints what it does.
  void Reset(uint64 limit, uint64 slack);
  void PrintStats() const;

  uint64 count() const { return count_; }
  uint64 next_seq() const { return next_seq_; }
  uint64 hits() const { return hits_; }
  uint64 misses() const { return misses_; }

 private:
  using SharedState = std::shared_ptr<const State>;
  // The input and the state before the frame; the state is owned by the entry's value. The hash
  // of the two is worked out once per step and carried along, so that a lookup and the insert
  // after it hash the state only once.
  struct Key {
    uint8 input;
    const State* state;
    size_t hash;
  };
  struct Value {
    uint64 sequence;  // higher is more recently used
    SharedState start;
    SharedState result;
    uint64 result_hash;  // StateHash(*result)
  };
  struct HashFunction {
    size_t operator()(const Key& k) const;
  };
  struct KeyEquals {
    bool operator()(const Key& a, const Key& b) const;
  };

  static uint64 StateHash(const State& state);
  static Key MakeKey(uint8 input, const State& start, uint64 start_hash);
  using Table = std::unordered_map<Key, Value, HashFunction, KeyEquals>;
  // Counts the lookup as a hit and makes the entry the most recently used; the machine is about
  // to be in the entry's result.
  const State* Use(Table::iterator it);
  // Drops all but the `limit` most recently used entries once there are too many.
  void MaybeEvict();

  Table hashtable_;
  uint64 limit_;
  uint64 count_ = 0;
  uint64 next_seq_ = 0;
  uint64 slack_;
  uint64 hits_ = 0;
  uint64 misses_ = 0;
  // Reused for every step's key, so that a hit allocates nothing.
  State start_;
  // The result that the last step left the machine in, and its hash. A search steps on from
  // where it is, so the next step's start is mostly this very state: then it is neither hashed
  // again nor stored twice, since the new entry shares it as its start.
  SharedState last_result_;
  uint64 last_result_hash_ = 0;
  // The sequence numbers of an eviction, kept for the next.
  std::vector<uint64> sequences_;
};

#endif  // EMULATOR_STATE_CACHE_H_
