// The motifs as an HTML fragment for a person: each motif's inputs as coloured buttons, how often
// it was committed, and its weight over the rounds, one range per stretch of equal weight.
#include <algorithm>
#include <cstdio>

#include "base/stringprintf.h"
#include "emulator/simplefm2.h"
#include "objectives/motifs.h"
#include "objectives/text_file.h"

namespace {

constexpr char kStyle[] =
    "<style>\n"
    "body { font: 13px Verdana,Helvetica,sans-serif }\n"
    ".motif { margin-bottom: 12px }\n"
    ".inputs { font-family: monospace; font-weight: bold }\n"
    ".input { margin-right: 1em; background: #f8f8f8; \n"
    "         border-bottom: 1px solid #eee; padding: 2px; }\n"
    ".values { color: #333 }\n"
    ".value { font-weight: bold }\n"
    ".range { font-size: 11px; margin-right: 2em }\n"
    ".picked { font-size: 13px; font-weight: bold; margin-right: 2em; color: #070 }\n"
    "</style>\n";

// An input repeated from the one before is shown as a blank of the same width.
constexpr char kSameInput[] = "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;";

// Iterations start to end - 1 (end is exclusive) at one weight.
std::string ShowRange(int start, double weight, int end) {
  if (start == end - 1) {
    return StringPrintf("<span class=\"range\">%d:&nbsp;<span class=\"value\">%.2f</span></span>",
                        start, weight);
  }
  return StringPrintf(
      "<span class=\"range\">%d&ndash;%d:&nbsp;<span class=\"value\">%.2f</span></span>", start,
      end - 1, weight);
}

std::string ShowHistory(const std::vector<std::pair<int, double>>& history) {
  std::string out;
  if (history.empty()) return out;
  size_t run = 0;
  for (size_t k = 1; k < history.size(); k++) {
    // Not-a-number never equals, so it always starts a run of its own.
    if (history[k].second != history[run].second) {
      out += ShowRange(history[run].first, history[run].second, history[k].first);
      run = k;
    }
  }
  // A last run that began at the last entry is left out, unless it is the only one.
  if (history.size() == 1 || run + 1 < history.size()) {
    out += ShowRange(history[run].first, history[run].second, history.back().first + 1);
  }
  return out;
}

}  // namespace

bool Motifs::WeightDescending(const Resorted& a, const Resorted& b) { return a.weight > b.weight; }

bool Motifs::SaveHTML(const std::string& filename) const {
  std::vector<Resorted> sorted;
  sorted.reserve(motifs_.size());
  for (const auto& [inputs, info] : motifs_) sorted.push_back({info.weight, inputs, info});
  // Stable, so that equal weights stay in key order and the report is the same on every machine.
  std::stable_sort(sorted.begin(), sorted.end(), WeightDescending);

  std::string out = kStyle;
  for (const Resorted& motif : sorted) {
    out += "<div class=\"motif\">\n<div class=\"inputs\">";
    std::string previous;
    for (uint8_t input : motif.inputs) {
      std::string shown = SimpleFM2::InputToColorString(input);
      out += "<span class=\"input\">";
      out += shown != previous ? shown : kSameInput;
      out += "</span> ";
      previous = std::move(shown);
    }
    out += "</div>\n";
    out += "<div class=\"values\">\n";
    StringAppendF(&out, "<span class=\"picked\">%d</span>", motif.info.picked);
    out += ShowHistory(motif.info.history);
    out += "</div>\n";
    out += "</div>\n";
  }
  if (!objectives_internal::WriteTextFile(filename, out)) return false;
  std::printf("Wrote weighted motifs to %s\n", filename.c_str());
  return true;
}
