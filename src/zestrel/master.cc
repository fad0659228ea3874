// The master's search: rounds of candidate chunks scored with the futures, the best committed.
#include <cstdio>

#include "base/check.h"
#include "base/files.h"
#include "emulator/emulator.h"
#include "emulator/simplefm2.h"
#include "objectives/motifs.h"
#include "objectives/weighted_objectives.h"
#include "zestrel/reports.h"
#include "zestrel/tuning.h"
#include "zestrel/zestrel.h"

// The loop has no exit of its own, so control does not come back to the caller by a normal return.
// The futures live here and are passed by pointer to the steps that renew them, so that each round
// starts from what the last one left.
void Zestrel::Master(const std::vector<int>& ports) {
  helper_ports_ = ports;
  OpenLog();
  std::fprintf(stderr, "[MASTER] Beginning \33[1;33;40m%s\33[m.\n", game_.c_str());

  int rounds_until_backtrack = tuning::kRoundsPerBacktrack;
  std::vector<Future> futures = InitialFutures(&rc_);
  FillFromMotifs(&futures);

  for (int round = 0;; round++) {
    // The checkpoint is taken before the step, so it goes with the movie's length before this
    // round's inputs are committed and before AdaptMotifWeight changes a weight.
    motifs_->Checkpoint(static_cast<int>(movie_.size()));
    std::vector<std::string> nextnames;
    const std::vector<std::vector<uint8_t>> nexts = RoundNexts(futures, &nextnames);
    TakeBestAmong(nexts, nextnames, &futures, true);
    std::fputs(StatusLine(round, static_cast<int>(movie_.size()), rounds_until_backtrack,
                          CheckpointMovenums())
                   .c_str(),
               stderr);
    // This gets the futures and the countdown by pointer and may change both, so the reports come
    // after it and show the state in which the next round starts.
    MaybeBacktrack(round, &rounds_until_backtrack, &futures);
    WriteReports(round, futures);
  }
}

void Zestrel::OpenLog() {
  // Truncating means that a new run for the same game replaces the earlier log.
  log_.open(game_ + "-log.html", std::ios::out | std::ios::trunc);
  CHECK_AS(log_.is_open(), "log != NULL");
  log_ << LogHead(game_, LocalTime("%d %b %Y"), LocalTime("%H:%M:%S"));
  // Flushed at once, so that the head can be read while the search is still running.
  log_.flush();
}

std::vector<std::vector<uint8_t>> Zestrel::RoundNexts(const std::vector<Future>& futures,
                                                      std::vector<std::string>* nextnames) {
  NextMap todo = FutureNexts(futures);
  // The futures' own beginnings come first and motifs only fill up the rest. Asking for a motif
  // that is not yet in the map makes it grow on each pass, which is what ends the loop; running
  // out of motifs ends it early with fewer candidates.
  while (static_cast<int>(todo.size()) < tuning::kNumNexts) {
    const std::vector<uint8_t>* motif = motifs_->RandomWeightedMotifNotIn(todo);
    if (motif == nullptr) {
      std::fprintf(stderr, "No more motifs (have %d todo).\n", static_cast<int>(todo.size()));
      break;
    }
    todo.emplace(*motif, "backfill");
  }
  std::vector<std::vector<uint8_t>> nexts;
  nextnames->clear();
  // Both lists are filled in one pass over the map, so the name at an index belongs to the inputs
  // at that index. TakeBestAmong depends on this when it commits the winner under its name.
  for (const auto& [inputs, name] : todo) {
    nexts.push_back(inputs);
    nextnames->push_back(name);
  }
  return nexts;
}

void Zestrel::FillFromMotifs(std::vector<Future>* futures) {
  FillFutures(futures, [this](bool weighted) {
    return *(weighted ? motifs_->RandomWeightedMotif() : motifs_->RandomMotif());
  });
}

void Zestrel::WriteMovie(const std::string& filename) const {
  SimpleFM2::WriteInputsWithSubtitles(filename, game_ + ".nes", kMovieRomChecksum, movie_,
                                      subtitles_);
}

namespace {

// Writes a report and says so, or says that it could not; the run goes on either way.
void WriteReport(const std::string& filename, const std::string& contents, const char* wrote) {
  if (Util::WriteFile(filename, contents)) {
    // The text is used as the printf format, so it must contain exactly one %s, for the file name.
    std::printf(wrote, filename.c_str());
  } else {
    std::fprintf(stderr, "Couldn't write %s; going on without it.\n", filename.c_str());
  }
}

}  // namespace

void Zestrel::WriteReports(int round, const std::vector<Future>& futures) {
  if (round % tuning::kQuickReportEvery != 0) return;
  std::printf("                     - writing movie -\n");
  WriteMovie(game_ + "-zestrel-futures-progress.fm2");
  Emulator::PrintCacheStats();
  std::printf("                     - quick diagnostics -\n");
  WriteReport(game_ + "-zestrel-futures.html", FuturesReport(futures), "Wrote futures to %s\n");

  // Reached only in rounds that passed the quick test, so the slow reports need a round that is a
  // multiple of both periods. With periods of 10 and 25, say, they would come every 50 rounds.
  // Round 0 writes both kinds.
  if (round % tuning::kSlowReportEvery != 0) return;
  std::printf("                     - slow diagnostics -\n");
  WriteReport(game_ + "-zestrel-scores.svg", ScoresChart(distributions_),
              "Wrote distributions to %s.\n");
  objectives_->SaveSVG(memories_, game_ + "-zestrel-futures.svg");
  motifs_->SaveHTML(game_ + "-zestrel-motifs.html");
  std::printf("                     (wrote)\n");
  std::fflush(stdout);
}
