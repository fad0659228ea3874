// The VS UniSystem: its game table, coin slot and DIP switches. The game table is not built yet,
// so no image is recognised as a VS game; the coin and switch state are kept all the same.
#ifndef VEKU_LOADERS_VSUNI_H_
#define VEKU_LOADERS_VSUNI_H_

#include "veku/types.h"

struct SFORMAT;

extern uint8 vsdip;   // DIP switches, bit n = switch n
extern uint8 coinon;  // frames a coin is still being signalled, 0 when idle
extern SFORMAT VEKUVSUNI_STATEINFO[];

// Looks the partial MD5 (bytes 0-7, big-endian) up in the game table; on a match it overwrites
// the mapper number and mirroring code and marks the game as VS. No match changes nothing.
void VEKU_VSUniCheck(uint64 md5partial, int32* mapper, uint8* mirroring);
// Power-on of a VS game, after the board's.
void VEKU_VSUniPower();
void VEKU_VSUniCoin();
void VEKU_VSUniToggleDIP(int n);
// Exchanges the two pads (Select and Start excepted) for the games wired that way.
void VEKU_VSUniSwap(uint8* j0, uint8* j1);

#endif  // VEKU_LOADERS_VSUNI_H_
