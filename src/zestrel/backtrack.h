// The pure steps of backtracking: which checkpoint to go back to, the improvement requests sent
// for the stretch since, and the candidates that the replacements make.
#ifndef ZESTREL_BACKTRACK_H_
#define ZESTREL_BACKTRACK_H_

#include <cstdint>
#include <string>
#include <vector>

#include "net/zerozuro.pb.h"

// A better version of the stretch, as a helper found it.
struct Replacement {
  std::vector<uint8_t> inputs;
  double score = 0.0;
  // Where it came from: approach, attempts and seed.
  std::string method;
};

// The newest checkpoint (by its movie length) that lies more than the minimum stretch before the
// movie's end and after the warm-up, or -1.
int ChooseCheckpoint(const std::vector<int>& checkpoint_movenums, int movie_length, int warmup_end);

// The improvement requests for one stretch, one seed per request, every approach in its turn.
std::vector<HelperRequest> ImproveRequests(const std::vector<uint8_t>& start_state,
                                           const std::vector<uint8_t>& improveme,
                                           const std::vector<uint8_t>& end_state,
                                           double end_integral, int movenum);

// The replacements named in one answer.
std::vector<Replacement> RepliesToReplacements(const TryImproveRequest& request,
                                               const TryImproveResponse& res);

// The candidates: the stretch as played ("original") first, then each replacement that differs
// from it and from every earlier one. Returns how many replacements were dropped as duplicates.
int BacktrackCandidates(const std::vector<uint8_t>& improveme,
                        const std::vector<Replacement>& replacements,
                        std::vector<std::vector<uint8_t>>* nexts,
                        std::vector<std::string>* nextnames);

// How the share of improving attempts reads: low is good news, high means the play was weak.
std::string ImprovabilityLine(double improvability);

#endif  // ZESTREL_BACKTRACK_H_
