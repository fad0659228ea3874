// The controller-port and expansion devices other than the gamepad. Each init resets its device
// for the port and returns the device's callback table; none fails. The devices' state is not
// part of a saved state, apart from the zapper countdowns that the controller table holds.
#ifndef VEKU_INPUT_DEVICES_H_
#define VEKU_INPUT_DEVICES_H_

#include "veku/input/input.h"
#include "veku/types.h"

// The light gun's state, one record per controller port. The controller state table saves the
// trigger countdown of both.
struct ZAPPER {
  uint32 x;
  uint32 y;
  uint32 buttons;
  int vsReadBit;           // serial position of the VS variant
  uint8 triggerCountdown;  // frames the trigger still reads as pulled
  int scannedX;            // pixels of the current line already searched for light
  uint64 lightTime;        // CPU cycle since power-on at which light was last seen
  int previousButtons;
};

extern ZAPPER ZD[2];

// Controller-port devices (port types 2-5), and the mouse, which no type selects.
INPUTC* VEKU_InitZapper(int w);
INPUTC* VEKU_InitPowerpadA(int w);
INPUTC* VEKU_InitPowerpadB(int w);
INPUTC* VEKU_InitArkanoid(int w);
INPUTC* VEKU_InitMouse(int w);

// Expansion-port devices (expansion types 1, 2 and 4-13).
INPUTCFC* VEKU_InitArkanoidFC();
INPUTCFC* VEKU_InitSpaceShadow();
INPUTCFC* VEKU_InitFKB();
INPUTCFC* VEKU_InitSuborKB();
INPUTCFC* VEKU_InitHS();
INPUTCFC* VEKU_InitMahjong();
INPUTCFC* VEKU_InitQuizKing();
INPUTCFC* VEKU_InitFamilyTrainerA();
INPUTCFC* VEKU_InitFamilyTrainerB();
INPUTCFC* VEKU_InitOekaKids();
INPUTCFC* VEKU_InitBarcodeWorld();
INPUTCFC* VEKU_InitTopRider();

// Overlays on a 256 x 240 frame of palette indices, clipped to it: a gun sight centred on
// (x, y), and an arrow cursor with its tip at (x, y).
void VEKU_DrawGunSight(uint8* frame, int x, int y);
void VEKU_DrawCursor(uint8* frame, int x, int y);

#endif  // VEKU_INPUT_DEVICES_H_
