// Network play: the pads of up to four players exchanged in lockstep through a server, with
// machine commands, chat text and cheat files carried alongside. The driver owns the connection;
// the core's input update calls NetplayUpdate each frame while VEKUnetplay is set.
#ifndef VEKU_FRONTEND_NETPLAY_H_
#define VEKU_FRONTEND_NETPLAY_H_

#include "veku/types.h"

extern int VEKUnetplay;  // network play is running

// Starts with 1-4 local pads, exchanging every divisor frames (1 or more); 0 refuses either.
int VEKUI_NetplayStart(int nlocal, int divisor);
void VEKUI_NetplayStop();

// Sends a command header announcing a payload of len bytes: 1, or 0 after a network error.
int VEKUNET_SendCommand(uint8 cmd, uint32 len);
// Sends the file's length and its zlib stream as the payload of cmd: 1, or 0 when the file
// cannot be read or sending fails.
int VEKUNET_SendFile(uint8 cmd, char* fn);
// Chat text to the other players.
void VEKUI_NetplayText(uint8* text);

// Replaces the four pad bytes with the ones the peers agreed on.
void NetplayUpdate(uint8* joy);

// Says the connection is lost and closes it.
void NetError();

#endif  // VEKU_FRONTEND_NETPLAY_H_
