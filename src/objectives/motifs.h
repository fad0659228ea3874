// Motifs: the chunks of 10 inputs that a recorded movie is cut into (its last chunk may be
// shorter), each weighted at first by how often it occurs, to be drawn at random when building
// inputs to try.
//
// Motifs are kept in the lexicographic order of their inputs (a list before its extensions), and
// every pass and every sum of weights follows that order. Draws take four bytes of an ArcFour
// source at a time, the first most significant, so the same calls on the same set always choose
// the same motifs. Motifs are only ever added; the pointers handed out live as long as the set.
//
// The ".motifs" file: one line per motif, in that order, the weight as "%f" and then the inputs
// in decimal, separated by single blanks.
#ifndef OBJECTIVES_MOTIFS_H_
#define OBJECTIVES_MOTIFS_H_

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/arcfour.h"
#include "objectives/bytes_less.h"

class Motifs {
 public:
  using Inputs = std::vector<uint8_t>;

  struct Info {
    double weight = 0.0;
    int picked = 0;  // times committed
    // (iteration, weight) at every Checkpoint.
    std::vector<std::pair<int, double>> history;
  };

  // What the report sorts by weight.
  struct Resorted {
    double weight;
    Inputs inputs;
    Info info;
  };

  // An empty set with its own source, seeded "motifs".
  Motifs();

  // Reads a ".motifs" file; a missing file gives an empty set. Blank lines and lines with a
  // weight alone are skipped, an input keeps its low 8 bits, and of a motif given twice the
  // first line counts. A line that is not a weight of at least 0 followed by whole numbers stops
  // the process with the file's name and the line's number.
  static std::unique_ptr<Motifs> LoadFromFile(const std::string& filename);
  // Writes the file and says so on standard output; false, after a line on standard error, when
  // it cannot be written.
  bool SaveToFile(const std::string& filename) const;

  // Cuts the inputs into chunks of 10 (the last one what is left) and adds 1 to the weight of
  // each chunk's motif.
  void AddInputs(const std::vector<uint8_t>& inputs);

  // Uniformly: the motif with the smallest draw, four bytes of the source per motif. The set
  // must not be empty.
  const Inputs* RandomMotif();
  const Inputs* RandomMotifWith(ArcFour* rc);
  // In proportion to the weights, four bytes of the source per call. The set must not be empty.
  const Inputs* RandomWeightedMotif();
  const Inputs* RandomWeightedMotifWith(ArcFour* rc);
  // In proportion to the weights among the motifs that are not keys of `excluded`, from the own
  // source, four bytes per call; null when there is none to choose.
  template <typename Map>
  const Inputs* RandomWeightedMotifNotIn(const Map& excluded);

  double GetTotalWeight() const;
  // The motif's weight, to read and change; null when the inputs are not a motif.
  double* GetWeightPtr(const Inputs& inputs);
  bool IsMotif(const Inputs& inputs) const;
  // Counts one commit of the motif; nothing when the inputs are not a motif.
  void Pick(const Inputs& inputs);
  // Notes every motif's weight at this iteration.
  void Checkpoint(int iteration);
  std::vector<Inputs> AllMotifs() const;

  // An HTML fragment showing each motif, heaviest first, with its picks and weight history.
  bool SaveHTML(const std::string& filename) const;
  static bool WeightDescending(const Resorted& a, const Resorted& b);

 private:
  static double Fraction(uint32_t draw) { return draw / 4294967295.0; }

  std::map<Inputs, Info, BytesLess> motifs_;
  ArcFour rc_;
};

template <typename Map>
const Motifs::Inputs* Motifs::RandomWeightedMotifNotIn(const Map& excluded) {
  double total = 0.0;
  for (const auto& [inputs, info] : motifs_) {
    if (excluded.find(inputs) == excluded.end()) total += info.weight;
  }
  const uint32_t draw = RandomUint32(&rc_);
  if (motifs_.empty()) return nullptr;
  double x = Fraction(draw) * total;
  for (const auto& [inputs, info] : motifs_) {
    if (excluded.find(inputs) != excluded.end()) continue;
    if (info.weight >= x) return &inputs;
    x -= info.weight;
  }
  // Rounding ran the walk off the end; the caller copes.
  return nullptr;
}

#endif  // OBJECTIVES_MOTIFS_H_
