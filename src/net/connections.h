// TCP plumbing shared by the master and the helpers, all on the loopback host.
#ifndef NET_CONNECTIONS_H_
#define NET_CONNECTIONS_H_

#include <SDL_net.h>

#include <string>

// A new connection to the loopback host at `port`. Stops the process when nothing can be
// reached there: a helper that is not listening is fatal, and there is no retry.
TCPsocket ConnectLocal(int port);

// Returns once `sock` is ready to be read (for a listening socket: once a connection waits).
// Waits without a time-out.
void BlockOnSocket(TCPsocket sock);

// Prints why SDLNet_CheckSockets failed, SDL's text and then the runtime's, and aborts.
[[noreturn]] void SocketWaitFailed();

// The address as "a.b.c.d:port".
std::string IPString(const IPaddress& ip);

// Whether the address's host lies in 127.0.0.0/8.
bool IsLoopbackHost(const IPaddress& ip);

#endif  // NET_CONNECTIONS_H_
