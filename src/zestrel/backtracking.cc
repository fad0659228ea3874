// Backtracking: from time to time the stretch since an older checkpoint is offered to the
// helpers for improvement, and the ordinary choice decides between it and the replacements.
#include <cstdio>
#include <ctime>

#include "base/check.h"
#include "base/stringprintf.h"
#include "emulator/emulator.h"
#include "net/work_loop.h"
#include "objectives/weighted_objectives.h"
#include "zestrel/backtrack.h"
#include "zestrel/reports.h"
#include "zestrel/tuning.h"
#include "zestrel/zestrel.h"

// This moves the emulator: afterwards it stands where the inputs lead from start_state, so a
// caller that needs its current state must save it first. The end memory is not used here.
double Zestrel::Integral(const std::vector<uint8_t>& start_state,
                         const std::vector<uint8_t>& inputs) {
  Emulator::LoadUncompressed(&start_state);
  std::vector<uint8_t> end_memory;
  return ReplayIntegral(*objectives_, inputs, &end_memory);
}

// Whichever way this returns without a replacement, the emulator stands at the movie's end, as the
// normal search expects. Otherwise movie and emulator are both taken back to the checkpoint, and
// TakeBestAmong carries them on from there.
void Zestrel::MaybeBacktrack(int round, int* rounds_until_backtrack, std::vector<Future>* futures) {
  --*rounds_until_backtrack;
  // The counter must start above 0, since only reaching exactly 0 triggers a backtrack: a start of
  // 3 acts on the third call. It is reset before the checkpoint search, so a failed search also
  // waits a full period.
  if (*rounds_until_backtrack != 0) return;
  *rounds_until_backtrack = tuning::kRoundsPerBacktrack;

  std::fprintf(stderr, " ** backtrack time. **\n");
  const std::time_t start_time = std::time(nullptr);
  const int movie_length = static_cast<int>(movie_.size());
  log_ << StringPrintf("<h2>Backtrack at iter %d, end frame %d, %s.</h2>\n", round, movie_length,
                       LocalTime("%H:%M:%S").c_str());
  log_.flush();

  // The result is used as an index into checkpoints_, so CheckpointMovenums has to list them in
  // the same order.
  const int index = ChooseCheckpoint(CheckpointMovenums(), movie_length, warmup_end_);
  if (index < 0) {
    std::fprintf(stderr, "No checkpoint to try backtracking.\n");
    return;
  }
  // A copy: the rewind below drops the checkpoints after it, and may reallocate.
  const Checkpoint checkpoint = checkpoints_[index];
  const int movenum = checkpoint.movenum;
  const int nmoves = movie_length - movenum;
  CHECK(nmoves > 0);

  // With a movie of 1000 inputs and a checkpoint at 600, this holds the 400 inputs from 600 to
  // 999.
  const std::vector<uint8_t> improveme(movie_.begin() + movenum, movie_.end());
  std::vector<uint8_t> end_state;
  // The state at the movie's end has to be saved before Integral below loads the checkpoint over
  // it.
  Emulator::SaveUncompressed(&end_state);
  const std::time_t improve_time = std::time(nullptr);
  std::fprintf(stderr, "TryImprove step on %d inputs.\n", static_cast<int>(improveme.size()));
  const double end_integral = Integral(checkpoint.save, improveme);
  log_ << StringPrintf("<li>Trying to improve frames %d&ndash;%d, %f</li>\n", movenum, movie_length,
                       end_integral);

  const std::vector<HelperRequest> requests =
      ImproveRequests(checkpoint.save, improveme, end_state, end_integral, movenum);
  GetAnswers<HelperRequest, TryImproveResponse> answers(helper_ports_, requests);
  // The answers are read only after this loop has run.
  answers.Loop();

  log_ << "<li>Attempts at improving:\n<ul>";
  std::vector<Replacement> replacements;
  int total_better = 0, total_tried = 0;
  for (const auto& work : answers.work()) {
    // Each answer is read with its own request, which supplies the approach and seed that name the
    // replacements.
    const TryImproveRequest& req = work.request->tryimprove();
    const TryImproveResponse& res = work.response;
    for (Replacement& r : RepliesToReplacements(req, res)) replacements.push_back(std::move(r));
    log_ << StringPrintf("<li>%s: %d/%d</li>\n",
                         TryImproveRequest::Approach_Name(req.approach()).c_str(),
                         res.iters_better(), res.iters_tried());
    total_better += res.iters_better();
    total_tried += res.iters_tried();
  }
  log_ << StringPrintf("</ul></li><li> ... (total %d/%d = %.1f%%)</li>\n", total_better,
                       total_tried, total_better * 100.0 / total_tried);
  std::fprintf(stderr, "TryImprove took %d seconds.\n", SecondsSince(improve_time));

  if (replacements.empty()) {
    // The stretch's replay ended where the movie ends, so nothing needs restoring.
    std::fprintf(stderr, "\33[1;32;40mThere were no superior replacements.\33[m\n");
    return;
  }

  const double improvability = static_cast<double>(total_better) / total_tried;
  std::fputs(ImprovabilityLine(improvability).c_str(), stderr);
  std::fprintf(stderr, "There are %d+1 possible replacements for last %d moves...\n",
               static_cast<int>(replacements.size()), nmoves);
  // Duplicates are still in this list; they are dropped only when the candidates are built.
  for (const Replacement& r : replacements) {
    log_ << StringPrintf("<li>%d inputs via %s, %.2f</li>\n", static_cast<int>(r.inputs.size()),
                         r.method.c_str(), r.score);
  }
  log_.flush();

  // The movie is written before the rewind, while it still holds the stretch that may be replaced.
  WriteMovie(StringPrintf("%s-zestrel-backtrack-%d-replaced.fm2", game_.c_str(), round));
  Rewind(movenum);
  // The emulator must stand at the same frame as the shortened movie, because the candidates are
  // continuations from the checkpoint.
  Emulator::LoadUncompressed(&checkpoint.save);

  std::vector<std::vector<uint8_t>> nexts;
  std::vector<std::string> nextnames;
  const int duplicates = BacktrackCandidates(improveme, replacements, &nexts, &nextnames);
  if (duplicates > 0) {
    std::fprintf(stderr, "... but there were %d duplicates (removed).\n", duplicates);
    // The total includes the original: 5 replacements with 2 duplicates are logged as 6 total, and
    // 4 candidates go on.
    log_ << StringPrintf("<li><b>%d total but there were %d duplicates (removed).</b></li>\n",
                         static_cast<int>(replacements.size()) + 1, duplicates);
    log_.flush();
  }

  // The original stretch is one of the candidates, so the old play can win again. The helpers'
  // scores are only logged; they are not passed on to this choice.
  TakeBestAmong(nexts, nextnames, futures, false);

  std::fprintf(stderr, "Write replacement movie.\n");
  // By now the movie holds the chosen stretch, so this file and the one written before the rewind
  // show the play after and before.
  WriteMovie(StringPrintf("%s-zestrel-backtrack-%d-replacement.fm2", game_.c_str(), round));
  std::fprintf(stderr, "Backtracking took %d seconds in total. Back to normal search...\n",
               SecondsSince(start_time));
  log_ << StringPrintf("<li>Backtracking took %d seconds in total.</li>\n",
                       SecondsSince(start_time));
  log_.flush();
}
