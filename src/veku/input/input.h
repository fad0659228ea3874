// The controller ports at $4016/$4017, the gamepad, the expansion port and the lag counter.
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

// A controller-port device: eight slots, any of them null.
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

// An expansion-port device.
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

extern uint8 joy[4];
extern uint8 lagFlag;
extern int32 lagCounter;
extern SFORMAT VEKUCTRL_STATEINFO[];

void InitializeInput();
void VEKU_UpdateInput();
void InputScanlineHook(uint8* bg, uint8* spr, uint32 linets, int final);
void LagCounterReset();
void VEKUI_SetInput(int port, ESI type, void* ptr, int attrib);
void VEKUI_SetInputFC(ESIFC type, void* ptr, int attrib);
void VEKUI_SetInputFourscore(bool attachFourscore);
bool VEKUI_GetInputFourscore();
bool VEKUI_GetInputMicrophone();
void VEKU_DoSimpleCommand(int cmd);

#endif  // VEKU_INPUT_INPUT_H_
