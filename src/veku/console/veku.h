// The console as its driver sees it: the core's life cycle, the loaded game, power and reset,
// and the frame driver that runs one video frame per call.
#ifndef VEKU_CONSOLE_VEKU_H_
#define VEKU_CONSOLE_VEKU_H_

#include "veku/types.h"

// Game types of VEKUGI::type.
enum EGIT : int32 {
  GIT_CART = 0,
  GIT_VSUNI = 1,
  GIT_FDS = 2,
  GIT_NSF = 3,
};

// Video systems a loader may ask for (VEKUGI::videoSystem).
enum EGIV : int32 {
  GIV_NTSC = 0,
  GIV_PAL = 1,
  GIV_USER = 2,
};

// Commands of the loader's game-interface function.
enum EGI : int {
  GI_RESETM2 = 1,
  GI_POWER = 2,
  GI_CLOSE = 3,
  GI_RESETSAVE = 4,
};

// The record of the loaded game.
struct VEKUGI {
  VEKUGI();
  ~VEKUGI();

  char* name;  // title on the heap, or null
  int32 mapperNumber;
  int32 type;            // EGIT
  int32 videoSystem;     // EGIV
  int32 input[2];        // ESI proposed for each port; -1 = none
  int32 expansionInput;  // ESIFC proposed; -1 = none
  int32 specialChip;
  uint8 md5[16];
  int32 soundRate;  // set to 0 at load; nothing reads them
  int32 soundChannels;
  char* filename;
  char* archiveFilename;
  int32 archiveCount;
};

// The core's settings.
struct VEKUS {
  int32 pal;
  int32 networkPlay;
  int32 soundVolume;
  int32 triangleVolume;
  int32 square1Volume;
  int32 square2Volume;
  int32 noiseVolume;
  int32 pcmVolume;
  int32 gameGenie;
  int32 firstLine;
  int32 lastLine;
  int32 userFirstLine[2];
  int32 userLastLine[2];
  int32 soundRate;
  int32 soundQuality;
  int32 lowPass;
};

extern VEKUGI* GameInfo;
extern void (*GameInterface)(int h);
extern void (*GameStateRestore)(int version);
extern uint8* GameMemBlock;   // 128 KiB used by loaders and the old-style boards
extern uint64 timestampbase;  // CPU cycles of all finished frames
extern int PAL;
extern VEKUS FSettings;
extern int EmulationPaused;
extern int32 movieSubtitles;

bool VEKUI_Initialize();
void VEKUI_Kill();
VEKUGI* VEKUI_LoadGame(const char* name, int overwriteVidMode = 0);
VEKUGI* VEKUI_LoadGameVirtual(const char* name, int overwriteVidMode);
void VEKUI_CloseGame();
void VEKU_CloseGame();
void PowerNES();
void ResetNES();
void VEKU_MemoryRand(uint8* ptr, uint32 size);

void VEKUI_Emulate(uint8** pXBuf, int32** SoundBuf, int32* SoundBufSize, int skip);

void VEKUI_SetVidSystem(int a);
void VEKU_ResetVidSys();
void VEKUI_SetRenderedLines(int ntscf, int ntscl, int palf, int pall);
int VEKUI_GetCurrentVidSystem(int* slstart, int* slend);
void VEKUI_SetGameGenie(bool a);

#endif  // VEKU_CONSOLE_VEKU_H_
