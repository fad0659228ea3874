// The numbers that shape the player's search, in one place.
#ifndef ZESTREL_TUNING_H_
#define ZESTREL_TUNING_H_

namespace tuning {

// The futures the master keeps, and how many of them draw their motifs by weight (the rest draw
// them uniformly, so that rarely played motifs still get tried).
inline constexpr int kNumFutures = 40;
inline constexpr int kNumWeightedFutures = 35;
// A fresh future's length is drawn from [kMinFutureLength, kMinFutureLength + kFutureLengthSpan].
inline constexpr int kMinFutureLength = 50;
inline constexpr double kFutureLengthSpan = 750.0;
// After every parallel step: the futures with the largest totals that leave, and the mutants of
// the best remaining one that join.
inline constexpr int kFuturesDropped = 12;
inline constexpr int kMutantsAdded = 7;
// A mutant keeps at least this much of its parent.
inline constexpr int kMinMutantLength = 50;

// Candidate chunks per round: the first inputs of every future, then motifs up to this many.
inline constexpr int kNumNexts = 40;
inline constexpr int kNextLength = 10;

// Motif weights move by this factor per pick, within these shares of the total weight.
inline constexpr double kMotifWeightFactor = 0.8;
inline constexpr double kMaxMotifShare = 0.1;
inline constexpr double kMinMotifShare = 0.00001;

// Snapshots along the produced movie, in committed frames.
inline constexpr int kCheckpointEvery = 100;
inline constexpr int kMemoryEvery = 10;

// The emulator's step cache, in cached steps.
inline constexpr int kStateCacheLimit = 10000;
inline constexpr int kStateCacheSlack = 1000;
// Answers a helper keeps for requests sent again.
inline constexpr int kHelperAnswerCache = 8;

// Backtracking: every this many rounds, over at least this many recent frames.
inline constexpr int kRoundsPerBacktrack = 18;
inline constexpr int kMinBacktrackFrames = 300;
inline constexpr int kImproveIters = 200;
inline constexpr int kImproveMaxBest = 10;
// Requests per approach and backtrack (OPPOSITES is deterministic apart from its spans).
inline constexpr int kOppositesRequests = 1;
inline constexpr int kAblationRequests = 10;
inline constexpr int kChopRequests = 10;
inline constexpr int kRandomRequests = 10;
// Improvability below the first share is good news, above the second a sign of weak play.
inline constexpr double kLowImprovability = 0.05;
inline constexpr double kHighImprovability = 0.3;

// Report schedule, in rounds.
inline constexpr int kQuickReportEvery = 10;
inline constexpr int kSlowReportEvery = 50;

// Start and bounds of the scores a helper keeps while it scores futures.
inline constexpr double kNoBestScore = -1e80;
inline constexpr double kNoWorstScore = 1e80;

}  // namespace tuning

#endif  // ZESTREL_TUNING_H_
