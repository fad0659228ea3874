/*
 * Opens one listening socket, then alternates between two states: Listen blocks until it holds a
 * loopback peer, and Hangup drops that peer so that Listen may run again. Setup errors abort the
 * process, while a failed accept is retried.
 */
#include "net/server.h"

#include <cstdlib>

#include "net/connections.h"

namespace {

// Pause after a listening socket reported a connection that could not be accepted.
constexpr Uint32 kAcceptRetryMs = 1000;

}  // namespace

SingleServer::SingleServer(int port) : port_(port) {
  IgnoreBrokenPipes();
  // The null host yields the wildcard address, which makes SDLNet_TCP_Open create a listening
  // socket instead of connecting.
  if (SDLNet_ResolveHost(&listen_ip_, nullptr, static_cast<Uint16>(port_)) == -1) {
    std::fprintf(stderr, "SDLNet_ResolveHost: %s\n", SDLNet_GetError());
    std::abort();
  }
  listener_ = SDLNet_TCP_Open(&listen_ip_);
  if (listener_ == nullptr) {
    std::fprintf(stderr, "SDLNet_TCP_Open: %s\n", SDLNet_GetError());
    std::abort();
  }
}

SingleServer::~SingleServer() {
  Hangup();
  SDLNet_TCP_Close(listener_);
}

void SingleServer::Listen() {
  CHECK(state_ == LISTENING);
  for (;;) {
    BlockOnSocket(listener_);
    TCPsocket peer = SDLNet_TCP_Accept(listener_);
    if (peer == nullptr) {
      std::fprintf(stderr, "Socket was ready but couldn't accept?\n");
      // Without the pause, a socket that stays ready would make this loop spin.
      SDL_Delay(kAcceptRetryMs);
      continue;
    }
    const IPaddress* ip = SDLNet_TCP_GetPeerAddress(peer);
    if (ip == nullptr) {
      std::printf("SDLNet_TCP_GetPeerAddress: %s\n", SDLNet_GetError());
      std::fflush(stdout);
      std::abort();
    }
    // Only processes on this host may ask for work.
    if (!IsLoopbackHost(*ip)) {
      SDLNet_TCP_Close(peer);
      continue;
    }
    peer_ = peer;
    peer_ip_ = *ip;
    state_ = ACTIVE;
    return;
  }
}

std::string SingleServer::PeerString() const {
  CHECK(state_ == ACTIVE);
  return IPString(peer_ip_);
}

// Closes nothing when already LISTENING, so the destructor may call it after a failed read has
// hung up.
void SingleServer::Hangup() {
  if (state_ == ACTIVE) {
    SDLNet_TCP_Close(peer_);
    peer_ = nullptr;
  }
  state_ = LISTENING;
}
