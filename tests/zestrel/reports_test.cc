/*
 * Checks the texts that report progress: a coloured status line, an HTML block per future and an
 * SVG chart of scores. The functions return strings, so the tests look for prefixes, endings and
 * counts of fragments instead of comparing whole documents, which leaves the rest of the markup
 * free to change.
 */
#include "zestrel/reports.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
  return n;
}

TEST(Reports, StatusLineListsTheNewestThreeCheckpoints) {
  struct Case {
    std::vector<int> movenums;
    const char* tail;
  };
  const Case kCases[] = {
      {{}, "Cxpoints at ...\n"},
      {{100}, "Cxpoints at 100, ...\n"},
      {{100, 200, 300}, "Cxpoints at 300, 200, 100, ...\n"},
      {{100, 200, 300, 400}, "Cxpoints at 400, 300, 200, ...\n"},
  };
  for (const Case& c : kCases) {
    // The newest checkpoint is last in the vector but first in the line; with four of them, 100 is
    // left out.
    const std::string line = StatusLine(7, 432, 11, c.movenums);
    EXPECT_EQ(line.rfind("7 rounds, \33[1;37;40m432 inputs\33[m. backtrack in 11. ", 0), 0u);
    EXPECT_TRUE(line.ends_with(c.tail)) << line;
  }
}

TEST(Reports, FuturesReportHasOneBlockPerFuture) {
  // The fields weighted and is_mutant keep their defaults here, which the report shows as "fresh
  // weighted".
  std::vector<Future> futures(40, Future{.inputs = {0x80, 0x01}, .desired_length = 70});
  futures[3].is_mutant = true;
  futures[3].weighted = false;
  const std::string report = FuturesReport(futures);
  EXPECT_EQ(Count(report, "<div>"), 40);
  EXPECT_EQ(report.rfind("<div>0. len 2/70. fresh weighted\n", 0), 0u);
  EXPECT_NE(report.find("<div>3. len 2/70. mutant random\n"), std::string::npos);
  EXPECT_NE(report.find("<div>39. "), std::string::npos);
  EXPECT_TRUE(report.ends_with("</div>\n"));
}

TEST(Reports, ScoresChartPlacesStepsByTheirStartFrame) {
  Scoredist first{.startframe = 100,
                  .immediate_scores = {1, 2},
                  .futures_scores = {4, 3},
                  .worst_scores = {0, 1},
                  .chosen_idx = 1};
  Scoredist later = first;
  later.startframe = 200;
  const std::string one = ScoresChart({first});
  // Two candidates with three kinds of score make six dots.
  EXPECT_EQ(Count(one, "<circle"), 6);
  EXPECT_EQ(Count(one, "cx=\"1024\""), 6) << "a single step stands at the right edge";
  // The newest step is the last in the list. It starts at 100 and stands at 1024, so the one at
  // 200 lands at 200 / 100 * 1024 = 2048.
  const std::string two = ScoresChart({later, first});
  // After a rewind the newest step starts earlier than the one before, whose dots then stand
  // right of it: the scale is the newest start frame.
  EXPECT_EQ(Count(two, "cx=\"1024\""), 6);
  EXPECT_EQ(Count(two, "cx=\"2048\""), 6);
  EXPECT_TRUE(two.ends_with("</svg>\n"));
  // No score above 0 anywhere still gives a chart.
  Scoredist flat{.startframe = 50,
                 .immediate_scores = {0},
                 .futures_scores = {-1},
                 .worst_scores = {-2},
                 .chosen_idx = 0};
  EXPECT_EQ(Count(ScoresChart({flat}), "<circle"), 3);
}

TEST(Reports, VectorMaxPassesOverNotANumber) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The first argument is a lower bound, returned when nothing exceeds it. A leading not a number
  // must not stick as the maximum.
  EXPECT_EQ(VectorMax(0.0, {nan, -1.0, 3.0, nan}), 3.0);
  EXPECT_EQ(VectorMax(5.0, {1.0}), 5.0);
  EXPECT_EQ(VectorMax(0.0, {}), 0.0);
}

}  // namespace
