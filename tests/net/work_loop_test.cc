#include "net/work_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "net/loopback.h"
#include "net/zerozuro.pb.h"
#include "support/check_line.h"

// Improvement requests go through the same loop.
template class GetAnswers<HelperRequest, TryImproveResponse>;

namespace {

using test_support::CheckLine;

using Evaluations = GetAnswers<HelperRequest, ZestrelResponse>;

const std::string kDone = "\033[1;30;40m#\033[m";
std::string Held(char helper) { return std::string("\033[1;36;40m") + helper + "\033[m"; }
std::string Repeat(const std::string& s, int times) {
  std::string out;
  for (int i = 0; i < times; i++) out += s;
  return out;
}

std::vector<bool> DoneBelow(int n, int below) {
  std::vector<bool> done(n, false);
  for (int i = 0; i < below; i++) done[i] = true;
  return done;
}

TEST(WorkProgressLineTest, ShowsAWindowOfItemsAndWhoHoldsThem) {
  std::vector<int> helper40_holds_0(41, -1);
  helper40_holds_0[40] = 0;
  const struct {
    const char* name;
    int workdone, workqueued;
    std::vector<bool> done;
    std::vector<int> holders;
    std::string line;
  } kCases[] = {
      {"nothing handed out", 0, 0, {false, false, false}, {-1, -1}, "[...]\n"},
      {"helper 1 answered first", 0, 2, {false, true, false}, {0, -1}, "[" + Held('0') + "#.]\n"},
      {"settled items are dimmed",
       2,
       3,
       {true, true, false},
       {-1, 2, -1},
       "[" + kDone + kDone + Held('1') + "]\n"},
      {"helpers from 36 on are marked +", 0, 1, {false}, helper40_holds_0, "[" + Held('+') + "]\n"},
      {"helper 35 is z",
       0,
       1,
       {false},
       [] {
         std::vector<int> holders(36, -1);
         holders[35] = 0;
         return holders;
       }(),
       "[" + Held('z') + "]\n"},
      {"77 items fit", 0, 0, DoneBelow(77, 0), {}, "[" + Repeat(".", 77) + "]\n"},
      {"window follows the lowest item not done",
       10,
       10,
       DoneBelow(100, 10),
       {},
       "<" + Repeat(".", 77) + ">\n"},
      {"window stops at the last item",
       50,
       50,
       DoneBelow(100, 50),
       {},
       "<" + Repeat(kDone, 27) + Repeat(".", 50) + "]\n"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(WorkProgressLine(c.workdone, c.workqueued, c.done, c.holders), c.line) << c.name;
  }
}

TEST(WorkProgressLineDeathTest, EachItemOutHasExactlyOneHolder) {
  EXPECT_DEATH(WorkProgressLine(0, 1, {false}, {0, 0}), CheckLine("work_loop.cc", "helper == -1"));
  EXPECT_DEATH(WorkProgressLine(0, 1, {false}, {-1, -1}),
               CheckLine("work_loop.cc", "helper != -1"));
  EXPECT_DEATH(WorkProgressLine(0, 0, {}, {-1}), CheckLine("work_loop.cc", "low < high"));
}

// A helper process played by a thread. It serves connections on an unused port until it is
// stopped: it reads each request, notes its candidate and lets `respond` answer (or fail to)
// on the connection, then hangs up.
class FakeHelper {
 public:
  // Called with the number of the connection, from 0, the request and the connection.
  using Respond = std::function<void(int, const HelperRequest&, TCPsocket)>;

  // It closes connection number `hang_up_unread` as soon as it has accepted it.
  explicit FakeHelper(Respond respond, int hang_up_unread = -1)
      : respond_(std::move(respond)), hang_up_unread_(hang_up_unread) {
    listener_ = net_test::ListenOnUnusedPort(&port_);
    thread_ = std::thread([this] { Serve(); });
  }
  ~FakeHelper() { Stop(); }

  int port() const { return port_; }

  // The candidates of the requests it read, in order of arrival.
  std::vector<std::string> Stop() {
    if (thread_.joinable()) {
      stop_ = true;
      thread_.join();
      SDLNet_TCP_Close(listener_);
    }
    return seen_;
  }

 private:
  // How often a waiting helper looks whether it is to stop, in ms.
  static constexpr Uint32 kPollMs = 5;

  void Serve() {
    SDLNet_SocketSet set = SDLNet_AllocSocketSet(1);
    SDLNet_TCP_AddSocket(set, listener_);
    for (int connection = 0; !stop_;) {
      if (SDLNet_CheckSockets(set, kPollMs) <= 0) continue;
      TCPsocket peer = SDLNet_TCP_Accept(listener_);
      if (peer == nullptr) continue;
      HelperRequest request;
      if (connection == hang_up_unread_) {
        connection++;
      } else if (ReadProto(peer, &request)) {
        seen_.push_back(request.zestrel().next());
        respond_(connection++, request, peer);
      }
      SDLNet_TCP_Close(peer);
    }
    SDLNet_FreeSocketSet(set);
  }

  Respond respond_;
  const int hang_up_unread_;
  int port_ = 0;
  TCPsocket listener_ = nullptr;
  std::atomic<bool> stop_ = false;
  std::vector<std::string> seen_;
  std::thread thread_;
};

// Request i asks about the candidate "i".
std::vector<HelperRequest> Batch(int n) {
  std::vector<HelperRequest> requests(n);
  for (int i = 0; i < n; i++) requests[i].mutable_zestrel()->set_next(std::to_string(i));
  return requests;
}

// Answers request "i" with the immediate score i and the helper's number as best future score.
FakeHelper::Respond Answer(int helper) {
  return [=](int, const HelperRequest& request, TCPsocket peer) {
    ZestrelResponse answer;
    answer.set_immediate_score(std::stod(request.zestrel().next()));
    answer.set_best_future_score(helper);
    WriteProto(peer, answer);
  };
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Runs the loop and returns what it wrote on standard error; the erase sequences that it writes
// on standard output are dropped.
std::string RunLoop(Evaluations* answers) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  answers->Loop();
  testing::internal::GetCapturedStdout();
  return testing::internal::GetCapturedStderr();
}

class GetAnswersTest : public net_test::SocketTest {};
using GetAnswersDeathTest = GetAnswersTest;

TEST_F(GetAnswersTest, AnswersStayWithTheirRequestsWhateverOrderTheyArrive) {
  // Helper 0 answers item 0 only once the others have read six requests, so later items
  // overtake it.
  std::atomic<int> read_by_others = 0;
  auto other = [&](int helper) {
    return [&, helper](int connection, const HelperRequest& request, TCPsocket peer) {
      read_by_others++;
      Answer(helper)(connection, request, peer);
    };
  };
  FakeHelper helpers[] = {
      FakeHelper([&](int connection, const HelperRequest& request, TCPsocket peer) {
        while (read_by_others < 6) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Answer(0)(connection, request, peer);
      }),
      FakeHelper(other(1)), FakeHelper(other(2))};
  const std::vector<HelperRequest> requests = Batch(12);
  Evaluations answers({helpers[0].port(), helpers[1].port(), helpers[2].port()}, requests);
  RunLoop(&answers);

  std::vector<std::string> seen[3];
  for (int h = 0; h < 3; h++) seen[h] = helpers[h].Stop();
  for (int i = 0; i < 12; i++) {
    const ZestrelResponse& response = answers.work()[i].response;
    EXPECT_EQ(response.immediate_score(), i);
    // The helper that answered is the one that was asked.
    const int helper = static_cast<int>(response.best_future_score());
    EXPECT_NE(std::find(seen[helper].begin(), seen[helper].end(), std::to_string(i)),
              seen[helper].end())
        << i;
  }
  // The first pass gives helper k item k, and each item is asked for exactly once.
  EXPECT_EQ(seen[0].front(), "0");
  EXPECT_EQ(seen[1].front(), "1");
  EXPECT_EQ(seen[2].front(), "2");
  EXPECT_EQ(seen[0].size() + seen[1].size() + seen[2].size(), 12u);
}

TEST_F(GetAnswersTest, TheFreeHelperWithTheLowestIndexTakesTheNextItem) {
  // Helper 0 holds item 0 until helper 1 has item 2, so the order of events is fixed.
  std::atomic<bool> helper1_has_item2 = false;
  FakeHelper helper1([&](int connection, const HelperRequest& request, TCPsocket peer) {
    if (connection == 1) helper1_has_item2 = true;
    Answer(1)(connection, request, peer);
  });
  FakeHelper helper0([&](int connection, const HelperRequest& request, TCPsocket peer) {
    while (!helper1_has_item2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Answer(0)(connection, request, peer);
  });
  const std::vector<HelperRequest> requests = Batch(3);
  Evaluations answers({helper0.port(), helper1.port()}, requests);
  const std::vector<std::string> lines = Lines(RunLoop(&answers));

  EXPECT_EQ(helper0.Stop(), std::vector<std::string>({"0"}));
  EXPECT_EQ(helper1.Stop(), std::vector<std::string>({"1", "2"}));
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "[...]");
  EXPECT_EQ(lines[1], "[" + Held('0') + "#.]");
  EXPECT_EQ(lines.back(), "[" + Repeat(kDone, 3) + "]");
}

TEST_F(GetAnswersTest, AsksTheSameHelperAgainWhenAnAnswerCannotBeRead) {
  const struct {
    const char* name;
    // What the helper sends in place of its answer to item 1.
    std::string sent;
    std::string line;
  } kCases[] = {
      {"hangs up", "", "ReadProto: Failed to read length (got 0), err 0.\n"},
      {"half an answer", std::string("\0\0\0\x0a", 4) + "123456",
       "ReadProto: Failed to read 10 bytes (got 0), err 0\n"},
      {"oversized length", "\xff\xff\xff\xff", "Peer sent header with len too big.\n"},
      {"garbage", std::string("\0\0\0\x03", 4) + "\x12\x05\x61",
       "ReadProto: Failed parse proto.\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    FakeHelper helper([&](int connection, const HelperRequest& request, TCPsocket peer) {
      if (connection == 1) {
        if (!c.sent.empty()) SDLNet_TCP_Send(peer, c.sent.data(), static_cast<int>(c.sent.size()));
        return;
      }
      Answer(0)(connection, request, peer);
    });
    const std::vector<HelperRequest> requests = Batch(3);
    Evaluations answers({helper.port()}, requests);
    const std::string err = RunLoop(&answers);

    EXPECT_EQ(helper.Stop(), std::vector<std::string>({"0", "1", "1", "2"}));
    for (int i = 0; i < 3; i++) EXPECT_EQ(answers.work()[i].response.immediate_score(), i);
    const std::string report = c.line + "Error reading result from port " +
                               std::to_string(helper.port()) + " for work #1!\n";
    EXPECT_NE(err.find(report), std::string::npos) << err;
  }
}

TEST_F(GetAnswersTest, AsksAgainWhenTheHelperHungUpBeforeReadingTheRequest) {
  FakeHelper helper(Answer(0), /*hang_up_unread=*/0);
  std::vector<HelperRequest> requests = Batch(2);
  // More than the connection buffers take, so that the write meets the helper's hang-up.
  for (HelperRequest& request : requests) {
    request.mutable_zestrel()->set_current_state(std::string(8 << 20, 's'));
  }
  Evaluations answers({helper.port()}, requests);
  const std::string err = RunLoop(&answers);

  EXPECT_EQ(helper.Stop(), std::vector<std::string>({"0", "1"}));
  for (int i = 0; i < 2; i++) EXPECT_EQ(answers.work()[i].response.immediate_score(), i);
  EXPECT_NE(err.find("Error reading result from port " + std::to_string(helper.port()) +
                     " for work #0!\n"),
            std::string::npos)
      << err;
}

TEST_F(GetAnswersTest, HelpersBeyondTheNumberOfItemsAreNeverContacted) {
  FakeHelper helper0(Answer(0)), helper1(Answer(1));
  // Nothing listens on the other three ports: contacting one would stop the process.
  const std::vector<HelperRequest> requests = Batch(2);
  Evaluations answers({helper0.port(), helper1.port(), net_test::UnusedPort(),
                       net_test::UnusedPort(), net_test::UnusedPort()},
                      requests);
  RunLoop(&answers);
  EXPECT_EQ(helper0.Stop(), std::vector<std::string>({"0"}));
  EXPECT_EQ(helper1.Stop(), std::vector<std::string>({"1"}));
}

TEST_F(GetAnswersDeathTest, StopsWithoutHelpersItemsOrAReachableHelper) {
  const std::vector<HelperRequest> one = Batch(1), none;
  const int port = net_test::UnusedPort();
  EXPECT_DEATH(Evaluations({}, one).Loop(), CheckLine("work_loop.h", "numworking > 0"));
  EXPECT_DEATH(Evaluations({port}, none).Loop(), CheckLine("work_loop.cc", "low < high"));
  EXPECT_DEATH(Evaluations({port}, one).Loop(),
               "SDLNet_TCP_Open\\(127\\.0\\.0\\.1:" + std::to_string(port) + "\\): ");
}

}  // namespace
