// A helper's answer to an improvement request: variations of a stretch replayed and judged.
#include <cstdio>

#include "base/check.h"
#include "base/stringprintf.h"
#include "base/terminal.h"
#include "emulator/emulator.h"
#include "net/bytes_field.h"
#include "objectives/motifs.h"
#include "objectives/weighted_objectives.h"
#include "zestrel/improve.h"
#include "zestrel/zestrel.h"

namespace {

// Replays candidates from the stretch's start on the emulator and compares them with the stretch
// as played: a candidate must score at least as much along the way, something on its own, and
// end in a better place.
class EmulatorJudge : public CandidateJudge {
 public:
  // The start state is copied, but the objectives and the end memory are held by reference and the
  // terminal by pointer, so those must outlive the judge.
  EmulatorJudge(const WeightedObjectives& objectives, const std::vector<uint8_t>& start_state,
                const std::vector<uint8_t>& end_memory, double end_integral,
                InPlaceTerminal* terminal)
      : objectives_(objectives),
        start_state_(start_state),
        end_memory_(end_memory),
        end_integral_(end_integral),
        terminal_(terminal) {}

  std::optional<double> Judge(const std::vector<uint8_t>& candidate, double fraction) override {
    // Each candidate is replayed from the same start, so nothing carries over from the one before
    // it and the order of judging does not affect a score.
    Emulator::LoadUncompressed(&start_state_);
    std::vector<uint8_t> memory;
    const double new_integral = ReplayIntegral(objectives_, candidate, &memory);
    const double end_gain = objectives_.Evaluate(end_memory_, memory);
    terminal_->Output(StringPrintf("%2.f%%  Send %f  Snew %f  n-e %f\n", fraction * 100,
                                   end_integral_, new_integral, end_gain));
    // All three conditions must hold. Against an end integral of 10, a replay that reaches 12 with
    // an end gain of 0.5 scores 2 + 0.5 = 2.5. One that reaches 9 is refused however good its end
    // is, and so is one that ends no better than the stretch did.
    if (new_integral >= end_integral_ && new_integral > 0 && end_gain > 0) {
      return (new_integral - end_integral_) + end_gain;
    }
    return std::nullopt;
  }

  void Announce(const std::string& line) override {
    // Moves past the progress line first, so that the next Output does not overwrite the
    // announcement.
    terminal_->Advance();
    std::fputs(line.c_str(), stderr);
  }

 private:
  const WeightedObjectives& objectives_;
  // Not const, because the emulator's load takes a pointer to a state that can be changed.
  std::vector<uint8_t> start_state_;
  const std::vector<uint8_t>& end_memory_;
  const double end_integral_;
  InPlaceTerminal* terminal_;
};

}  // namespace

void Zestrel::DoTryImprove(const TryImproveRequest& request, TryImproveResponse* response) {
  const std::vector<uint8_t> start_state = AsBytes(request.start_state());
  const std::vector<uint8_t> improveme = AsBytes(request.improveme());
  std::vector<uint8_t> end_state = AsBytes(request.end_state());
  // The end state is loaded only to read its memory, the mark that candidates have to beat; the
  // judge loads the start state itself before each replay.
  Emulator::LoadUncompressed(&end_state);
  std::vector<uint8_t> end_memory;
  Emulator::GetMemory(&end_memory);
  InPlaceTerminal terminal(1);
  Improvements improvements;
  // A stream of its own, started from the request's seed. The motif draws below use it too, so
  // this work takes nothing from the player's own stream.
  ArcFour rc(request.seed());
  const int iters = request.iters();

  EmulatorJudge judge(*objectives_, start_state, end_memory, request.end_integral(), &terminal);
  RunApproach(
      request.approach(), improveme, iters, &rc,
      [this](ArcFour* stream) { return motifs_->RandomWeightedMotifWith(stream); }, &judge,
      &improvements);

  // Counted before KeepBest shortens the list, so the response tells how many were found, not how
  // many it carries. OPPOSITES judges two candidates per attempt, so this can be larger than
  // iters.
  const int count = static_cast<int>(improvements.size());
  KeepBest(request.maxbest(), &improvements);
  for (const auto& [score, inputs] : improvements) {
    // Inputs and scores go into two parallel fields and are matched by index, so they must be
    // added in pairs.
    response->add_inputs(AsField(inputs));
    response->add_score(score);
  }
  response->set_iters_tried(iters);
  response->set_iters_better(count);
  terminal.Advance();
  const std::string name = TryImproveRequest::Approach_Name(request.approach());
  // The percentage is guarded because OPPOSITES can find improvements with no iters at all, and
  // the division would then be by zero.
  std::fprintf(stderr, "In %d iters (%s), %d were improvements (%.1f%%)\n", iters, name.c_str(),
               count, iters > 0 ? count * 100.0 / iters : 0.0);
}
