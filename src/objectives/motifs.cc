/*
 * Keeps a sorted map from short input sequences to weights, filled by cutting up a movie or
 * loading a text file, and draws from it at random. Callers change weights through GetWeightPtr,
 * and later draws, checkpoints and saves see the new values. RandomMotif and RandomWeightedMotif
 * advance the set's own random source, while their With forms advance the caller's.
 */
#include "objectives/motifs.h"

#include <cstdio>

#include "base/check.h"
#include "base/files.h"
#include "base/stringprintf.h"
#include "objectives/text_file.h"

namespace {

constexpr size_t kMotifLength = 10;

}  // namespace

Motifs::Motifs() : rc_("motifs") {}

std::unique_ptr<Motifs> Motifs::LoadFromFile(const std::string& filename) {
  auto set = std::make_unique<Motifs>();
  const std::vector<std::string> lines = Util::ReadFileToLines(filename);
  for (size_t i = 0; i < lines.size(); i++) {
    const auto parsed =
        objectives_internal::ParseWeightedLine(filename, static_cast<int>(i) + 1, lines[i]);
    if (!parsed) continue;
    Inputs inputs;
    for (long long number : parsed->numbers) inputs.push_back(static_cast<uint8_t>(number));
    // The first line of a motif wins.
    Info info;
    info.weight = parsed->weight;
    set->motifs_.try_emplace(std::move(inputs), std::move(info));
  }
  return set;
}

bool Motifs::SaveToFile(const std::string& filename) const {
  std::string out;
  for (const auto& [inputs, info] : motifs_) {
    StringAppendF(&out, "%f ", info.weight);
    for (size_t i = 0; i < inputs.size(); i++) {
      StringAppendF(&out, i == 0 ? "%d" : " %d", inputs[i]);
    }
    out += "\n";
  }
  if (!objectives_internal::WriteTextFile(filename, out)) return false;
  std::printf("Wrote %lld motifs to %s.\n", static_cast<long long>(motifs_.size()),
              filename.c_str());
  return true;
}

// 23 inputs give chunks of 10, 10 and 3. A new motif starts at weight 0 through operator[], so a
// chunk that occurs twice ends up 2 heavier.
void Motifs::AddInputs(const std::vector<uint8_t>& inputs) {
  Inputs chunk;
  for (uint8_t input : inputs) {
    chunk.push_back(input);
    if (chunk.size() == kMotifLength) {
      motifs_[chunk].weight += 1.0;
      chunk.clear();
    }
  }
  // The test keeps an empty motif out of the map when the length is a multiple of 10.
  if (!chunk.empty()) motifs_[chunk].weight += 1.0;
}

const Motifs::Inputs* Motifs::RandomMotif() { return RandomMotifWith(&rc_); }

// Every motif is equally likely to get the smallest draw, so one pass chooses uniformly without
// indexing into the map.
const Motifs::Inputs* Motifs::RandomMotifWith(ArcFour* rc) {
  const auto& motifs = motifs_;
  CHECK(!motifs.empty());
  const Inputs* chosen = nullptr;
  uint32_t smallest = 0;
  for (const auto& [inputs, info] : motifs) {
    const uint32_t draw = RandomUint32(rc);
    // Strictly smaller, so the earliest motif wins a tie.
    if (chosen == nullptr || draw < smallest) {
      chosen = &inputs;
      smallest = draw;
    }
  }
  return chosen;
}

const Motifs::Inputs* Motifs::RandomWeightedMotif() { return RandomWeightedMotifWith(&rc_); }

// Walks the map, using up x by each weight passed. With weights 1 and 3 and a fraction of 0.5, x
// starts at 2, drops to 1 after the first motif, and the second is chosen because 3 >= 1.
const Motifs::Inputs* Motifs::RandomWeightedMotifWith(ArcFour* rc) {
  const double total = GetTotalWeight();
  double x = Fraction(RandomUint32(rc)) * total;
  for (const auto& [inputs, info] : motifs_) {
    if (info.weight >= x) return &inputs;
    x -= info.weight;
  }
  // An empty set also arrives here, and the check below then stops it.
  std::printf("roundoff error of %f in RandomWeightedMotif\n", x);
  const auto& motifs = motifs_;
  CHECK(!motifs.empty());
  return &motifs.begin()->first;
}

// Summed afresh on each call, because weights can change through GetWeightPtr without the set
// noticing.
double Motifs::GetTotalWeight() const {
  double total = 0.0;
  for (const auto& [inputs, info] : motifs_) total += info.weight;
  return total;
}

double* Motifs::GetWeightPtr(const Inputs& inputs) {
  const auto it = motifs_.find(inputs);
  return it == motifs_.end() ? nullptr : &it->second.weight;
}

bool Motifs::IsMotif(const Inputs& inputs) const { return motifs_.contains(inputs); }

void Motifs::Pick(const Inputs& inputs) {
  const auto it = motifs_.find(inputs);
  if (it != motifs_.end()) it->second.picked++;
}

void Motifs::Checkpoint(int iteration) {
  for (auto& [inputs, info] : motifs_) info.history.emplace_back(iteration, info.weight);
}

std::vector<Motifs::Inputs> Motifs::AllMotifs() const {
  std::vector<Inputs> all;
  all.reserve(motifs_.size());
  for (const auto& [inputs, info] : motifs_) all.push_back(inputs);
  return all;
}
