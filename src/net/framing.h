// Framing of protocol messages on a TCP connection.
//
// A frame is the body's length N as four big-endian bytes, then the N bytes of the serialised
// message. There is no type tag: the receiver knows from its role what it reads. N is at most
// kMaxFrameBody; a longer outgoing message stops the process, a longer incoming length fails the
// read. The functions neither open nor close the socket; after a failed read the position in the
// byte stream is lost and the caller closes the connection.
//
// Failures are reported by one line on standard error and a false result. The error numbers in
// those lines are `errno` just after the failed call (0 after an orderly close by the peer).
#ifndef NET_FRAMING_H_
#define NET_FRAMING_H_

#include <SDL_net.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "base/check.h"

// The largest body a frame may carry: 2^30 bytes, accepted on both sides.
inline constexpr uint32_t kMaxFrameBody = uint32_t{1} << 30;

namespace framing_internal {

// The length prefix in network order. (SDL_net's own macros read through a cast pointer, which
// is a misaligned access on a byte array.)
constexpr void EncodeLength(uint32_t len, uint8_t prefix[4]) {
  for (int i = 0; i < 4; i++) prefix[i] = static_cast<uint8_t>(len >> (24 - 8 * i));
}
constexpr uint32_t DecodeLength(const uint8_t prefix[4]) {
  return uint32_t{prefix[0]} << 24 | uint32_t{prefix[1]} << 16 | uint32_t{prefix[2]} << 8 |
         uint32_t{prefix[3]};
}

}  // namespace framing_internal

// Receives exactly `len` bytes into `buffer`, however the peer's bytes are split. Returns `len`
// on success; otherwise the failing receive's result: 0 when the peer closed the connection, -1
// on an error. A `len` of 0 or less receives nothing and returns 0.
int sdlnet_recvall(TCPsocket sock, uint8_t* buffer, int len);

// Whether to retry after a receive error: never.
bool RecvErrorRetry();

// Makes a write to a connection whose peer has gone away fail with EPIPE instead of ending the
// process by SIGPIPE. Both the helper's server and the master's work loop call it when they
// start.
void IgnoreBrokenPipes();

// Sends one framed message. True when the length and the whole body were sent.
template <typename T>
bool WriteProto(TCPsocket sock, const T& t) {
  CHECK_AS(sock != nullptr, "sock != NULL");
  const std::string body = t.SerializeAsString();
  if (body.size() > kMaxFrameBody) {
    std::fprintf(stderr, "Tried to send message too long.");
    std::abort();
  }
  const auto size = static_cast<uint32_t>(body.size());
  uint8_t prefix[4];
  framing_internal::EncodeLength(size, prefix);
  const int sent = SDLNet_TCP_Send(sock, prefix, sizeof prefix);
  if (sent != static_cast<int>(sizeof prefix)) {
    const int err = errno;
    std::fprintf(stderr, "Failed to send length (got %d) err %d.\n", sent, err);
    return false;
  }
  return SDLNet_TCP_Send(sock, body.data(), static_cast<int>(size)) == static_cast<int>(size);
}

// Reads one framed message into `*t`. True when a frame was read and its body parsed; on false
// `*t` may hold part of a message and is to be discarded.
template <typename T>
bool ReadProto(TCPsocket sock, T* t) {
  CHECK_AS(sock != nullptr, "sock != NULL");
  CHECK_AS(t != nullptr, "t != NULL");
  // The prefix goes through the same loop as the body: TCP may split it too.
  uint8_t prefix[4];
  const int got = sdlnet_recvall(sock, prefix, sizeof prefix);
  if (got != static_cast<int>(sizeof prefix)) {
    const int err = errno;
    std::fprintf(stderr, "ReadProto: Failed to read length (got %d), err %d.\n", got, err);
    return false;
  }
  const uint32_t len = framing_internal::DecodeLength(prefix);
  if (len > kMaxFrameBody) {
    std::fprintf(stderr, "Peer sent header with len too big.\n");
    return false;
  }
  const int size = static_cast<int>(len);
  std::unique_ptr<uint8_t[]> owned(new (std::nothrow) uint8_t[len]);
  const uint8_t* buffer = owned.get();
  CHECK_AS(buffer != nullptr, "buffer != NULL");
  const int body = sdlnet_recvall(sock, owned.get(), size);
  if (body != size) {
    const int err = errno;
    std::fprintf(stderr, "ReadProto: Failed to read %d bytes (got %d), err %d\n", size, body, err);
    return false;
  }
  if (!t->ParseFromArray(buffer, size)) {
    std::fprintf(stderr, "ReadProto: Failed parse proto.\n");
    return false;
  }
  return true;
}

#endif  // NET_FRAMING_H_
