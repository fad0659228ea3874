/*
 * Compares the HTML that Motifs writes with expected text, piece by piece. Report saves to a
 * scratch directory, checks the message on standard output and returns the file's contents; Ranges
 * cuts the weight history out of it. The tests build motifs through AddInputs, set weights through
 * the returned pointer and record them with Checkpoint before the report is made. A final test
 * covers a target that cannot be written.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "emulator/simplefm2.h"
#include "objectives/motifs.h"
#include "support/scratch_dir.h"

namespace {

using test_support::ScratchDir;

// Length of the style block up to and including the newline after its closing tag; the motifs
// start at this offset.
constexpr size_t kStyleLength = 435;
constexpr char kBlank[] = "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;";

std::string Report(const Motifs& motifs) {
  ScratchDir dir;
  testing::internal::CaptureStdout();
  EXPECT_TRUE(motifs.SaveHTML(dir.Path("m.html")));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Wrote weighted motifs to " + dir.Path("m.html") + "\n");
  return ScratchDir::Slurp(dir.Path("m.html"));
}

// The values block of a one-motif report, after its picked count.
std::string Ranges(const Motifs& motifs) {
  // Works only for a report with one motif that was never picked, because it looks for a picked
  // count of 0 and cuts at the last pair of closing tags.
  const std::string report = Report(motifs);
  const std::string picked = "<span class=\"picked\">0</span>";
  const size_t start = report.find(picked) + picked.size();
  return report.substr(start, report.rfind("</div>\n</div>\n") - start);
}

std::string Range(const char* iterations, const char* value) {
  return std::string("<span class=\"range\">") + iterations + ":&nbsp;<span class=\"value\">" +
         value + "</span></span>";
}

// A range ends one iteration before the entry where the weight changes, not at the last entry that
// had the old weight. With 1.0 at 0 and 10 and 0.5 at 20 and 30, the first range is 0 to 19 and
// the second 20 to 30.
TEST(MotifsReportTest, EachStretchOfEqualWeightIsOneRange) {
  const struct {
    const char* name;
    std::vector<std::pair<int, double>> history;
    std::string ranges;
  } kCases[] = {
      {"none", {}, ""},
      {"one entry", {{5, 2.0}}, Range("5", "2.00")},
      {"all equal", {{0, 1.0}, {1, 1.0}, {2, 1.0}}, Range("0&ndash;2", "1.00")},
      {"a change at the last entry is not shown",
       {{0, 1.0}, {1, 1.0}, {2, 1.25}},
       Range("0&ndash;1", "1.00")},
      {"a single entry, then a stretch",
       {{0, 1.0}, {1, 2.0}, {2, 2.0}},
       Range("0", "1.00") + Range("1&ndash;2", "2.00")},
      {"iterations are frames",
       {{0, 1.0}, {10, 1.0}, {20, 0.5}, {30, 0.5}},
       Range("0&ndash;19", "1.00") + Range("20&ndash;30", "0.50")},
  };
  for (const auto& c : kCases) {
    Motifs motifs;
    motifs.AddInputs({1, 2});
    double* weight = motifs.GetWeightPtr({1, 2});
    for (const auto& [iteration, value] : c.history) {
      *weight = value;
      // Records the weight as it stands now, so the pointer must be written before each call.
      motifs.Checkpoint(iteration);
    }
    EXPECT_EQ(Ranges(motifs), c.ranges) << c.name;
  }
}

TEST(MotifsReportTest, ShowsInputsPicksAndHeaviestFirst) {
  Motifs motifs;
  // The 13 inputs become two motifs, the first ten and the remaining three. The shorter one is
  // given weight 3.0 so that it has to move ahead of the one added first.
  motifs.AddInputs({0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0x01, 0x01, 0x02});
  *motifs.GetWeightPtr({0x01, 0x01, 0x02}) = 3.0;
  motifs.Pick({0x01, 0x01, 0x02});
  motifs.Pick({0x01, 0x01, 0x02});

  const std::string report = Report(motifs);
  EXPECT_TRUE(report.starts_with("<style>\n"));
  EXPECT_EQ(report.find("</style>\n") + 9, kStyleLength);
  const std::string a = SimpleFM2::InputToColorString(0x01);
  const std::string b = SimpleFM2::InputToColorString(0x02);
  const std::string ra = SimpleFM2::InputToColorString(0x81);
  std::string ten_same = "<span class=\"input\">" + ra + "</span> ";
  // An input equal to the one before it is shown as blanks, so ten times 0x81 gives one coloured
  // cell and nine blank ones.
  for (int i = 0; i < 9; i++) {
    ten_same += std::string("<span class=\"input\">") + kBlank + "</span> ";
  }
  EXPECT_EQ(report.substr(kStyleLength),
            "<div class=\"motif\">\n<div class=\"inputs\">"
            "<span class=\"input\">" +
                a +
                "</span> "
                "<span class=\"input\">" +
                kBlank +
                "</span> "
                "<span class=\"input\">" +
                b +
                "</span> "
                "</div>\n<div class=\"values\">\n<span class=\"picked\">2</span></div>\n</div>\n"
                "<div class=\"motif\">\n<div class=\"inputs\">" +
                ten_same +
                "</div>\n<div class=\"values\">\n<span class=\"picked\">0</span></div>\n</div>\n");
}

TEST(MotifsReportTest, AFileThatCannotBeWrittenIsNamedWithTheReason) {
  Motifs motifs;
  motifs.AddInputs({1, 2, 3});
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  // On Linux this device can be opened but refuses writes for lack of space, so the failure comes
  // from writing and not from opening. The empty standard output shows that success is not
  // announced before the write is known to have worked.
  EXPECT_FALSE(motifs.SaveHTML("/dev/full"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Could not write /dev/full: No space left on device\n");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

}  // namespace
