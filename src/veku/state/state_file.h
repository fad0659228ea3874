// Save states as files: an 8-byte header (the stream's length, then the compressed length or
// 0xFFFFFFFF when stored) and the raw chunk stream, zlib-compressed or not; ten numbered slots;
// and backups that make the last save and the last load undoable.
#ifndef VEKU_STATE_STATE_FILE_H_
#define VEKU_STATE_STATE_FILE_H_

#include <string>

#include "veku/types.h"

class EMUFILE;

enum ENUM_SSLOADPARAMS : int {
  SSLOADPARAM_NOBACKUP = 0,
  SSLOADPARAM_BACKUP = 1,  // save the running state first; a failed load puts it back
};

inline constexpr int kStateSlots = 10;

extern bool compressSavestates;  // compress states saved with a non-zero level
extern bool backupSavestates;
extern int CurrentState;                  // the selected slot, 0-9
extern int SaveStateStatus[kStateSlots];  // 1 where the slot's file is known to exist
extern int StateShow;                     // frames left to show the slot row
extern std::string lastSavestateMade;
extern std::string lastLoadstateMade;
extern bool undoSS, redoSS, undoLS, redoLS;
extern bool internalSaveLoad;
extern int loadStateFailed;

// Writes the state in file form. level: -1 zlib's default, 0 stored, 1-9. False when zlib
// failed; the header and data are written in any case.
bool VEKUSS_SaveMS(EMUFILE* outstream, int compressionLevel);
// Reads a state in file form. False for a cut, oversized or garbled file, leaving the machine as
// it was whenever the damage shows before the state is touched; with SSLOADPARAM_BACKUP a
// failure while reading the chunks puts the replaced state back.
bool VEKUSS_LoadFP(EMUFILE* is, ENUM_SSLOADPARAMS params);
// A named file, or with null the current slot's file. The outcome is shown on screen.
void VEKUSS_Save(const char* fname);
bool VEKUSS_Load(const char* fname);
// The front end's entries: only when the user interface allows it now.
void VEKUI_SaveState(const char* fname);
void VEKUI_LoadState(const char* fname);

// Slots.
void VEKUSS_CheckStates();
// Selects slot 0-9 and returns the slot selected before (which the check of the slots has made
// 1); -1 hides the slot row and returns 0; other values select nothing.
int VEKUI_SelectState(int slot, int display);
int VEKUI_SelectStateNext(int direction);
void VEKU_DrawSaveStates(uint8* XBuf);

// Undo and redo.
std::string GenerateBackupSaveStateFn(const char* fname);
void CreateBackupSaveState(const char* fname);
void SwapSaveState();
std::string GetBackupFileName();
bool CheckBackupSaveStateExist();
void BackupLoadState();
void LoadBackup();
void RedoLoadState();
bool file_exists(const char* filename);

// Forgets the last save and load and what could be undone; at game close.
void ClearSaveStateHistory();

#endif  // VEKU_STATE_STATE_FILE_H_
