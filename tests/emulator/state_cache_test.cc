#include "emulator/state_cache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/check_line.h"

namespace {

using State = StateCache::State;

// A stand-in for the console: its state is a few bytes, and a frame mixes the input into them.
// It counts the frames it really runs.
struct FakeConsole {
  static inline State state;
  static inline int frames = 0;

  static void Save(State* out) { *out = state; }
  static void Load(const State* in) { state = *in; }
  static void Step(uint8 input) {
    frames++;
    for (size_t i = 0; i < state.size(); i++) {
      state[i] = static_cast<uint8>(state[i] * 5 + input + i);
    }
  }
};

constexpr StateCache::Machine kFake = {FakeConsole::Save, FakeConsole::Load, FakeConsole::Step};

class StateCacheTest : public testing::Test {
 protected:
  void SetUp() override {
    FakeConsole::state = {1, 2, 3, 4, 5, 6, 7, 8};
    FakeConsole::frames = 0;
  }

  // Steps through the cache from the given state; true when a frame had to be run.
  bool StepFrom(const State& start, uint8 input) {
    FakeConsole::state = start;
    const int before = FakeConsole::frames;
    cache_.CachingStep(input, kFake);
    return FakeConsole::frames > before;
  }

  // The state that stepping `input` from `start` really gives.
  static State Stepped(State start, uint8 input) {
    std::swap(FakeConsole::state, start);
    FakeConsole::Step(input);
    FakeConsole::frames--;
    std::swap(FakeConsole::state, start);
    return start;
  }

  StateCache cache_{3, 2};
};

TEST_F(StateCacheTest, ASecondStepFromTheSameStateIsALoad) {
  const State start = FakeConsole::state;
  EXPECT_TRUE(StepFrom(start, 0x81));
  // A miss is counted twice: once as a miss, once as the hit that stamps the new entry.
  EXPECT_EQ(cache_.misses(), 1u);
  EXPECT_EQ(cache_.hits(), 1u);
  EXPECT_EQ(cache_.next_seq(), 2u);
  EXPECT_EQ(cache_.count(), 1u);
  const State after = FakeConsole::state;
  EXPECT_EQ(after, Stepped(start, 0x81));

  FakeConsole::state = {9, 9, 9};  // garbage, to see that the hit restores the whole state
  EXPECT_FALSE(StepFrom(start, 0x81));
  EXPECT_EQ(FakeConsole::state, after);
  EXPECT_EQ(cache_.misses(), 1u);
  EXPECT_EQ(cache_.hits(), 2u);
  EXPECT_EQ(cache_.next_seq(), 3u);
  EXPECT_EQ(cache_.count(), 1u);
}

TEST_F(StateCacheTest, TheKeyIsTheInputAndEveryByteOfTheState) {
  const State start = FakeConsole::state;
  State one_byte_off = start;
  one_byte_off[7] ^= 1;
  State longer = start;
  longer.push_back(0);

  const struct {
    const State& start;
    uint8 input;
  } kSteps[] = {{start, 0}, {start, 1}, {one_byte_off, 0}, {longer, 0}};
  for (const auto& step : kSteps) EXPECT_TRUE(StepFrom(step.start, step.input));
  for (const auto& step : kSteps) {
    EXPECT_FALSE(StepFrom(step.start, step.input));
    EXPECT_EQ(FakeConsole::state, Stepped(step.start, step.input));
  }
  EXPECT_EQ(cache_.misses(), 4u);
}

TEST_F(StateCacheTest, AStepOnFromTheLastResultIsTheSameEntryAsFromItsBytes) {
  const State start = FakeConsole::state;
  EXPECT_TRUE(StepFrom(start, 1));
  const State middle = FakeConsole::state;
  // Stepping on from where the machine was left, then reaching the same bytes another way.
  cache_.CachingStep(2, kFake);
  const State end = FakeConsole::state;
  EXPECT_EQ(end, Stepped(middle, 2));
  EXPECT_FALSE(StepFrom(middle, 2));
  EXPECT_EQ(FakeConsole::state, end);
  EXPECT_FALSE(StepFrom(start, 1));
  EXPECT_EQ(FakeConsole::state, middle);
  // The machine was changed after the last step: not the same start.
  FakeConsole::state[0] ^= 1;
  EXPECT_TRUE(StepFrom(FakeConsole::state, 2));

  // A long chain evicts entries whose results are the starts of the entries after them.
  FakeConsole::state = start;
  std::vector<State> chain = {start};
  for (int i = 0; i < 8; i++) {
    cache_.CachingStep(3, kFake);
    chain.push_back(FakeConsole::state);
  }
  for (size_t i = 0; i + 1 < chain.size(); i++) {
    StepFrom(chain[i], 3);
    EXPECT_EQ(FakeConsole::state, chain[i + 1]) << i;
  }
  EXPECT_LE(cache_.count(), 5u);
}

TEST_F(StateCacheTest, EvictionKeepsTheLimitMostRecentlyUsed) {
  // With limit 3 and slack 2 the sixth entry triggers an eviction down to three.
  std::vector<State> starts;
  for (uint8 i = 0; i < 6; i++) starts.push_back({i, 0, 0});
  for (int i = 0; i < 5; i++) EXPECT_TRUE(StepFrom(starts[i], 7));
  EXPECT_EQ(cache_.count(), 5u);
  // Using the oldest entry again makes it recent.
  EXPECT_FALSE(StepFrom(starts[0], 7));
  EXPECT_TRUE(StepFrom(starts[5], 7));
  EXPECT_EQ(cache_.count(), 3u);

  for (int i : {0, 4, 5}) EXPECT_FALSE(StepFrom(starts[i], 7)) << i;
  EXPECT_TRUE(StepFrom(starts[1], 7));
  EXPECT_EQ(cache_.count(), 4u);
}

TEST_F(StateCacheTest, ResetEmptiesButKeepsCounting) {
  const State start = FakeConsole::state;
  StepFrom(start, 1);
  StepFrom(start, 1);
  testing::internal::CaptureStdout();
  cache_.Reset(10000, 1000);
  cache_.PrintStats();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Resize cache 10000 1000\nOK.\n"
            "Current cache size: 0 / 10000. next_seq 0\n2 hits and 1 misses\n");
  EXPECT_TRUE(StepFrom(start, 1));
  EXPECT_EQ(cache_.count(), 1u);
}

TEST(StateCacheDeathTest, EvictingWithLimitZeroStops) {
  // Limit 0 is only good for `slack` misses: the next one would have to drop every entry.
  StateCache cache(0, 2);
  FakeConsole::state = {0};
  for (uint8 i = 0; i < 2; i++) {
    FakeConsole::state = {i};
    cache.CachingStep(0, kFake);
  }
  FakeConsole::state = {2};
  EXPECT_DEATH(cache.CachingStep(0, kFake),
               test_support::CheckLine("state_cache.cc", "num_to_remove < all_sequences.size()"));
}

}  // namespace
