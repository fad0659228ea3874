// The controller ports at $4016/$4017, the gamepad, the expansion port and the lag counter.
//
// Devices plug into the ports as tables of eight callbacks; an empty slot is skipped. The
// gamepad shifts its buttons out one read at a time, A first, after a falling edge of bit 0
// written to $4016.
#ifndef VEKU_INPUT_INPUT_H_
#define VEKU_INPUT_INPUT_H_

#include "veku/types.h"

struct SFORMAT;
class MovieRecord;

// Controller-port device types.
enum ESI : int {
  SI_UNSET = -1,
  SI_NONE = 0,
  SI_GAMEPAD = 1,
  SI_ZAPPER = 2,
  SI_POWERPADA = 3,
  SI_POWERPADB = 4,
  SI_ARKANOID = 5,
};

// Expansion-port device types.
enum ESIFC : int {
  SIFC_UNSET = -1,
  SIFC_NONE = 0,
  SIFC_ARKANOID = 1,
  SIFC_SHADOW = 2,
  SIFC_4PLAYER = 3,
  SIFC_FKB = 4,
  SIFC_SUBORKB = 5,
  SIFC_HYPERSHOT = 6,
  SIFC_MAHJONG = 7,
  SIFC_QUIZKING = 8,
  SIFC_FTRAINERA = 9,
  SIFC_FTRAINERB = 10,
  SIFC_OEKAKIDS = 11,
  SIFC_BWORLD = 12,
  SIFC_TOPRIDER = 13,
};

// A controller-port device: eight slots, any of them null. final is the number of pixels of
// the line already drawn; spr may be null.
struct INPUTC {
  uint8 (*Read)(int w);
  void (*Write)(uint8 v);
  void (*Strobe)(int w);
  void (*Update)(int w, void* data, int arg);
  void (*SLHook)(int w, uint8* bg, uint8* spr, uint32 linets, int final);
  void (*Draw)(int w, uint8* buf, int arg);
  void (*Log)(int w, MovieRecord* mr);
  void (*Load)(int w, MovieRecord* mr);
};

// An expansion-port device. Read gets the byte the port device produced and returns the byte
// to use.
struct INPUTCFC {
  uint8 (*Read)(int w, uint8 ret);
  void (*Write)(uint8 v);
  void (*Strobe)();
  void (*Update)(void* data, int arg);
  void (*SLHook)(uint8* bg, uint8* spr, uint32 linets, int final);
  void (*Draw)(uint8* buf, int arg);
  void (*Log)(MovieRecord* mr);
  void (*Load)(MovieRecord* mr);
};

using InputPortDevice = INPUTC;
using ExpansionPortDevice = INPUTCFC;

struct ControllerPort {
  int index;       // 0 or 1
  int attrib;      // passed to the device's update and draw
  ESI type;        // kept across power-ons
  void* ptr;       // the front end's input data for the device
  INPUTC* driver;  // never null once input is initialised
};

struct ExpansionPort {
  int attrib;
  ESIFC type;
  void* ptr;
  INPUTCFC* driver;  // null until the first device selection
};

extern ControllerPort joyports[2];
extern ExpansionPort portFC;

extern uint8 joy[4];          // pads 1-4: bit 0 A, 1 B, 2 Select, 3 Start, 4 Up ... 7 Right
extern uint8 joy_readbit[2];  // serial reads since the last strobe, per port (wraps at 256)
extern uint8 LastStrobe;      // bit 0 of the last $4016 write
extern bool FSAttached;       // the four-player adapter on the controller ports
extern uint8 replaceP2StartWithMicrophone;
extern uint8 lagFlag;     // set before each frame, cleared by any read of $4016/$4017
extern int32 lagCounter;  // frames that ended without such a read
extern SFORMAT VEKUCTRL_STATEINFO[];

// Every power-on: clears the pads and counters, installs $4016/$4017 and selects the devices of
// the chosen types again.
void InitializeInput();
// Once per frame, before the frame runs: the devices read their driver data, the movie hook
// runs, then the VS coin and pad swap.
void VEKU_UpdateInput();
void InputScanlineHook(uint8* bg, uint8* spr, uint32 linets, int final);
// Whether a device (a light gun) reads the picture through InputScanlineHook.
bool InputScanlineHookWanted();
void VEKU_DrawInput(uint8* buf);
uint8 VEKU_GetJoyJoy();
void LagCounterReset();

void VEKUI_SetInput(int port, ESI type, void* ptr, int attrib);
void VEKUI_SetInputFC(ESIFC type, void* ptr, int attrib);
void VEKUI_SetInputFourscore(bool attachFourscore);
bool VEKUI_GetInputFourscore();
bool VEKUI_GetInputMicrophone();

// Console commands of the command layer and network play (reset, power, coin, switches, disk).
void VEKU_DoSimpleCommand(int cmd);

#endif  // VEKU_INPUT_INPUT_H_
