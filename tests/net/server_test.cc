/*
 * Checks how addresses are printed and classified, then runs a SingleServer against real loopback
 * connections. The main test puts the server on a helper thread and alternates a misbehaving peer
 * with a well-behaved one, so every failure is followed by proof that the server still answers.
 * The server handles one connection at a time, which makes the order of its error lines
 * predictable. The death tests cover calls made without a peer and sockets that cannot be opened.
 */
#include "net/server.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "net/connections.h"
#include "net/loopback.h"
#include "net/zerozuro.pb.h"
#include "support/check_line.h"

// A helper sends cached answers through the base message type.
template bool SingleServer::WriteProto(const google::protobuf::Message&);

namespace {

using net_test::SendBytes;

// Copies the bytes as they lie in memory, so the fields hold network order whatever the host's
// byte order. Port {0x1f, 0x90} is 31 * 256 + 144 = 8080.
IPaddress Address(std::array<uint8_t, 4> host, std::array<uint8_t, 2> port) {
  IPaddress ip;
  std::memcpy(&ip.host, host.data(), host.size());
  std::memcpy(&ip.port, port.data(), port.size());
  return ip;
}

TEST(ConnectionsTest, AddressesReadInNetworkOrder) {
  const struct {
    IPaddress ip;
    const char* text;
    bool loopback;
  } kCases[] = {
      {Address({10, 0, 0, 7}, {0, 80}), "10.0.0.7:80", false},
      {Address({127, 0, 0, 1}, {0x1f, 0x90}), "127.0.0.1:8080", true},
      {Address({127, 255, 255, 254}, {0xff, 0xff}), "127.255.255.254:65535", true},
      {Address({126, 255, 255, 255}, {0, 1}), "126.255.255.255:1", false},
      {Address({128, 0, 0, 1}, {0, 1}), "128.0.0.1:1", false},
      {Address({1, 0, 0, 127}, {0, 1}), "1.0.0.127:1", false},
      {Address({0, 0, 0, 0}, {0, 0}), "0.0.0.0:0", false},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(IPString(c.ip), c.text);
    EXPECT_EQ(IsLoopbackHost(c.ip), c.loopback) << c.text;
  }
}

// The alias below reuses the fixture under a name ending in DeathTest, which GoogleTest runs ahead
// of other suites, before their tests start threads.
class SingleServerTest : public net_test::SocketTest {};
using SingleServerDeathTest = SingleServerTest;

TEST_F(SingleServerTest, HangupWithoutPeerChangesNothing) {
  SingleServer server(net_test::UnusedPort());
  server.Hangup();
  EXPECT_EQ(server.state(), SingleServer::LISTENING);
}

TEST_F(SingleServerDeathTest, PeerOperationsNeedAPeer) {
  SingleServer server(net_test::UnusedPort());
  HelperRequest request;
  const auto not_active = test_support::CheckLine("server.h", "state_ == ACTIVE");
  // The same condition is checked in two places: PeerString fails in server.cc, the two message
  // calls in server.h.
  EXPECT_DEATH(server.PeerString(), test_support::CheckLine("server.cc", "state_ == ACTIVE"));
  EXPECT_DEATH(server.ReadProto(&request), not_active);
  EXPECT_DEATH(server.WriteProto(ZestrelResponse()), not_active);
}

TEST_F(SingleServerDeathTest, SocketsThatCannotOpenStopTheProcess) {
  const int port = net_test::UnusedPort();
  EXPECT_DEATH(ConnectLocal(port),
               "^SDLNet_TCP_Open\\(127\\.0\\.0\\.1:" + std::to_string(port) + "\\): ");
  // Has to stay alive through the next statement, because the second server fails only while this
  // one holds the port.
  SingleServer taken(port);
  EXPECT_DEATH(SingleServer{port}, "^SDLNet_TCP_Open: ");
}

// Serves `connections` peers as a helper does: reads a request, answers an evaluation with the
// length of its candidate and hangs up. The candidate "big" asks for an answer of 32 MiB, more
// than the connection buffers hold.
void Serve(SingleServer* server, int connections, std::vector<std::string>* peers) {
  for (int i = 0; i < connections; i++) {
    server->Listen();
    peers->push_back(server->PeerString());
    HelperRequest request;
    // A failed read goes straight back to Listen without Hangup, so the server must be ready for
    // the next peer by itself after such a failure.
    if (!server->ReadProto(&request)) continue;
    ZestrelResponse answer;
    const std::string& next = request.zestrel().next();
    answer.set_immediate_score(static_cast<double>(next.size()));
    if (next == "big") answer.mutable_futurescores()->Resize(1 << 22, 0.0);
    server->WriteProto(answer);
    server->Hangup();
  }
}

HelperRequest Evaluate(const std::string& next) {
  HelperRequest request;
  request.mutable_zestrel()->set_next(next);
  return request;
}

// A frame is a four-byte length, high byte first, and then the body. "\0\0\0\x0a" promises 10
// bytes but 6 follow; the text "GET " read as a length is 0x47455420, about 1.2 billion, hence too
// big; four zero bytes are a complete frame with an empty body, which parses as an empty request.
TEST_F(SingleServerTest, KeepsServingAfterPeersThatMisbehave) {
  const struct {
    const char* name;
    std::string sent;
    // Whether the peer waits for an answer before it hangs up.
    bool reads_answer;
    std::string lines;
  } kCases[] = {
      {"sends nothing", "", false,
       "ReadProto: Failed to read length (got 0), err 0.\nSingleServer failed readproto.\n"},
      {"half a frame", std::string("\0\0\0\x0a", 4) + "123456", false,
       "ReadProto: Failed to read 10 bytes (got 0), err 0\nSingleServer failed readproto.\n"},
      {"oversized length", std::string("\x40\0\0\x01", 4), false,
       "Peer sent header with len too big.\nSingleServer failed readproto.\n"},
      {"speaks another protocol", "GET / HTTP/1.0\r\n\r\n", false,
       "Peer sent header with len too big.\nSingleServer failed readproto.\n"},
      {"garbage body", std::string("\0\0\0\x05", 4) + "\xff\xff\xff\xff\xff", false,
       "ReadProto: Failed parse proto.\nSingleServer failed readproto.\n"},
      {"empty request", std::string(4, '\0'), true, ""},
      {"hangs up before the answer", net_test::Frame(Evaluate("big")), false,
       "SingleServer failed writeproto.\n"},
  };
  const int port = net_test::UnusedPort();
  SingleServer server(port);
  std::vector<std::string> peers;
  testing::internal::CaptureStderr();
  // Each case makes two connections, one bad and one good, so 7 cases need 14. If the count were
  // higher than the connections made, the helper would wait in Listen and the join would not
  // return.
  std::thread helper(Serve, &server, 2 * static_cast<int>(std::size(kCases)), &peers);
  std::string expected_lines;
  for (const auto& c : kCases) {
    TCPsocket bad = ConnectLocal(port);
    SendBytes(bad, c.sent);
    if (c.reads_answer) {
      ZestrelResponse answer;
      EXPECT_TRUE(ReadProto(bad, &answer)) << c.name;
    }
    SDLNet_TCP_Close(bad);
    // Lines are collected in case order, which matches the output because the server finishes with
    // one peer before it accepts the next.
    expected_lines += c.lines;

    // A well-behaved peer right after is served as usual.
    TCPsocket good = ConnectLocal(port);
    ASSERT_TRUE(WriteProto(good, Evaluate("abc"))) << c.name;
    ZestrelResponse answer;
    EXPECT_TRUE(ReadProto(good, &answer)) << c.name;
    EXPECT_EQ(answer.immediate_score(), 3.0) << c.name;
    SDLNet_TCP_Close(good);
  }
  // Joining first ensures that every line has been written and that the helper no longer appends
  // to peers when both are examined.
  helper.join();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), expected_lines);
  // Searching backwards from position 0 matches only a prefix; the peer's own port after the colon
  // varies.
  for (const std::string& peer : peers) EXPECT_EQ(peer.rfind("127.0.0.1:", 0), 0u) << peer;
}

}  // namespace
