/*
 * Turns the master's state into text for the console, the HTML log and reports, and the SVG chart
 * of scores. The functions return their strings and leave the writing to the caller. ScoresChart
 * first passes over all steps with VectorMax to find one common scale, then draws them; the other
 * texts are built in a single pass.
 */
#include "zestrel/reports.h"

#include <cmath>

#include "base/stringprintf.h"
#include "base/svg.h"
#include "emulator/simplefm2.h"

namespace {

// The chart's size in pixels, with a margin for the dots at the edges.
constexpr int kChartSize = 1024;
constexpr double kChartFrame = 1036;
// A tick every this many frames of the produced movie.
constexpr double kTickSpacing = 50;
constexpr double kTickLength = 20;
constexpr double kTickFontSize = 12;

}  // namespace

std::string LocalTime(const char* format) {
  char buf[255];
  const std::time_t now = std::time(nullptr);
  std::strftime(buf, sizeof buf, format, std::localtime(&now));
  return buf;
}

int SecondsSince(std::time_t start) { return static_cast<int>(std::time(nullptr) - start); }

double VectorMax(double start, const std::vector<double>& values) {
  double best = start;
  for (double v : values) {
    // A NaN among the scores is left out, so one bad value cannot spoil the scale for the whole
    // chart.
    if (!std::isnan(v) && v > best) best = v;
  }
  return best;
}

std::string LogHead(const std::string& game, const std::string& date, const std::string& time) {
  return StringPrintf(
      "<!DOCTYPE html>\n<link rel=\"stylesheet\" href=\"log.css\" />\n"
      "<h1>%s started at %s %s.</h1>\n",
      game.c_str(), date.c_str(), time.c_str());
}

std::string StatusLine(int round, int movie_length, int rounds_until_backtrack,
                       const std::vector<int>& checkpoint_movenums) {
  std::string line =
      StringPrintf("%d rounds, \33[1;37;40m%d inputs\33[m. backtrack in %d. Cxpoints at ", round,
                   movie_length, rounds_until_backtrack);
  constexpr int kShown = 3;
  const int n = static_cast<int>(checkpoint_movenums.size());
  // Counts down from the newest entry and stops at the front of a short list. Checkpoints 10, 20,
  // 30, 40 give "40, 30, 20, ...", and an empty list gives just the dots.
  for (int i = n - 1; i >= 0 && i >= n - kShown; i--) {
    StringAppendF(&line, "%d, ", checkpoint_movenums[i]);
  }
  line += "...\n";
  return line;
}

std::string FuturesReport(const std::vector<Future>& futures) {
  std::string out;
  for (size_t i = 0; i < futures.size(); i++) {
    const Future& f = futures[i];
    StringAppendF(&out, "<div>%d. len %d/%d. %s %s\n", static_cast<int>(i),
                  static_cast<int>(f.inputs.size()), f.desired_length,
                  f.is_mutant ? "mutant" : "fresh", f.weighted ? "weighted" : "random");
    for (uint8_t input : f.inputs) out += SimpleFM2::InputToColorString(input);
    out += "</div>\n";
  }
  return out;
}

std::string ScoresChart(const std::vector<Scoredist>& distributions) {
  std::string out = TextSVG::Header(kChartFrame, kChartFrame);
  // The three kinds of score share one scale, so heights can be compared between colours. Starting
  // from 0 means that scores which are all negative leave it at 0.
  double scale = 0.0;
  for (const Scoredist& d : distributions) {
    scale = VectorMax(scale, d.immediate_scores);
    scale = VectorMax(scale, d.futures_scores);
    scale = VectorMax(scale, d.worst_scores);
  }
  const int last = distributions.empty() ? 0 : distributions.back().startframe;
  for (const Scoredist& d : distributions) {
    // The position is a share of the last step's start frame: a step at frame 50 with the last at
    // 200 stands at 0.25. The tick marks below get the same last frame, which keeps them in line
    // with the dots.
    const double x = static_cast<double>(d.startframe) / static_cast<double>(last);
    out += DrawDots(kChartSize, kChartSize, "#33A", x, d.immediate_scores, scale, d.chosen_idx);
    out += DrawDots(kChartSize, kChartSize, "#090", x, d.futures_scores, scale, d.chosen_idx);
    out += DrawDots(kChartSize, kChartSize, "#A33", x, d.worst_scores, scale, d.chosen_idx);
  }
  out += SVGTickmarks(kChartSize, last, kTickSpacing, kTickLength, kTickFontSize);
  out += TextSVG::Footer();
  return out;
}
