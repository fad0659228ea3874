/*
 * Opens, feeds and drains loopback connections for the socket tests, with SDL_net started once for
 * the whole test program. Connect builds both ends on one thread: it listens, connects the client,
 * then accepts. Whoever holds a Connection owns both sockets, while the sending and receiving
 * helpers only borrow one.
 */
#include "net/loopback.h"

#include <unistd.h>

#include <chrono>
#include <csignal>

#include "base/stringprintf.h"
#include "net/connections.h"
#include "net/framing.h"

namespace net_test {
namespace {

// Long enough for a sanitizer build on a busy machine; the socket tests take well under one.
constexpr unsigned kWatchdogSeconds = 60;

// Below the kernel's range of ephemeral ports, so that no outgoing connection holds one.
constexpr int kFirstPort = 20000;
// Candidates run from 20000 to 31999.
constexpr int kPortRange = 12000;

class SdlNetEnvironment : public testing::Environment {
 public:
  void SetUp() override { ASSERT_EQ(SDLNet_Init(), 0) << SDLNet_GetError(); }
  void TearDown() override { SDLNet_Quit(); }
};

// Registered during static initialisation, before the tests run; gtest owns and deletes the
// environment.
[[maybe_unused]] testing::Environment* const kEnvironment =
    testing::AddGlobalTestEnvironment(new SdlNetEnvironment);

}  // namespace

void SocketTest::SetUp() {
  alarm(kWatchdogSeconds);
  // SDLNet_Init ignores SIGPIPE already; a test sees whether the code under test does it too.
  std::signal(SIGPIPE, SIG_DFL);
}
// Cancels the pending alarm, so that it cannot go off after the test has ended.
void SocketTest::TearDown() { alarm(0); }

TCPsocket ListenOnUnusedPort(int* port) {
  static int next = static_cast<int>(getpid() * 7919 % kPortRange);
  for (int tries = 0; tries < kPortRange; tries++) {
    const int candidate = kFirstPort + next;
    // Moves on even when the candidate proves free, so the next call starts at a different port.
    next = (next + 1) % kPortRange;
    IPaddress ip;
    // A null host makes SDLNet_TCP_Open listen instead of connecting.
    if (SDLNet_ResolveHost(&ip, nullptr, static_cast<Uint16>(candidate)) != 0) continue;
    if (TCPsocket listener = SDLNet_TCP_Open(&ip)) {
      *port = candidate;
      return listener;
    }
  }
  ADD_FAILURE() << "no port free";
  return nullptr;
}

int UnusedPort() {
  int port = 0;
  SDLNet_TCP_Close(ListenOnUnusedPort(&port));
  return port;
}

Connection::~Connection() {
  CloseClient();
  if (server != nullptr) SDLNet_TCP_Close(server);
}

// Clearing the pointer lets a test close early and the destructor call this again.
void Connection::CloseClient() {
  if (client != nullptr) SDLNet_TCP_Close(client);
  client = nullptr;
}

void Connect(Connection* connection) {
  int port = 0;
  TCPsocket listener = ListenOnUnusedPort(&port);
  ASSERT_NE(listener, nullptr);
  connection->client = ConnectLocal(port);
  // SDLNet_TCP_Accept returns null rather than wait when no connection is pending.
  BlockOnSocket(listener);
  connection->server = SDLNet_TCP_Accept(listener);
  SDLNet_TCP_Close(listener);
  ASSERT_NE(connection->server, nullptr);
}

void SendBytes(TCPsocket sock, const std::string& bytes) {
  if (bytes.empty()) return;
  ASSERT_EQ(SDLNet_TCP_Send(sock, bytes.data(), static_cast<int>(bytes.size())),
            static_cast<int>(bytes.size()));
}

std::thread SendInPieces(TCPsocket sock, std::string bytes, size_t piece) {
  // The thread owns its copy of the bytes but borrows the socket, so join it before closing. The
  // piece must be at least 1, or the loop never advances.
  return std::thread([sock, bytes = std::move(bytes), piece] {
    for (size_t at = 0; at < bytes.size(); at += piece) {
      SendBytes(sock, bytes.substr(at, piece));
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });
}

std::string Frame(const google::protobuf::Message& message) {
  const std::string body = message.SerializeAsString();
  std::string frame(4, '\0');
  framing_internal::EncodeLength(static_cast<uint32_t>(body.size()),
                                 reinterpret_cast<uint8_t*>(frame.data()));
  return frame + body;
}

std::string ReceiveUntilClosed(TCPsocket sock) {
  std::string bytes;
  char chunk[4096];
  int got;
  while ((got = SDLNet_TCP_Recv(sock, chunk, sizeof chunk)) > 0) bytes.append(chunk, got);
  return bytes;
}

std::string Hex(const std::string& bytes) {
  std::string hex;
  // As a signed char, 0x80 would be widened to a negative int and print as ffffff80.
  for (unsigned char c : bytes) StringAppendF(&hex, hex.empty() ? "%02x" : " %02x", c);
  return hex;
}

}  // namespace net_test
