#include "net/framing.h"

#include <csignal>

int sdlnet_recvall(TCPsocket sock, uint8_t* buffer, int len) {
  if (len <= 0) return 0;
  int received = 0;
  // Only the receive's result decides: errno may still hold an earlier call's error, and a
  // stale value must not cut a frame short that is merely arriving in pieces.
  while (received < len) {
    const int missing = len - received;
    const int got = SDLNet_TCP_Recv(sock, buffer + received, missing);
    if (got <= 0) return got;
    if (got > missing) return -1;
    received += got;
  }
  return len;
}

bool RecvErrorRetry() { return false; }

void IgnoreBrokenPipes() {
  // SDL_net sends with plain send(), so a peer that hung up would otherwise end the process.
  // SDL_net's own start-up ignores the signal only while nobody else handles it.
  std::signal(SIGPIPE, SIG_IGN);
}
