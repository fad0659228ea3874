// The helper's service: one request per connection, answered from its own emulator.
#include <cstdio>

#include "base/check.h"
#include "base/stringprintf.h"
#include "base/terminal.h"
#include "emulator/emulator.h"
#include "net/bytes_field.h"
#include "net/request_cache.h"
#include "net/server.h"
#include "objectives/weighted_objectives.h"
#include "zestrel/scoring.h"
#include "zestrel/tuning.h"
#include "zestrel/zestrel.h"

// Serves connections one after another and does not return by itself. Each pass reads a request,
// looks for a stored answer, computes one if there is none, sends it and hangs up. A failed read
// or write is reported and ends only that connection.
void Zestrel::Helper(int port) {
  SingleServer server(port);
  std::fprintf(stderr, "[%d] \33[1;36;40m Ready.\33[m\n", port);
  RequestCache cache(tuning::kHelperAnswerCache);
  InPlaceTerminal terminal(1);
  int connections = 0;

  for (;;) {
    server.Listen();
    connections++;
    std::string line =
        StringPrintf("[%d] Connection #%d from %s", port, connections, server.PeerString().c_str());
    terminal.Output(line + "\n");

    HelperRequest request;
    if (!server.ReadProto(&request)) {
      terminal.Advance();
      std::fprintf(stderr, "\nFailed to read request...\n");
    } else if (const google::protobuf::Message* cached = cache.Lookup(request)) {
      // The cache is asked before the kind of request is looked at, so this one branch serves
      // stored answers of both kinds.
      line += ", \33[1;32;40mcached!\33[m";
      terminal.Output(line + "\n");
      if (!server.WriteProto(*cached)) {
        terminal.Advance();
        std::fprintf(stderr, "Failed to send cached result...\n");
      }
    } else if (request.has_zestrel()) {
      line += ", \33[1;33;40mzestrel\33[m";
      terminal.Output(line + "\n");
      ZestrelResponse response;
      ScoreZestrel(request.zestrel(), &response);
      // The answer is saved before it is sent, so if sending fails, the same request can be
      // answered from the cache next time.
      cache.Save(request, response);
      if (!server.WriteProto(response)) {
        terminal.Advance();
        std::fprintf(stderr, "Failed to send zestrel result...\n");
      }
    } else if (request.has_tryimprove()) {
      line +=
          StringPrintf(", \33[1;35;40mtryimprove %s\33[m",
                       TryImproveRequest::Approach_Name(request.tryimprove().approach()).c_str());
      terminal.Output(line + "\n");
      terminal.Advance();
      TryImproveResponse response;
      DoTryImprove(request.tryimprove(), &response);
      cache.Save(request, response);
      if (!server.WriteProto(response)) {
        terminal.Advance();
        std::fprintf(stderr, "Failed to send tryimprove result...\n");
      }
    } else {
      terminal.Advance();
      // Nothing is sent back for such a request; the connection is just closed.
      std::fprintf(stderr, ".. unknown request??\n");
    }
    // Every branch ends up here, failures included, so the server is free for the next Listen.
    server.Hangup();
  }
}

// Plays the candidate chunk from the given state, then replays each future from the point the
// chunk reached. The immediate score compares memory before and after the chunk, while the futures
// are measured against the memory after it.
void Zestrel::ScoreZestrel(const ZestrelRequest& request, ZestrelResponse* response) {
  std::vector<uint8_t> state = AsBytes(request.current_state());
  Emulator::LoadUncompressed(&state);
  std::vector<uint8_t> m0;
  Emulator::GetMemory(&m0);

  const std::vector<uint8_t> next = AsBytes(request.next());
  for (uint8_t input : next) Emulator::CachingStep(input);
  std::vector<uint8_t> m1;
  Emulator::GetMemory(&m1);
  std::vector<uint8_t> after_next;
  // This state is the common starting point of all futures, so the order in which they are
  // replayed does not affect where they begin.
  Emulator::SaveUncompressed(&after_next);
  response->set_immediate_score(objectives_->Evaluate(m0, m1));

  std::vector<std::vector<uint8_t>> futures;
  futures.reserve(request.futures_size() + 1);
  for (const FutureProto& future : request.futures()) futures.push_back(AsBytes(future.inputs()));
  // The count is taken before the extra future is appended, so it covers only the futures in the
  // request.
  const int num_request_futures = static_cast<int>(futures.size());
  futures.push_back(ExtraFuture(next, futures));

  FutureTally tally;
  std::vector<double> futurescores(num_request_futures, 0.0);
  for (int f = 0; f < static_cast<int>(futures.size()); f++) {
    // The previous replay has moved the emulator, so the state after the chunk is loaded again
    // each time.
    Emulator::LoadUncompressed(&after_next);
    FutureMeasure measure;
    measure.num_inputs = static_cast<int>(futures[f].size());
    std::vector<uint8_t> end;
    measure.integral = ReplayIntegral(*objectives_, futures[f], &end);
    // The same comparison is made both ways, and the second result is negated: if the calls give 3
    // and 1, positive is 3 and negative is -1.
    const double positive_scores = objectives_->WeightedLess(m1, end);
    const double negative_scores = -objectives_->WeightedLess(end, m1);
    CHECK(positive_scores >= 0);
    CHECK(negative_scores <= 0);
    measure.positive = positive_scores;
    measure.negative = negative_scores;
    // The extra future counts in the tally but has no score of its own: for 40 requested futures,
    // 41 are replayed and 40 scores are returned.
    if (f < num_request_futures) futurescores[f] += measure.PerFutureScore();
    tally.Add(measure);
  }

  response->set_best_future_score(tally.best);
  response->set_worst_future_score(tally.worst);
  response->set_futures_score(tally.futures_score);
  // Scores go out in the order of the request's futures, so the receiver can match them by index.
  for (double score : futurescores) response->add_futurescores(score);
}
