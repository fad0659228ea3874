/*
 * Opens client connections, waits for readable sockets and turns addresses into text, all through
 * SDL_net. A failed connection or wait aborts the process, so callers have no error result to
 * check. Addresses are taken apart byte by byte, which gives the same answer whatever the
 * machine's byte order.
 */
#include "net/connections.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/check.h"
#include "base/stringprintf.h"

namespace {

// SDL_net keeps the host and the port in network order; these are their bytes as on the wire.
std::array<uint8_t, 4> HostBytes(const IPaddress& ip) {
  std::array<uint8_t, 4> bytes;
  std::memcpy(bytes.data(), &ip.host, bytes.size());
  return bytes;
}

int PortNumber(const IPaddress& ip) {
  uint8_t bytes[2];
  std::memcpy(bytes, &ip.port, sizeof bytes);
  // High byte first: bytes 0x1F and 0x90 give 31 * 256 + 144 = 8080.
  return bytes[0] << 8 | bytes[1];
}

}  // namespace

void SocketWaitFailed() {
  std::fprintf(stderr, "SDLNet_CheckSockets: %s\n", SDLNet_GetError());
  std::perror("SDLNet_CheckSockets");
  std::abort();
}

TCPsocket ConnectLocal(int port) {
  IPaddress ip;
  if (SDLNet_ResolveHost(&ip, "localhost", static_cast<Uint16>(port)) == -1) {
    std::fprintf(stderr, "SDLNet_ResolveHost: %s\n", SDLNet_GetError());
    std::abort();
  }
  // Because the address names a host, this connects out; with INADDR_ANY SDL_net would open a
  // listening socket instead.
  TCPsocket sock = SDLNet_TCP_Open(&ip);
  if (sock == nullptr) {
    std::fprintf(stderr, "SDLNet_TCP_Open(%s): %s\n", IPString(ip).c_str(), SDLNet_GetError());
    std::abort();
  }
  return sock;
}

void BlockOnSocket(TCPsocket sock) {
  SDLNet_SocketSet sockset = SDLNet_AllocSocketSet(1);
  if (sockset == nullptr) {
    std::fprintf(stderr, "SDLNet_AllocSocketSet: %s\n", SDLNet_GetError());
    std::abort();
  }
  CHECK(-1 != SDLNet_TCP_AddSocket(sockset, sock));
  // The longest wait SDL_net offers, repeated: there is no time-out.
  constexpr Uint32 kForever = ~Uint32{0};
  for (;;) {
    const int ready = SDLNet_CheckSockets(sockset, kForever);
    if (ready == -1) SocketWaitFailed();
    // Zero means the wait ran out with nothing ready, so it starts again.
    if (ready > 0) break;
  }
  CHECK(SDLNet_SocketReady(sock));
  // Frees only the set; `sock` stays open and remains the caller's.
  SDLNet_FreeSocketSet(sockset);
}

std::string IPString(const IPaddress& ip) {
  const std::array<uint8_t, 4> host = HostBytes(ip);
  return StringPrintf("%d.%d.%d.%d:%d", host[0], host[1], host[2], host[3], PortNumber(ip));
}

bool IsLoopbackHost(const IPaddress& ip) { return HostBytes(ip)[0] == 127; }
