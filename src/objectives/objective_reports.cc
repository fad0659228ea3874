// The two views of a set of weighted objectives for a person: a chart of how each one ranks over
// a run, and a script that shows their bytes live in an emulator that runs Lua.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>

#include "base/arcfour.h"
#include "base/stringprintf.h"
#include "base/svg.h"
#include "objectives/run_values.h"
#include "objectives/text_file.h"
#include "objectives/weighted_objectives.h"

namespace {

using Memory = WeightedObjectives::Memory;

constexpr int kChartWidth = 2048;
constexpr int kChartHeight = 1204;
constexpr size_t kMostCharted = 500;
// A polyline is cut after this many points, to keep each element short.
constexpr int kPointsPerLine = 256;

constexpr char kLineStart[] =
    "  <polyline fill=\"none\" opacity=\"0.5\" stroke=\"%s\" stroke-width=\"%d\" points=\"";
constexpr char kLineEnd[] = "\" />\n";

// "%.3f" without trailing zeros or a trailing point, as the chart helpers write numbers. A chart
// holds millions of them, so they are formatted with to_chars, which rounds as printf does in
// the C locale.
void AppendShortened(double value, std::string* out) {
  char text[64];
  const auto [end, error] =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 3);
  size_t size = error == std::errc() ? end - text : 0;
  while (size > 0 && text[size - 1] == '0') size--;
  if (size <= 1) {
    *out += '0';
    return;
  }
  if (text[size - 1] == '.') size--;
  out->append(text, size);
}

// A colour from 33 bytes of the source, with one of its channels held to 0-127 so that no line
// comes out too pale.
std::string LineColor(ArcFour* rc) {
  uint8_t red_mask = 0x7f;
  uint8_t green_mask = 0xff;
  uint8_t blue_mask = 0xff;
  for (int i = 0; i < 30; i++) {
    if (rc->Byte() & 1) {
      const uint8_t red = red_mask;
      red_mask = green_mask;
      green_mask = blue_mask;
      blue_mask = red;
    }
  }
  const uint8_t b1 = rc->Byte();
  const uint8_t b2 = rc->Byte();
  const uint8_t b3 = rc->Byte();
  return StringPrintf("#%02x%02x%02x", b3 & red_mask, b2 & green_mask, b1 & blue_mask);
}

// One objective's group: a line through its ranks in which a run of equal ranks keeps only its
// first and last point. Adds the points left out to *skipped.
std::string ChartLines(const std::vector<int>& ranks, size_t distinct, const std::string& color,
                       long long* skipped) {
  const size_t n = ranks.size();
  std::string out = "<g>\n";
  StringAppendF(&out, kLineStart, color.c_str(), 1);
  auto point = [&](size_t i) {
    const double x = static_cast<double>(i) / static_cast<double>(n) * kChartWidth;
    const double y =
        (1.0 - static_cast<double>(ranks[i]) / static_cast<double>(distinct)) * kChartHeight;
    AppendShortened(x, &out);
    out += ',';
    AppendShortened(y, &out);
    out += ' ';
  };
  int previous = -1;
  int room = kPointsPerLine;
  for (size_t i = 0; i < n; i++) {
    if (ranks[i] == previous) {
      while (i + 1 < n && ranks[i + 1] == ranks[i]) {
        ++*skipped;
        i++;
      }
    }
    point(i);
    previous = ranks[i];
    if (room != 0) {
      room--;
    } else {
      // The next line starts where this one stops, so the chart shows no gap.
      out += kLineEnd;
      StringAppendF(&out, kLineStart, color.c_str(), 1);
      point(i);
      room = kPointsPerLine;
    }
  }
  out += kLineEnd;
  out += "</g>\n";
  return out;
}

constexpr char kLuaHeader[] =
    "-- generated file! do not edit.\n\n"
    "while (true) do\n"
    "  local YSTART = 0;\n"
    "  local XSTART = 2;\n"
    "  ypos = YSTART;\n"
    "  xpos = XSTART;\n"
    "  color = \"#FFFFFF\"\n"
    "    local function wb(loc)\n"
    "      local byte = memory.readbyte(loc);\n"
    "      local hex = string.format(\"%2x\", byte);\n"
    "      gui.text(xpos, ypos, hex, color);\n"
    "      xpos = xpos + 12;\n"
    "      if xpos > 250 then\n"
    "        xpos = XSTART;\n"
    "        ypos = ypos + 8;\n"
    "      end;\n"
    "    end;\n\n";

constexpr const char* kLuaColors[] = {"#ff4444", "#44ff44", "#4444ff",
                                      "#ffff44", "#ff44ff", "#44ffff"};

}  // namespace

bool WeightedObjectives::SaveSVG(const std::vector<Memory>& memories,
                                 const std::string& filename) const {
  // Written as it is drawn: the chart of a long run is tens of megabytes.
  objectives_internal::TextFileWriter out(filename);
  out.Append(TextSVG::Header(kChartWidth, kChartHeight));
  // A fresh source on every call, so every chart of a set gets the same colours.
  ArcFour rc("Zmake colors");
  long long skipped = 0;
  size_t drawn = 0;
  const objectives_internal::RunValues run(memories);
  std::vector<int> ranks;
  for (const auto& [objective, info] : weighted_) {
    if (drawn++ == kMostCharted) break;
    const size_t distinct = run.Rank(objective, &ranks);
    const std::string color = LineColor(&rc);
    out.Append(ChartLines(ranks, distinct, color, &skipped));
  }
  out.Append(SVGTickmarks(kChartWidth, static_cast<double>(memories.size()), 50, 20, 12));
  out.Append(TextSVG::Footer());
  if (!out.Close()) return false;
  std::printf("Wrote %lld objectives, skipping %lld points, to %s\n",
              static_cast<long long>(weighted_.size()), skipped, filename.c_str());
  return true;
}

bool WeightedObjectives::SaveLua(int n, const std::string& filename) const {
  // Lowest weight first; of equal weights only the first objective in key order.
  std::map<double, const std::vector<int>*> by_weight;
  for (const auto& [objective, info] : weighted_) by_weight.try_emplace(info.weight, &objective);

  std::string out = kLuaHeader;
  int written = 0;
  for (const auto& [weight, objective] : by_weight) {
    if (written >= n) break;
    StringAppendF(&out, "\n  -- score %f\n", weight);
    out += "  xpos = XSTART;\n  ypos = ypos + 10;\n  color = \"";
    out += kLuaColors[written % 6];
    out += "\"\n";
    for (int location : *objective) StringAppendF(&out, "  wb(%d);\n", location);
    written++;
  }
  out += "  VEKU.frameadvance();\n";
  out += "end;\n";
  if (!objectives_internal::WriteTextFile(filename, out)) return false;
  std::printf("Wrote %d objectives to %s\n", written, filename.c_str());
  return true;
}
