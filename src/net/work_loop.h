// The master's fan-out of one batch of requests over its helpers.
//
// Each request travels on a connection of its own to a helper's port on the loopback host and
// is answered on it. Requests are handed out strictly in index order, each to the free helper
// with the lowest index; a helper holds at most one. An answer that cannot be read is asked for
// again from the same helper at once, without limit; a helper that cannot be reached stops the
// process. Nothing times out. While it waits, the loop keeps one status line on the terminal
// that shows which request is with which helper.
#ifndef NET_WORK_LOOP_H_
#define NET_WORK_LOOP_H_

#include <SDL_net.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/check.h"
#include "base/terminal.h"
#include "net/connections.h"
#include "net/framing.h"

// The status line of a batch of `done.size()` items: a window of at most kProgressWindow items
// around the lowest one not done. `workdone` is that item (or the number of items), `workqueued`
// the number handed out so far, and `holders` holds for each helper the item it works on, or -1.
// Each item handed out and not done must be held by exactly one helper.
std::string WorkProgressLine(int workdone, int workqueued, const std::vector<bool>& done,
                             const std::vector<int>& holders);

inline constexpr int kProgressWindow = 77;

template <typename Request, typename Response>
class GetAnswers {
 public:
  enum HelperState { DISCONNECTED = 0, WORKING = 1 };

  struct Helper {
    int port = 0;
    HelperState state = DISCONNECTED;
    // The item this helper works on, or -1.
    int workidx = -1;
    TCPsocket sock = nullptr;
  };

  struct Work {
    // The caller's, alive until Loop returns.
    const Request* request = nullptr;
    Response response;
  };

  GetAnswers(const std::vector<int>& ports, const std::vector<Request>& requests)
      : done_(requests.size(), false) {
    helpers_.reserve(ports.size());
    for (int port : ports) helpers_.push_back(Helper{.port = port});
    work_.resize(requests.size());
    for (size_t i = 0; i < requests.size(); i++) work_[i].request = &requests[i];
  }
  GetAnswers(const GetAnswers&) = delete;
  GetAnswers& operator=(const GetAnswers&) = delete;

  // Returns once every request has its answer: afterwards `work()[i].response` answers request
  // i, whatever order the answers came in. Stops the process for an empty batch or when there
  // is no helper.
  void Loop() {
    IgnoreBrokenPipes();
    const int n = static_cast<int>(work_.size());
    InPlaceTerminal terminal(1);
    for (;;) {
      terminal.Output(ProgressLine());
      if (workdone_ == n) return;
      HandOut();
      SDLNet_SocketSet ss = WaitForAnswers(&terminal);
      Collect(&terminal);
      while (workdone_ < n && done_[workdone_]) workdone_++;
      SDLNet_FreeSocketSet(ss);
    }
  }

  const std::vector<Work>& work() const { return work_; }

 private:
  // How long one wait for an answer lasts before it is simply started again, in ms.
  static constexpr Uint32 kWaitMs = 10000;

  std::string ProgressLine() const {
    std::vector<int> holders;
    holders.reserve(helpers_.size());
    for (const Helper& helper : helpers_) holders.push_back(helper.workidx);
    return WorkProgressLine(workdone_, workqueued_, done_, holders);
  }

  void HandOut() {
    const int n = static_cast<int>(work_.size());
    while (workqueued_ < n) {
      Helper* free = nullptr;
      for (Helper& helper : helpers_) {
        if (helper.state == DISCONNECTED) {
          free = &helper;
          break;
        }
      }
      if (free == nullptr) return;
      const int w = workqueued_++;
      Start(free, w);
    }
  }

  // Sends item `workidx` to `helper` on a new connection. A failed write is not looked at: the
  // helper then fails to read the request and hangs up, and the read of its answer fails.
  void Start(Helper* helper, int workidx) {
    CHECK(workidx < workqueued_);
    CHECK(helper->state == DISCONNECTED);
    helper->state = WORKING;
    helper->workidx = workidx;
    helper->sock = ConnectLocal(helper->port);
    CHECK(helper->sock);
    ::WriteProto(helper->sock, *work_[workidx].request);
  }

  // Waits until at least one working helper's connection is ready; returns the set it waited
  // on, for the caller to free once it has read the ready sockets.
  SDLNet_SocketSet WaitForAnswers(InPlaceTerminal* terminal) {
    SDLNet_SocketSet ss = SDLNet_AllocSocketSet(static_cast<int>(helpers_.size()));
    CHECK_AS(ss != nullptr, "ss != NULL");
    int numworking = 0;
    for (size_t i = 0; i < helpers_.size(); i++) {
      if (helpers_[i].state != WORKING) continue;
      CHECK(-1 != SDLNet_TCP_AddSocket(ss, helpers_[i].sock));
      numworking++;
    }
    CHECK(numworking > 0);
    for (;;) {
      const int ready = SDLNet_CheckSockets(ss, kWaitMs);
      if (ready == -1) {
        terminal->Advance();
        SocketWaitFailed();
      }
      if (ready > 0) return ss;
    }
  }

  void Collect(InPlaceTerminal* terminal) {
    for (Helper& helper : helpers_) {
      if (helper.state != WORKING || !SDLNet_SocketReady(helper.sock)) continue;
      const int workidx = helper.workidx;
      const bool ok = ::ReadProto(helper.sock, &work_[workidx].response);
      SDLNet_TCP_Close(helper.sock);
      helper.sock = nullptr;
      helper.state = DISCONNECTED;
      if (ok) {
        CHECK(done_[workidx] == false);
        done_[workidx] = true;
        helper.workidx = -1;
      } else {
        terminal->Advance();
        std::fprintf(stderr, "Error reading result from port %d for work #%d!\n", helper.port,
                     workidx);
        Start(&helper, workidx);
      }
    }
  }

  std::vector<Helper> helpers_;
  std::vector<Work> work_;
  std::vector<bool> done_;
  // Every item below it is done.
  int workdone_ = 0;
  // The items below it have been handed out.
  int workqueued_ = 0;
};

#endif  // NET_WORK_LOOP_H_
