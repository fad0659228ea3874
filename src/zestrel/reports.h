// The texts of the master's reports and console lines, built from its state without writing
// anything, so that what a person sees can be checked on its own.
#ifndef ZESTREL_REPORTS_H_
#define ZESTREL_REPORTS_H_

#include <ctime>
#include <string>
#include <vector>

#include "zestrel/futures.h"

// The scores of one parallel step.
struct Scoredist {
  // The produced movie's length when the step began.
  int startframe = 0;
  // One entry per candidate, in candidate order.
  std::vector<double> immediate_scores;
  std::vector<double> futures_scores;
  std::vector<double> worst_scores;
  // The candidate that was committed.
  int chosen_idx = 0;
};

// Every progress and backtrack movie claims this cartridge digest: the player does not check the
// image against it, and a fixed text keeps the movies comparable between runs.
inline constexpr char kMovieRomChecksum[] = "base64:AAAAAAAAAAAAAAAAAAAAAA==";

// The present local time in strftime's format, for the log and the console.
std::string LocalTime(const char* format);
// Whole seconds from `start` to now, for the console's timings.
int SecondsSince(std::time_t start);

// The largest of `start` and the values, passing over values that are not numbers.
double VectorMax(double start, const std::vector<double>& values);

// The head of the HTML log.
std::string LogHead(const std::string& game, const std::string& date, const std::string& time);

// The round's status line: the newest three checkpoints, newest first.
std::string StatusLine(int round, int movie_length, int rounds_until_backtrack,
                       const std::vector<int>& checkpoint_movenums);

// One block per future: its length, how it was made, and its inputs as coloured buttons.
std::string FuturesReport(const std::vector<Future>& futures);

// Every parallel step as a column of dots at its start frame: immediate, futures and worst
// scores, the committed candidate drawn large.
std::string ScoresChart(const std::vector<Scoredist>& distributions);

#endif  // ZESTREL_REPORTS_H_
