// The player: one object per process that knows the game, its objectives and motifs, the movie
// produced so far and the checkpoints along it. The master searches with it and the helpers
// serve with it; both build it alike, so every process stands on the same warm-up.
#ifndef ZESTREL_ZESTREL_H_
#define ZESTREL_ZESTREL_H_

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/arcfour.h"
#include "net/zerozuro.pb.h"
#include "zestrel/futures.h"
#include "zestrel/reports.h"

class Motifs;
class WeightedObjectives;

// How many frames of the human movie the warm-up commits: up to and including the first pressed
// button, but at least two frames (the whole movie when it is shorter or presses nothing); and
// the number it reports as skipped: the index of the last frame committed, or the movie's length
// when the movie ran out first. The movie must not be empty.
struct Warmup {
  int frames = 0;
  int skipped = 0;
};
Warmup WarmupFrames(const std::vector<uint8_t>& solution);

// Steps the inputs from the emulator's present state and returns the sum of the objectives' score
// of each frame against the frame before; *end_memory is the RAM after the last one.
double ReplayIntegral(const WeightedObjectives& objectives, const std::vector<uint8_t>& inputs,
                      std::vector<uint8_t>* end_memory);

class Zestrel {
 public:
  struct Checkpoint {
    // The emulator's whole state after `movenum` frames.
    std::vector<uint8_t> save;
    // A multiple of the checkpoint spacing.
    int movenum = 0;
  };

  // Reads config.txt, loads the game, its objectives and motifs, and replays the human movie up
  // to its first pressed button. Stops the process when any of them is missing.
  Zestrel();
  ~Zestrel();
  Zestrel(const Zestrel&) = delete;
  Zestrel& operator=(const Zestrel&) = delete;

  // Plays one frame and appends it, with the name it was committed under, to the movie.
  void Commit(uint8_t input, const std::string& subtitle);
  // Cuts the movie back to its first `movenum` frames, and the checkpoints after it. The
  // emulator and the snapshots taken are left as they are.
  void Rewind(int movenum);

  // Search with helpers on these ports, for ever. Neither of these two returns; they are not
  // marked so because the entry reports it should one ever come back.
  void Master(const std::vector<int>& ports);
  // Serve the master on this port, for ever.
  void Helper(int port);

  // One parallel step: scores every candidate with the futures on the helpers, commits the best
  // one and renews the futures (shortened by the chunk first when `chop`).
  void TakeBestAmong(const std::vector<std::vector<uint8_t>>& nexts,
                     const std::vector<std::string>& nextnames, std::vector<Future>* futures,
                     bool chop);
  // Counts down the rounds and, when due, tries to replace the stretch since an older
  // checkpoint with something better.
  void MaybeBacktrack(int round, int* rounds_until_backtrack, std::vector<Future>* futures);

  // A helper's answers.
  void ScoreZestrel(const ZestrelRequest& request, ZestrelResponse* response);
  void DoTryImprove(const TryImproveRequest& request, TryImproveResponse* response);

  const std::vector<uint8_t>& movie() const { return movie_; }
  const std::vector<std::string>& subtitles() const { return subtitles_; }
  const std::vector<Checkpoint>& checkpoints() const { return checkpoints_; }
  const std::vector<std::vector<uint8_t>>& memories() const { return memories_; }
  int warmup_end() const { return warmup_end_; }

 private:
  void WarmUp();
  void OpenLog();
  std::vector<std::vector<uint8_t>> RoundNexts(const std::vector<Future>& futures,
                                               std::vector<std::string>* nextnames);
  void FillFromMotifs(std::vector<Future>* futures);
  void AdaptMotifWeight(const std::vector<uint8_t>& chosen, const std::vector<uint8_t>& before);
  void WriteReports(int round, const std::vector<Future>& futures);
  void WriteMovie(const std::string& filename) const;
  double Integral(const std::vector<uint8_t>& start_state, const std::vector<uint8_t>& inputs);
  std::vector<int> CheckpointMovenums() const;

  std::vector<std::vector<uint8_t>> memories_;
  std::vector<uint8_t> movie_;
  std::vector<Checkpoint> checkpoints_;
  int warmup_end_ = 0;
  std::vector<std::string> subtitles_;
  std::vector<int> helper_ports_;
  std::vector<Scoredist> distributions_;
  std::vector<uint8_t> solution_;
  std::ofstream log_;
  ArcFour rc_;
  std::unique_ptr<WeightedObjectives> objectives_;
  std::unique_ptr<Motifs> motifs_;
  std::string game_;
};

#endif  // ZESTREL_ZESTREL_H_
