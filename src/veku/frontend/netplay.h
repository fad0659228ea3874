// Network play as the core's input update calls it. Nothing starts a session yet, so VEKUnetplay
// stays 0 and the pads are never exchanged.
#ifndef VEKU_FRONTEND_NETPLAY_H_
#define VEKU_FRONTEND_NETPLAY_H_

#include "veku/types.h"

extern int VEKUnetplay;  // a session is running

// Replaces the four pad bytes with the ones the peers agreed on.
void NetplayUpdate(uint8* joy);

#endif  // VEKU_FRONTEND_NETPLAY_H_
