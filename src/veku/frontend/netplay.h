// Network play as the core's input update calls it. Nothing starts network play yet, so VEKUnetplay
// stays 0 and the pads are never exchanged.
#ifndef VEKU_FRONTEND_NETPLAY_H_
#define VEKU_FRONTEND_NETPLAY_H_

#include "veku/types.h"

extern int VEKUnetplay;  // network play is running

// Replaces the four pad bytes with the ones the peers agreed on.
void NetplayUpdate(uint8* joy);

#endif  // VEKU_FRONTEND_NETPLAY_H_
