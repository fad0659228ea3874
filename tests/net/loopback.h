// Real loopback connections for the protocol's tests.
#ifndef TESTS_NET_LOOPBACK_H_
#define TESTS_NET_LOOPBACK_H_

#include <SDL_net.h>
#include <google/protobuf/message.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace net_test {

// Socket tests end the process by SIGALRM rather than hang when a peer never answers.
class SocketTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

// A port on which nothing listens just now. SDL_net cannot bind port 0, so ports are tried from
// a point that differs between test processes running side by side.
int UnusedPort();

// A listening socket on an unused port, and that port.
TCPsocket ListenOnUnusedPort(int* port);

// Both ends of one connection on the loopback host.
struct Connection {
  TCPsocket client = nullptr;
  TCPsocket server = nullptr;
  ~Connection();
  void CloseClient();
};
void Connect(Connection* connection);

// Sends all the bytes, failing the test otherwise.
void SendBytes(TCPsocket sock, const std::string& bytes);

// Sends `bytes` from a thread in pieces of `piece` bytes, a little apart, so that each receive
// on the other end gets only part of what it asks for.
std::thread SendInPieces(TCPsocket sock, std::string bytes, size_t piece);

// The message framed as it goes on the wire: its length, big-endian, then its bytes.
std::string Frame(const google::protobuf::Message& message);

// Receives until the peer closes the connection.
std::string ReceiveUntilClosed(TCPsocket sock);

// `bytes` as hexadecimal pairs separated by spaces.
std::string Hex(const std::string& bytes);

}  // namespace net_test

#endif  // TESTS_NET_LOOPBACK_H_
