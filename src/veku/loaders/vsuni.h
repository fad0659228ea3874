// The VS UniSystem: the table of known arcade games, recognised by the MD5 of their image, and what
// a VS game adds to the console: coin slot, DIP switches, the picture-unit variants' register
// quirks, the boards' protection registers and the wiring of the controllers.
#ifndef VEKU_LOADERS_VSUNI_H_
#define VEKU_LOADERS_VSUNI_H_

#include "veku/types.h"

struct SFORMAT;

extern uint8 vsdip;   // DIP switches, bit n = switch n
extern uint8 coinon;  // frames a coin is still being signalled, 0 when idle
// The switches, the coin, the protection register's position and Super Xevious's toggle.
extern SFORMAT VEKUVSUNI_STATEINFO[];

// Looks the partial MD5 (bytes 0-7, big-endian) up in the game table; on a match it overwrites
// the mapper number and mirroring code, marks the game as VS and chooses its controllers,
// switches and palette. No match changes nothing.
void VEKU_VSUniCheck(uint64 md5partial, int32* mapper, uint8* mirroring);
// Power-on of a VS game, after the board's and the picture unit's: installs the game's register
// patches over their handlers. The DIP switches keep their setting.
void VEKU_VSUniPower();
void VEKU_VSUniCoin();
void VEKU_VSUniToggleDIP(int n);
// Exchanges the two pads (Select and Start excepted) for the games wired that way.
void VEKU_VSUniSwap(uint8* j0, uint8* j1);

// For a front end with a screen: set or read the switches, show them over the picture.
void VEKUI_VSUniSetDIP(int n, int state);
uint8 VEKUI_VSUniGetDIPs();
void VEKUI_VSUniToggleDIPView();
void VEKU_VSUniDraw(uint8* frame);

#endif  // VEKU_LOADERS_VSUNI_H_
