// The learner's files as the player reads them: objectives or motifs (the first byte chooses),
// then used the way the search uses them and written back.
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "base/files.h"
#include "fuzz/harness.h"
#include "objectives/motifs.h"
#include "objectives/weighted_objectives.h"

namespace {

using fuzz::Bytes;

constexpr long long kRamSize = 2048;
constexpr int kDraws = 8;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

// The readers stop the process, by design, at a line that is not a finite weight of at least 0
// followed by whole numbers (for objectives, locations within RAM): such files are not handed to
// them.
bool ReadersAccept(const std::string& path, bool locations) {
  for (const std::string& line : Util::ReadFileToLines(path)) {
    std::vector<std::string> tokens;
    for (size_t i = 0; i < line.size();) {
      while (i < line.size() && IsBlank(line[i])) i++;
      const size_t start = i;
      while (i < line.size() && !IsBlank(line[i])) i++;
      if (i > start) tokens.push_back(line.substr(start, i - start));
    }
    if (tokens.empty()) continue;
    char* end = nullptr;
    const double weight = std::strtod(tokens[0].c_str(), &end);
    if (*end != '\0' || !std::isfinite(weight) || weight < 0) return false;
    for (size_t t = 1; t < tokens.size(); t++) {
      errno = 0;
      const long long n = std::strtoll(tokens[t].c_str(), &end, 10);
      if (*end != '\0' || errno == ERANGE) return false;
      if (locations && (n < 0 || n >= kRamSize)) return false;
    }
  }
  return true;
}

// Two memories that differ wherever the fuzzer's bytes say.
std::vector<uint8> Memory(std::span<const uint8> bytes, uint8 salt) {
  std::vector<uint8> m(kRamSize);
  for (size_t i = 0; i < m.size(); i++) {
    m[i] = static_cast<uint8>((bytes.empty() ? 0 : bytes[i % bytes.size()]) + salt * i);
  }
  return m;
}

void UseObjectives(const std::string& path, std::span<const uint8> bytes) {
  if (!ReadersAccept(path, true)) return;
  std::unique_ptr<WeightedObjectives> objectives = WeightedObjectives::LoadFromFile(path);
  const std::vector<uint8> a = Memory(bytes, 0), b = Memory(bytes, 1);
  objectives->Evaluate(a, b);
  objectives->WeightedLess(a, b);
  objectives->Observe(a);
  objectives->Observe(b);
  objectives->GetNormalizedValues(b);
  objectives->GetNormalizedValue(a);
  objectives->WeightByExamples({a, b, a});
  objectives->SaveToFile(fuzz::ScratchPath("copy.objectives"));
  WeightedObjectives::LoadFromFile(fuzz::ScratchPath("copy.objectives"));
}

void UseMotifs(const std::string& path) {
  if (!ReadersAccept(path, false)) return;
  std::unique_ptr<Motifs> motifs = Motifs::LoadFromFile(path);
  // The player refuses an empty set before it draws.
  for (int i = 0; i < kDraws && !motifs->AllMotifs().empty(); i++) {
    if (const Motifs::Inputs* m = motifs->RandomWeightedMotif()) motifs->Pick(*m);
    motifs->RandomMotif();
  }
  motifs->GetTotalWeight();
  motifs->Checkpoint(1);
  motifs->SaveToFile(fuzz::ScratchPath("copy.motifs"));
  Motifs::LoadFromFile(fuzz::ScratchPath("copy.motifs"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::StartCore();
  if (size < 1) return 0;
  const std::span<const uint8> rest(data + 1, size - 1);
  if (data[0] & 1) {
    UseMotifs(fuzz::WriteScratch("game.motifs", rest));
  } else {
    UseObjectives(fuzz::WriteScratch("game.objectives", rest), rest);
  }
  return 0;
}
