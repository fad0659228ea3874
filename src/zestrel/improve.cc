/*
 * Varies a stretch of inputs in four ways and collects the variations that a judge finds better.
 * RunApproach picks one way, which builds candidates with draws from the caller's ArcFour and
 * passes them to the judge; an accepted candidate is appended to the shared improvements list with
 * its score. Since the choices come from that one stream, adding, removing or reordering a draw
 * changes the candidates that follow. KeepBest is a separate step for after the search, because
 * the approaches append in the order found and set no limit.
 */
#include "zestrel/improve.h"

#include <algorithm>
#include <set>

#include "base/check.h"
#include "base/stringprintf.h"
#include "net/zerozuro.pb.h"
#include "objectives/bytes_less.h"
#include "zestrel/futures.h"

namespace {

// Both counts are converted before dividing, since integer division would give 0 throughout.
// Attempts count from 0, so with 4 iters the last one shows 3 / 4 = 0.75 and 1 is not reached.
double Fraction(int attempt, int iters) {
  return static_cast<double>(attempt) / static_cast<double>(iters);
}

// A position in a candidate of `n` inputs from a unit draw; the draw may be exactly 1.
int DrawStart(int n, ArcFour* rc) {
  // With n at least 1 the result lies in 0 to n - 1. For n = 10, a draw of 0.37 gives 3, while a
  // draw of exactly 1 gives 10 and is pulled back to 9.
  int start = static_cast<int>(n * RandomFraction(rc));
  if (start < 0) start = 0;
  if (start >= n) start = n - 1;
  return start;
}

// A span length up to `room`, at least 1.
int ClampLength(int len, int room) {
  if (len < 0) len = 0;
  if (len > room) len = room;
  // Raising 0 to 1 comes last, so a draw that truncates to nothing still changes one input. With a
  // room of at least 1 the result stays within 1 to room.
  if (len == 0) len = 1;
  return len;
}

// Higher scores first.
bool CompareByFirstDesc(const std::pair<double, std::vector<uint8_t>>& a,
                        const std::pair<double, std::vector<uint8_t>>& b) {
  // Only the scores are compared, so equal scores count as ties and the stable sort in KeepBest
  // can leave them in the order found.
  return a.first > b.first;
}

void Reverse(std::vector<uint8_t>* v, int start, int len) {
  CHECK(start >= 0);
  CHECK_AS((start + len) <= static_cast<int>(v->size()), "(start + len) <= v->size()");
  std::reverse(v->begin() + start, v->begin() + start + len);
}

// Judges and, for an improvement, announces it with `line` (formatted with the score).
void JudgeAndKeep(CandidateJudge* judge, const std::vector<uint8_t>& candidate, double fraction,
                  const char* line, Improvements* improvements) {
  const std::optional<double> score = judge->Judge(candidate, fraction);
  if (!score) return;
  judge->Announce(StringPrintf(line, *score));
  // The candidate is copied, because TryOpposites goes on changing the same vector after this
  // call.
  improvements->emplace_back(*score, candidate);
}

}  // namespace

void TryRandom(const std::vector<uint8_t>& improveme, int iters, ArcFour* rc,
               const WeightedMotifDraw& draw, CandidateJudge* judge, Improvements* improvements) {
  for (int attempt = 0; attempt < iters; attempt++) {
    std::vector<uint8_t> candidate;
    while (candidate.size() < improveme.size()) {
      for (uint8_t input : *draw(rc)) {
        // The last motif is cut off where the candidate reaches the stretch's length. For a
        // stretch of 25 inputs and motifs of 10, the third motif gives only its first 5.
        if (candidate.size() >= improveme.size()) break;
        candidate.push_back(input);
      }
    }
    JudgeAndKeep(judge, candidate, Fraction(attempt, iters), "Improved! %f\n", improvements);
  }
}

void TryDualizeAndReverse(CandidateJudge* judge, double fraction, std::vector<uint8_t>* v,
                          int start, int len, Improvements* improvements, bool keep_reversed) {
  CHECK(start >= 0);
  CHECK_AS((start + len) <= static_cast<int>(v->size()), "(start + len) <= v->size()");
  Dualize(v, start, len);
  JudgeAndKeep(judge, *v, fraction, "Improved! %f\n", improvements);
  Reverse(v, start, len);
  JudgeAndKeep(judge, *v, fraction, "Improved (rev)! %f\n", improvements);
  // Reversing the same span a second time restores its order, so only the mirroring remains for
  // the caller's next attempt.
  if (!keep_reversed) Reverse(v, start, len);
}

void TryOpposites(const std::vector<uint8_t>& improveme, int iters, ArcFour* rc,
                  CandidateJudge* judge, Improvements* improvements) {
  std::vector<uint8_t> candidate = improveme;
  const int size = static_cast<int>(candidate.size());
  TryDualizeAndReverse(judge, 0.0, &candidate, 0, size, improvements, false);
  // This starts from the mirrored stretch that the call above left behind, not from the stretch as
  // played. With 9 inputs the half is the first 4.
  TryDualizeAndReverse(judge, 0.0, &candidate, 0, size / 2, improvements, false);
  for (int attempt = 0; attempt < iters; attempt++) {
    // The length does not change here, but the contents drift: changes stay in the candidate
    // whether or not the judge accepted them, so later attempts build on earlier ones.
    const int n = static_cast<int>(candidate.size());
    const int start = DrawStart(n, rc);
    const int len = ClampLength(static_cast<int>((n - start) * RandomFraction(rc)), n - start);
    const bool keep_reversed = (rc->Byte() & 1) != 0;
    TryDualizeAndReverse(judge, Fraction(attempt, iters), &candidate, start, len, improvements,
                         keep_reversed);
  }
}

void TryAblation(const std::vector<uint8_t>& improveme, int iters, ArcFour* rc,
                 CandidateJudge* judge, Improvements* improvements) {
  for (int attempt = 0; attempt < iters; attempt++) {
    std::vector<uint8_t> candidate = improveme;
    uint8_t mask = rc->Byte();
    // A mask of all buttons would release none.
    while (mask == 0xFF) mask = rc->Byte();
    // One threshold serves the whole attempt, so attempts range from touching few frames to
    // touching nearly all. A threshold of 2^30 masks about a quarter of the inputs, as 2^30 / 2^32
    // = 0.25.
    const uint32_t threshold = RandomUint32(rc);
    for (uint8_t& input : candidate) {
      if (RandomUint32(rc) < threshold) input &= mask;
    }
    // The mask may clear only buttons that were not pressed. Such a candidate equals the stretch
    // itself, so it is not replayed, though it still uses up its attempt.
    if (candidate == improveme) continue;
    const std::optional<double> score = judge->Judge(candidate, Fraction(attempt, iters));
    if (!score) continue;
    judge->Announce(StringPrintf("Improved (abl %d)! %f\n", mask, *score));
    improvements->emplace_back(*score, std::move(candidate));
  }
}

void TryChop(const std::vector<uint8_t>& improveme, int iters, ArcFour* rc, CandidateJudge* judge,
             Improvements* improvements) {
  // Holds the cut candidates judged so far, across all attempts. It does not prevent a replay; it
  // stops a chain of cuts that arrives at an improvement already found.
  std::set<std::vector<uint8_t>, BytesLess> tried;
  for (int attempt = 0; attempt < iters; attempt++) {
    std::vector<uint8_t> candidate = improveme;
    for (int depth = 0;; depth++) {
      const int n = static_cast<int>(candidate.size());
      const int start = DrawStart(n, rc);
      const double u = RandomFraction(rc);
      // Squared, so that short cuts are much likelier than long ones.
      const int len = ClampLength(static_cast<int>(u * u * (n - start)), n - start);
      candidate.erase(candidate.begin() + start, candidate.begin() + start + len);
      const std::optional<double> score = judge->Judge(candidate, Fraction(attempt, iters));
      if (!score) {
        tried.insert(candidate);
        break;
      }
      judge->Announce(
          StringPrintf("Improved (chop %d for %d depth %d)! %f\n", start, len, depth, *score));
      // Appended before the lookup in the set, so an improvement reached twice is listed twice;
      // the second time ends the chain.
      improvements->emplace_back(*score, candidate);
      if (!tried.insert(candidate).second) break;
      // An improvement seen for the first time uses up an attempt of its own.
      attempt++;
      // The inner loop moves the same counter as the outer one, so the limit must be tested here
      // too. With 3 iters, a cut that helps at attempt 0 is cut again at attempt 1; if that fails,
      // the outer loop starts afresh at attempt 2.
      if (attempt >= iters) break;
    }
  }
}

void RunApproach(int approach, const std::vector<uint8_t>& improveme, int iters, ArcFour* rc,
                 const WeightedMotifDraw& draw, CandidateJudge* judge, Improvements* improvements) {
  // No attempts still leave OPPOSITES its two fixed calls; the other approaches try nothing.
  if (improveme.empty()) return;
  // A value outside these four cases runs nothing and leaves the improvements as they were.
  switch (approach) {
    case TryImproveRequest::RANDOM:
      TryRandom(improveme, iters, rc, draw, judge, improvements);
      break;
    case TryImproveRequest::OPPOSITES:
      TryOpposites(improveme, iters, rc, judge, improvements);
      break;
    case TryImproveRequest::ABLATION:
      TryAblation(improveme, iters, rc, judge, improvements);
      break;
    case TryImproveRequest::CHOP:
      TryChop(improveme, iters, rc, judge, improvements);
      break;
  }
}

void KeepBest(int maxbest, Improvements* improvements) {
  // A count equal to the limit also returns here, unsorted. With 5 improvements, a limit of 5
  // leaves the order found, 3 sorts and keeps three, and 0 empties the list.
  if (maxbest < 0 || static_cast<size_t>(maxbest) >= improvements->size()) return;
  std::stable_sort(improvements->begin(), improvements->end(), CompareByFirstDesc);
  improvements->resize(maxbest);
}
