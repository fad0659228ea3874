// Futures: planned continuations of the produced movie, built from motifs, that every candidate
// chunk is scored with. These are the pure steps of keeping the population: making, filling,
// shortening, dropping, mutating and refilling futures, and choosing among scored candidates.
// None of them touches the emulator or the network.
#ifndef ZESTREL_FUTURES_H_
#define ZESTREL_FUTURES_H_

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/arcfour.h"
#include "objectives/bytes_less.h"

struct Future {
  // One input per frame, starting right after the produced movie's end.
  std::vector<uint8_t> inputs;
  // Filled with motifs drawn by weight, else uniformly.
  bool weighted = true;
  // The length the future is filled to.
  int desired_length = 0;
  // Made as a mutant of another future.
  bool is_mutant = false;
};

// Draws one motif's inputs, by weight when the argument is true, else uniformly.
using MotifDraw = std::function<std::vector<uint8_t>(bool weighted)>;

// A fresh desired length: one unit draw from `rc`.
int NewDesiredLength(ArcFour* rc);

// The master's first futures, empty and not yet filled; one length draw per future.
std::vector<Future> InitialFutures(ArcFour* rc);

// Appends motifs to every future shorter than its desired length, cutting the last one there.
void FillFutures(std::vector<Future>* futures, const MotifDraw& draw);

// Takes the first `len` inputs off every future.
void ChopFutures(std::vector<Future>* futures, size_t len);

// Index of the first of the largest totals among the first `n`.
int LargestTotal(const std::vector<double>& totals, size_t n);

// Removes `count` futures, each time the one with the largest total, by moving the last future
// (and its total) into its place. `futuretotals` keeps lining up with the futures by index.
void DropFutures(std::vector<Future>* futures, std::vector<double>* futuretotals, int count);

// Mirrors the controls of `len` inputs from `start`: right with left, down with up, start with
// select, B with A. Its own inverse.
void Dualize(std::vector<uint8_t>* v, int start, int len);

// Appends mutants of futures[parent]: its first half (at least the minimum mutant length, padded
// with released buttons), sometimes mirrored, sometimes with the other kind of motif draw.
void AddMutants(std::vector<Future>* futures, int parent, int count, ArcFour* rc);

// Appends empty futures up to the population size, weighted ones first while fewer than the
// weighted share are left.
void RefillFutures(std::vector<Future>* futures, ArcFour* rc);

// The candidate chunks of a round, keyed by their inputs and ordered byte by byte: the first
// chunk of every future long enough, named after the first future that starts with it. The
// master adds motifs to it until there are enough.
using NextMap = std::map<std::vector<uint8_t>, std::string, BytesLess>;
NextMap FutureNexts(const std::vector<Future>& futures);

// The index of the largest sum, strictly greater than 0 and than every earlier one; 0 when none
// is positive. A sum that is not a number never wins.
int ChooseBest(const std::vector<double>& sums);

#endif  // ZESTREL_FUTURES_H_
