#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "objectives/weighted_objectives.h"
#include "support/scratch_dir.h"

namespace {

using Memory = WeightedObjectives::Memory;
using test_support::ScratchDir;

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
  return n;
}

// The points of each polyline of the first objective's group, as written.
std::vector<std::vector<std::string>> Lines(const std::string& svg) {
  std::vector<std::vector<std::string>> lines;
  const size_t start = svg.find("<g>\n");
  const std::string group = svg.substr(start, svg.find("</g>\n") - start);
  const std::regex line("points=\"([^\"]*)\" />");
  for (auto it = std::sregex_iterator(group.begin(), group.end(), line);
       it != std::sregex_iterator(); ++it) {
    std::vector<std::string> points;
    const std::string all = (*it)[1];
    for (size_t start = 0, end; (end = all.find(' ', start)) != std::string::npos;
         start = end + 1) {
      points.push_back(all.substr(start, end - start));
    }
    lines.push_back(points);
  }
  return lines;
}

// Memories whose byte 0 takes the given values.
std::vector<Memory> RunOf(const std::vector<int>& values) {
  std::vector<Memory> run;
  for (int v : values) {
    run.emplace_back(2048);
    run.back()[0] = static_cast<uint8_t>(v);
  }
  return run;
}

std::string Chart(const WeightedObjectives& set, const std::vector<Memory>& run,
                  std::string* message = nullptr) {
  ScratchDir dir;
  testing::internal::CaptureStdout();
  EXPECT_TRUE(set.SaveSVG(run, dir.Path("chart.svg")));
  const std::string printed = testing::internal::GetCapturedStdout();
  if (message != nullptr) *message = printed.substr(0, printed.find(", to "));
  return ScratchDir::Slurp(dir.Path("chart.svg"));
}

TEST(ObjectiveChartTest, ARunOfEqualRanksKeepsItsEnds) {
  const WeightedObjectives set(std::vector<std::vector<int>>{{0}});
  const struct {
    const char* name;
    std::vector<int> values;
    std::vector<std::string> points;
    const char* message;
  } kCases[] = {
      {"a step at the end", {4, 4, 4, 4, 9}, {"0,1204", "1228.8,1204", "1638.4,602"}, "2 points"},
      {"constant", {7, 7, 7}, {"0,1204", "1365.333,1204"}, "1 points"},
      {"one memory", {1}, {"0,1204"}, "0 points"},
      {"down and up", {2, 1, 1, 2}, {"0,602", "512,1204", "1024,1204", "1536,602"}, "0 points"},
  };
  for (const auto& c : kCases) {
    std::string message;
    const auto lines = Lines(Chart(set, RunOf(c.values), &message));
    ASSERT_EQ(lines.size(), 1u) << c.name;
    EXPECT_EQ(lines[0], c.points) << c.name;
    EXPECT_EQ(message, std::string("Wrote 1 objectives, skipping ") + c.message) << c.name;
  }
}

TEST(ObjectiveChartTest, LongLinesAreCutAndJoined) {
  // 300 distinct ranks need two bytes.
  std::vector<Memory> run(300, Memory(2048));
  for (int i = 0; i < 300; i++) {
    run[i][0] = static_cast<uint8_t>(i / 256);
    run[i][1] = static_cast<uint8_t>(i % 256);
  }
  const WeightedObjectives set(std::vector<std::vector<int>>{{0, 1}});
  const auto lines = Lines(Chart(set, run));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].size(), 257u);
  EXPECT_EQ(lines[1].size(), 44u);
  EXPECT_EQ(lines[1].front(), lines[0].back());
}

TEST(ObjectiveChartTest, DrawsTheFirst500AndCountsThemAll) {
  std::vector<std::vector<int>> objectives;
  objectives.reserve(600);
  for (int l = 0; l < 600; l++) objectives.push_back({l});
  const WeightedObjectives set(objectives);
  const std::vector<Memory> run = RunOf({0, 1, 2});
  std::string message;
  const std::string svg = Chart(set, run, &message);
  EXPECT_EQ(Count(svg, "<g>\n"), 500);
  // Locations 1-499 never move and lose their middle point; those not drawn count for nothing.
  EXPECT_EQ(message, "Wrote 600 objectives, skipping 499 points");
  // Colours come from a fixed seed: the same chart every time.
  EXPECT_EQ(Chart(set, run), svg);
  EXPECT_TRUE(svg.starts_with("<?xml"));
  EXPECT_TRUE(svg.ends_with("</svg>\n"));
}

std::string Script(const std::string& objectives_file, int n, std::string* message) {
  ScratchDir dir;
  const auto set = WeightedObjectives::LoadFromFile(dir.Make("in.objectives", objectives_file));
  testing::internal::CaptureStdout();
  EXPECT_TRUE(set->SaveLua(n, dir.Path("x.lua")));
  *message = testing::internal::GetCapturedStdout();
  message->erase(message->find(" to "));
  return ScratchDir::Slurp(dir.Path("x.lua"));
}

TEST(ObjectiveScriptTest, ShowsTheLowestDistinctWeights) {
  constexpr size_t kHeaderLength = 415;
  const std::string tail = "  VEKU.frameadvance();\nend;\n";
  std::string message;
  const std::string empty = Script("0.5 1\n", 0, &message);
  EXPECT_EQ(empty.size(), kHeaderLength + tail.size());
  EXPECT_TRUE(empty.starts_with("-- generated file! do not edit.\n\nwhile (true) do\n"));
  EXPECT_TRUE(empty.ends_with("    end;\n\n" + tail));
  EXPECT_EQ(message, "Wrote 0 objectives");
  EXPECT_EQ(Script("0.5 1\n", -3, &message), empty);

  const std::string script = Script("0.5 9 8\n0.5 3 4\n0.2 7\n", 6, &message);
  EXPECT_EQ(script.substr(kHeaderLength),
            "\n  -- score 0.200000\n"
            "  xpos = XSTART;\n  ypos = ypos + 10;\n  color = \"#ff4444\"\n"
            "  wb(7);\n"
            "\n  -- score 0.500000\n"
            "  xpos = XSTART;\n  ypos = ypos + 10;\n  color = \"#44ff44\"\n"
            "  wb(3);\n  wb(4);\n" +
                tail);
  EXPECT_EQ(message, "Wrote 2 objectives");
}

TEST(ObjectiveScriptTest, ColoursGoRoundAfterSix) {
  std::string file;
  for (int i = 1; i <= 8; i++) file += std::to_string(i) + " " + std::to_string(i) + "\n";
  std::string message;
  const std::string script = Script(file, 7, &message);
  EXPECT_EQ(message, "Wrote 7 objectives");
  EXPECT_EQ(Count(script, "color = \"#ff4444\""), 2);
  EXPECT_EQ(Count(script, "wb(8)"), 0);
}

}  // namespace

namespace {

TEST(ObjectiveReportsTest, AFileThatCannotBeWrittenIsNamedWithTheReason) {
  ScratchDir dir;
  const WeightedObjectives set(std::vector<std::vector<int>>{{0}});
  const std::vector<Memory> run(3, Memory(2048));
  const struct {
    std::string file;
    const char* reason;
  } kCases[] = {
      {dir.Path("missing/x"), "No such file or directory"},
      {"/dev/full", "No space left on device"},
  };
  for (const auto& c : kCases) {
    for (int report = 0; report < 2; report++) {
      testing::internal::CaptureStdout();
      testing::internal::CaptureStderr();
      EXPECT_FALSE(report == 0 ? set.SaveSVG(run, c.file) : set.SaveLua(6, c.file));
      EXPECT_EQ(testing::internal::GetCapturedStderr(),
                "Could not write " + c.file + ": " + c.reason + "\n")
          << report;
      EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << report;
    }
  }
}

}  // namespace
