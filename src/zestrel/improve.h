// Ways to vary a stretch of recent play, looking for a replacement that scores better. Each
// approach makes variations from its own random stream and hands them to a judge, which replays
// them and says which are improvements; the approaches themselves touch no emulator.
#ifndef ZESTREL_IMPROVE_H_
#define ZESTREL_IMPROVE_H_

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/arcfour.h"

// (score, inputs) in the order found.
using Improvements = std::vector<std::pair<double, std::vector<uint8_t>>>;

class CandidateJudge {
 public:
  virtual ~CandidateJudge() = default;
  // Replays the candidate, shows the progress line for `fraction` (0 to 1) of the attempts, and
  // returns the candidate's score when it improves on the stretch as played.
  virtual std::optional<double> Judge(const std::vector<uint8_t>& candidate, double fraction) = 0;
  // Keeps the progress line on screen and prints `line` below it.
  virtual void Announce(const std::string& line) = 0;
};

// Fresh sequences of motifs as long as `improveme`, drawn by weight with `rc`.
using WeightedMotifDraw = std::function<const std::vector<uint8_t>*(ArcFour* rc)>;
void TryRandom(const std::vector<uint8_t>& improveme, int iters, ArcFour* rc,
               const WeightedMotifDraw& draw, CandidateJudge* judge, Improvements* improvements);

// Mirrors the span [start, start + len) of *v and judges the whole candidate, then reverses the
// span and judges it again. The span stays mirrored; it stays reversed only if `keep_reversed`.
void TryDualizeAndReverse(CandidateJudge* judge, double fraction, std::vector<uint8_t>* v,
                          int start, int len, Improvements* improvements, bool keep_reversed);

// Mirrored and reversed spans of one candidate that keeps every change from attempt to attempt.
void TryOpposites(const std::vector<uint8_t>& improveme, int iters, ArcFour* rc,
                  CandidateJudge* judge, Improvements* improvements);

// Buttons released (the input ANDed with a random mask) at random frames.
void TryAblation(const std::vector<uint8_t>& improveme, int iters, ArcFour* rc,
                 CandidateJudge* judge, Improvements* improvements);

// Spans cut out, mostly short ones; a cut that helps is cut further.
void TryChop(const std::vector<uint8_t>& improveme, int iters, ArcFour* rc, CandidateJudge* judge,
             Improvements* improvements);

// Runs one approach (the request's enum value) with `iters` attempts. An empty stretch leaves
// nothing to vary: no candidate is judged and no improvement found. With no attempts (`iters` 0
// or below) OPPOSITES still makes its two fixed calls, on the whole stretch and on its first
// half; the other approaches judge nothing.
void RunApproach(int approach, const std::vector<uint8_t>& improveme, int iters, ArcFour* rc,
                 const WeightedMotifDraw& draw, CandidateJudge* judge, Improvements* improvements);

// Keeps the `maxbest` best improvements, highest score first and equal scores in the order found,
// when there are more than that; otherwise all of them in the order found. A negative `maxbest`
// keeps all.
void KeepBest(int maxbest, Improvements* improvements);

#endif  // ZESTREL_IMPROVE_H_
