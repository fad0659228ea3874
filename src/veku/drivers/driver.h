// What the core asks of its driver. The programs link the headless driver; tests of movies,
// network play and timing link a test driver instead.
#ifndef VEKU_DRIVERS_DRIVER_H_
#define VEKU_DRIVERS_DRIVER_H_

#include <cstdio>
#include <string>
#include <vector>

#include "veku/input/input.h"
#include "veku/types.h"

class EMUFILE_FILE;

struct VEKUARCHIVEFILEINFO_ITEM {
  std::string name;
  uint32 size = 0;
  uint32 index = 0;
};

class VEKUARCHIVEFILEINFO : public std::vector<VEKUARCHIVEFILEINFO_ITEM> {
 public:
  // Keeps only the members whose lower-cased extension is in the null-terminated list.
  void FilterByExtension(const char** ext);
};

struct ArchiveScanRecord {
  int type = -1;  // -1: not an archive
  int numFilesInArchive = 0;
  VEKUARCHIVEFILEINFO files;

  bool isArchive() const { return type != -1; }
};

struct VEKUFILE;

// Messages, files, palette and video.
void VEKUD_Message(const char* text);
void VEKUD_PrintError(const char* text);
FILE* VEKUD_UTF8fopen(const char* fn, const char* mode);
EMUFILE_FILE* VEKUD_UTF8_fstream(const char* n, const char* m);
ArchiveScanRecord VEKUD_ScanArchive(std::string fname);
VEKUFILE* VEKUD_OpenArchiveIndex(ArchiveScanRecord& asr, std::string& fname, int innerIndex);
VEKUFILE* VEKUD_OpenArchive(ArchiveScanRecord& asr, std::string& fname, std::string* innerFilename);
void VEKUD_SetPalette(uint8 index, uint8 r, uint8 g, uint8 b);
void VEKUD_GetPalette(uint8 i, uint8* r, uint8* g, uint8* b);
void VEKUD_VideoChanged();
bool VEKUI_AviIsRecording();
bool VEKUI_AviDisableMovieMessages();
void VEKUI_SetAviEnableHUDrecording(bool enable);
void VEKUI_SetAviDisableMovieMessages(bool disable);

// Fixed answers.
bool VEKUI_AviEnableHUDrecording();
bool VEKUD_ShowStatusIcon();
bool VEKUD_PauseAfterPlayback();
bool VEKUD_ShouldDrawInputAids();
const char* VEKUD_GetCompilerString();

// Calls that do nothing in a headless run.
void VEKUD_DebugBreakpoint();
void VEKUD_DebugBreakpoint(int bp_num);
void VEKUD_TraceInstruction();
void VEKUD_TraceInstruction(uint8* opcode, int size);
void VEKUD_SetEmulationSpeed(int cmd);
void VEKUD_SoundVolumeAdjust(int n);
void VEKUD_SoundToggle();
void VEKUD_NetworkClose();
void VEKUD_NetplayText(uint8* text);
void VEKUD_TurboOn();
void VEKUD_TurboOff();
void VEKUD_TurboToggle();
void VEKUD_Update(uint8* XBuf, int32* Buffer, int Count);
void VEKUI_AviVideoUpdate(const unsigned char* buffer);
void VEKUI_UseInputPreset(int preset);

// Calls that print their name and show "Not implemented.".
void VEKUD_HideMenuToggle();
void VEKUD_MovieReplayFrom();
void VEKUD_ToggleStatusIcon();
void VEKUD_AviRecordTo();
void VEKUD_AviStop();

// Services a headless run must never ask for: they stop the process.
void VEKUD_SaveStateAs();
void VEKUD_LoadStateFrom();
void VEKUD_MovieRecordTo();
void VEKUD_SetInput(bool fourscore, bool microphone, ESI port0, ESI port1, ESIFC fcexp);
int VEKUD_NetworkConnect();
int VEKUD_SendData(void* data, uint32 len);
int VEKUD_RecvData(void* data, uint32 len);
unsigned int* GetKeyboard();
uint64 VEKUD_GetTime();
uint64 VEKUD_GetTimeFreq();

extern bool turbo;
// A movie that plays past its end stops instead of staying finished.
extern bool closeFinishedMovie;

#endif  // VEKU_DRIVERS_DRIVER_H_
