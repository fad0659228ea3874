// The console as its driver sees it: the core's life cycle, the loaded game, power and reset,
// and the frame driver that runs one video frame per call.
#ifndef VEKU_CONSOLE_VEKU_H_
#define VEKU_CONSOLE_VEKU_H_

#include <cstdio>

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

// User actions that VEKU_IsValidUI rules on (0 to 18; those not named here are front-end
// actions the core only counts by number). Actions above 18 are always allowed.
enum EVEKUI : int {
  EVEKUI_VIDEO_CAPTURE = 0,
  EVEKUI_SAVE_STATE = 3,
  EVEKUI_LOAD_STATE = 4,
  EVEKUI_CLOSE_GAME = 12,
};

// The record of the loaded game: made fresh (and zeroed) for every load, freed at close.
struct VEKUGI {
  VEKUGI();
  ~VEKUGI();
  VEKUGI(const VEKUGI&) = delete;
  VEKUGI& operator=(const VEKUGI&) = delete;

  char* name;  // title on the heap (malloc), or null; freed at close
  int32 mapperNumber;
  int32 type;            // EGIT
  int32 videoSystem;     // EGIV
  int32 input[2];        // ESI proposed for each port; -1 = none
  int32 expansionInput;  // ESIFC proposed; -1 = none
  int32 specialChip;
  uint8 md5[16];
  int32 soundRate;  // set to 0 at load; nothing reads them
  int32 soundChannels;
  char* filename;         // heap copy of the opened file's name
  char* archiveFilename;  // heap copy of the archive's name, or null
  int32 archiveCount;
};

// The core's settings.
struct VEKUS {
  int32 pal;  // the user's video system, non-zero = PAL
  int32 networkPlay;
  int32 soundVolume;
  int32 triangleVolume;
  int32 square1Volume;
  int32 square2Volume;
  int32 noiseVolume;
  int32 pcmVolume;
  int32 gameGenie;  // Game Genie on at the next load
  int32 firstLine;  // rendered lines of the running video system
  int32 lastLine;
  int32 userFirstLine[2];  // the user's choice: [0] NTSC, [1] PAL
  int32 userLastLine[2];
  int32 soundRate;  // 0 = no sound synthesis
  int32 soundQuality;
  int32 lowPass;
};

extern VEKUGI* GameInfo;                       // null while no game is loaded
extern void (*GameInterface)(int h);           // the loader's; takes an EGI command
extern void (*GameStateRestore)(int version);  // re-syncs the board after a state load, or null
extern uint8* GameMemBlock;                    // 128 KiB used by loaders and the old-style boards
extern uint64 timestampbase;                   // CPU cycles of all finished frames
extern int PAL;                                // the running video system is PAL
extern VEKUS FSettings;
extern int32 movieSubtitles;

// Pause and frame advance: bit 0 paused, bit 1 one frame-advance step pending.
extern int EmulationPaused;
extern bool frameAdvanceRequested;
extern int32 frameAdvanceDelay;
extern bool frameAdvanceLagSkip;
extern bool JustFrameAdvanced;
extern bool justLagged;

// Autofire phase offered to drivers.
extern int rapidAlternator;

// The autosave ring (never enabled in a headless run).
extern bool AutoSS;
extern bool EnableAutosave;
extern int AutosaveQty;
extern int AutosaveFrequency;
extern int AutosaveIndex;

// Core life cycle and game.
bool VEKUI_Initialize();
void VEKUI_Kill();
// Loads and powers on the named image; returns GameInfo, or null when no game was loaded. A
// file that cannot be opened leaves the previous game loaded.
VEKUGI* VEKUI_LoadGame(const char* name, int overwriteVidMode = 0);
VEKUGI* VEKUI_LoadGameVirtual(const char* name, int overwriteVidMode);
void VEKUI_CloseGame();
void VEKU_CloseGame();
void PowerNES();
void ResetNES();
// The power-on pattern: byte i is 0xFF when bit 2 of i is set, else 0x00.
void VEKU_MemoryRand(uint8* ptr, uint32 size);

// Runs one frame. frameOut receives XBuf with skip 0, else null (frameOut may be null). With
// skip 2 the sound is not flushed and *soundOut is null with a count of 0.
void VEKUI_Emulate(uint8** frameOut, int32** soundOut, int32* soundCount, int skip);

// Settings and queries.
void VEKUI_SetVidSystem(int a);
void VEKU_ResetVidSys();
void VEKUI_SetRenderedLines(int ntscf, int ntscl, int palf, int pall);
int VEKUI_GetCurrentVidSystem(int* slstart, int* slend);
void VEKUI_SetGameGenie(bool a);
int VEKU_TextScanlineOffsetFromBottom(int y);
int VEKU_TextScanlineOffset(int y);
bool VEKU_IsValidUI(int action);
FILE* VEKUI_UTF8fopen_C(const char* name, const char* mode);

// Pause and frame advance, for front ends with a screen.
int VEKUI_EmulationPaused();
int VEKUI_EmulationFrameStepped();
void VEKUI_ClearEmulationFrameStepped();
void VEKUI_SetEmulationPaused(int val);
void VEKUI_ToggleEmulationPause();
void VEKUI_FrameAdvance();
void VEKUI_FrameAdvanceEnd();
// Frames per second in 8.24 fixed point.
int32 VEKUI_GetDesiredFPS();
void VEKU_TogglePPU();

// Autofire.
void SetAutoFirePattern(int onframes, int offframes);
void SetAutoFireOffset(int offset);

// Autosave.
void UpdateAutosave();
void VEKUI_Autosave();

// True when the file can be opened for reading.
bool CheckFileExists(const char* filename);

struct VEKUFILE;
// A minimal NROM-only reader of iNES images, beside the main loaders; 1 when it took the image.
int ZUVEZLoad(const char* name, VEKUFILE* fp);

#endif  // VEKU_CONSOLE_VEKU_H_
