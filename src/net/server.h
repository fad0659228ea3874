// The helper's side of a connection: a server that accepts one peer on the loopback host at a
// time and frames messages to and from it.
//
// A helper constructs it once and then, for ever: Listen, ReadProto of the request, WriteProto of
// the answer, Hangup. A failed read or write is reported, the peer is hung up on, and the caller
// simply listens for the next peer. Peers that connect meanwhile wait in the listening queue.
#ifndef NET_SERVER_H_
#define NET_SERVER_H_

#include <SDL_net.h>

#include <cstdio>
#include <string>

#include "base/check.h"
#include "net/framing.h"

class SingleServer {
 public:
  enum ServerState { LISTENING = 0, ACTIVE = 1 };

  // Listens on `port` of every local address; stops the process when it cannot. Also makes a
  // write to a vanished peer fail instead of ending the process.
  explicit SingleServer(int port);
  ~SingleServer();
  SingleServer(const SingleServer&) = delete;
  SingleServer& operator=(const SingleServer&) = delete;

  // Requires LISTENING. Blocks until a peer on the loopback host is connected; a connection from
  // any other host is closed unread. Then ACTIVE.
  void Listen();

  // Requires ACTIVE: the peer's address as "a.b.c.d:port".
  std::string PeerString() const;

  // Closes the peer's connection, if any; then LISTENING.
  void Hangup();

  // Require ACTIVE. Send or read one framed message; on failure print a line, hang up and
  // return false.
  template <typename T>
  bool WriteProto(const T& t) {
    CHECK(state_ == ACTIVE);
    const bool ok = ::WriteProto(peer_, t);
    if (!ok) {
      std::fprintf(stderr, "SingleServer failed writeproto.\n");
      Hangup();
    }
    return ok;
  }

  template <typename T>
  bool ReadProto(T* t) {
    CHECK(state_ == ACTIVE);
    const bool ok = ::ReadProto(peer_, t);
    if (!ok) {
      std::fprintf(stderr, "SingleServer failed readproto.\n");
      Hangup();
    }
    return ok;
  }

  ServerState state() const { return state_; }

 private:
  const int port_;
  IPaddress listen_ip_{};
  TCPsocket listener_ = nullptr;
  ServerState state_ = LISTENING;
  TCPsocket peer_ = nullptr;
  IPaddress peer_ip_{};
};

#endif  // NET_SERVER_H_
