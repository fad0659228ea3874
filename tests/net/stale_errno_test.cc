// Reading a frame goes by the receives' results alone, whatever errno holds.
#include <SDL_net.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <thread>

#include "net/framing.h"
#include "net/loopback.h"
#include "net/zerozuro.pb.h"

// Stands in for SDL_net's receive in this program: every receive that gets fewer bytes than it
// asked for leaves errno set, as a socket layer may after an earlier failure.
extern "C" int SDLNet_TCP_Recv(TCPsocket sock, void* data, int maxlen) {
  using Recv = int (*)(TCPsocket, void*, int);
  static const auto real = reinterpret_cast<Recv>(dlsym(RTLD_NEXT, "SDLNet_TCP_Recv"));
  const int got = real(sock, data, maxlen);
  if (got > 0 && got < maxlen) errno = EAGAIN;
  return got;
}

namespace {

class StaleErrnoTest : public net_test::SocketTest {};

TEST_F(StaleErrnoTest, FrameInPiecesIsReadWhole) {
  HelperRequest request;
  request.mutable_zestrel()->set_current_state(std::string(3000, 's'));
  request.mutable_zestrel()->set_next("\x01\x02");
  net_test::Connection connection;
  net_test::Connect(&connection);
  std::thread writer = net_test::SendInPieces(connection.client, net_test::Frame(request), 700);
  HelperRequest received;
  EXPECT_TRUE(ReadProto(connection.server, &received));
  writer.join();
  EXPECT_EQ(received.SerializeAsString(), request.SerializeAsString());
}

}  // namespace
