/*
 * Saves and loads the machine's state as a file: an eight-byte header, then the state's chunks,
 * stored or deflated. A user request goes through VEKUI_SaveState or VEKUI_LoadState, which ask
 * whether it is allowed, to VEKUSS_Save or VEKUSS_Load, which pick and open the file, and then to
 * VEKUSS_SaveMS or VEKUSS_LoadFP, which work on any stream. Those two share one pair of scratch
 * buffers, so neither may be entered while the other still needs their contents. CurrentState
 * chooses the slot when no name is given. Undo and redo rest on backup files on disk and on the
 * flags and last-used names kept here.
 */
#include "veku/state/state_file.h"

#include <zlib.h>

#include <cstdio>
#include <limits>
#include <memory>
#include <vector>

#include "veku/cart/cart.h"
#include "veku/cart/genie.h"
#include "veku/console/message.h"
#include "veku/console/veku.h"
#include "veku/drivers/driver.h"
#include "veku/frontend/drawing.h"
#include "veku/input/input.h"
#include "veku/movie/movie.h"
#include "veku/ppu/video.h"
#include "veku/state/state.h"
#include "veku/utils/emufile.h"
#include "veku/utils/endian.h"
#include "veku/utils/side_files.h"

namespace {

constexpr uint32 kStoredMarker = 0xFFFFFFFF;  // in place of the compressed length
// The chunks' total length, then the compressed length or kStoredMarker, each a little-endian
// 32-bit number.
constexpr int kHeaderSize = 8;
constexpr int kSlotRowFrames = 180;
constexpr size_t kMaxShownName = 259;
// zlib never inflates one byte into more than this many.
constexpr uint64 kMaxInflation = 1032;

EMUFILE_MEMORY memory_savestate;    // reused by every save and load; its vector only grows
std::vector<uint8> compressed_buf;  // likewise

bool InSlot(int slot) { return slot >= 0 && slot < kStateSlots; }

std::string SlotFileName(int slot) { return VEKU_MakeFName(kSideState, slot, nullptr); }

// The file's name without directory and extension, as shown after a load.
std::string ShownName(const char* fname) {
  std::string name = DetermineFileBase(fname).filebase;
  if (name.size() > kMaxShownName) name.resize(kMaxShownName);
  return name;
}

}  // namespace

bool compressSavestates = true;
bool backupSavestates = true;
int CurrentState = 0;
int SaveStateStatus[kStateSlots] = {};
int StateShow = 0;
std::string lastSavestateMade;
std::string lastLoadstateMade;
bool undoSS = false;
bool redoSS = false;
// Gates LoadBackup, as redoLS gates RedoLoadState; each of the two clears its own flag and sets
// the other's.
bool undoLS = false;
bool redoLS = false;
bool internalSaveLoad = false;
int loadStateFailed = 0;

namespace {

// A movie that records, plays or has finished goes into the file form of a state, its frame
// counter first, so that loading the state can check it against the movie. The raw stream
// never carries them.
uint32 WriteMovieChunks(EMUFILE* os) {
  if (!VEKUMOV_Mode(MOVIE_RECORDING | MOVIE_PLAYING | MOVIE_FINISHED)) return 0;
  constexpr int kChunkMovieFrame = 6;
  constexpr uint8 kChunkMovie = 7;
  uint32 total = static_cast<uint32>(WriteStateChunk(os, kChunkMovieFrame, VEKUMOV_STATEINFO));
  os->write8le(kChunkMovie);
  const int lengthAt = os->ftell();
  // The length is not known until the movie has written itself, so a zero holds the place and is
  // overwritten afterwards. The second seek returns to the end, where writing has to go on.
  os->write32le(0u);
  const int length = VEKUMOV_WriteState(os);
  const int end = os->ftell();
  os->fseek(lengthAt, SEEK_SET);
  os->write32le(static_cast<uint32>(length));
  os->fseek(end, SEEK_SET);
  // The 5 is the chunk's type byte and its four length bytes: a movie of 1000 bytes adds 1005.
  // VEKUSS_SaveMS checks this sum against the buffer.
  return total + 5 + static_cast<uint32>(length);
}

}  // namespace

// Collects all chunks in memory first, because the header in front of them needs their length. A
// compressionLevel of 0 stores them as they are, and -1 is zlib's default level.
bool VEKUSS_SaveMS(EMUFILE* outstream, int compressionLevel) {
  memory_savestate.trim(0);
  memory_savestate.unfail();
  uint32 total = WriteStateChunks(&memory_savestate);
  total += WriteMovieChunks(&memory_savestate);
  // The header's length comes from what the writers returned, so a sum that differs from the bytes
  // really in the buffer stops the save before anything reaches outstream.
  if (total != static_cast<uint32>(memory_savestate.size())) {
    VEKUD_PrintError("sanity violation: len != totalsize");
    return false;
  }

  int error = Z_OK;
  uint32 comprlen = kStoredMarker;
  if (compressionLevel != 0 && (compressSavestates || VEKUMOV_Mode(MOVIE_EDITOR))) {
    // Leaves room for data that does not shrink: for 10240 bytes, 10240 + 20 + 12 = 10272.
    // compress2 then sets len to the length really used, which is what counts later, since the
    // buffer may be larger.
    uLongf len = total + (total >> 9) + 12;
    if (compressed_buf.size() < len) compressed_buf.resize(len);
    error = compress2(compressed_buf.data(), &len, memory_savestate.buf(), total, compressionLevel);
    comprlen = static_cast<uint32>(len);
  }

  uint8 header[kHeaderSize];
  VEKU_en32lsb(header, total);
  VEKU_en32lsb(header + 4, comprlen);
  outstream->fwrite(header, kHeaderSize);
  if (comprlen == kStoredMarker) {
    outstream->fwrite(memory_savestate.buf(), total);
  } else {
    outstream->fwrite(compressed_buf.data(), comprlen);
  }
  return error == Z_OK;
}

// The stream must stand at the header. Every false return before VEKUMOV_PreLoad leaves the
// machine as it was; after that point a failed load may have changed it, and only
// SSLOADPARAM_BACKUP puts it back.
bool VEKUSS_LoadFP(EMUFILE* is, ENUM_SSLOADPARAMS params) {
  if (is == nullptr) return false;
  EMUFILE_MEMORY backup;
  // Has to come before the state is read, because VEKUSS_SaveMS fills the same memory_savestate.
  // The copy is stored uncompressed.
  if (params == SSLOADPARAM_BACKUP) VEKUSS_SaveMS(&backup, 0);

  uint8 header[kHeaderSize];
  if (is->_fread(header, kHeaderSize) != kHeaderSize) return false;
  const uint32 total = VEKU_de32lsb(header);
  const uint32 comprlen = VEKU_de32lsb(header + 4);
  // Lengths that the rest of the file cannot hold are refused before anything is allocated.
  const int64 left = int64{is->size()} - is->ftell();
  const bool stored = comprlen == kStoredMarker;
  // ReadStateChunks takes a signed 32-bit size, hence the upper limit. The product is formed in 64
  // bits so that it cannot wrap: 100 compressed bytes admit a total of at most 103200.
  if (total > static_cast<uint32>(std::numeric_limits<int32>::max()) ||
      (stored ? int64{total} > left
              : (int64{comprlen} > left || uint64{total} > uint64{comprlen} * kMaxInflation))) {
    return false;
  }

  std::vector<uint8>& data = *memory_savestate.get_vec();
  if (data.size() < total) data.resize(total);
  memory_savestate.trim(static_cast<int32>(total));
  memory_savestate.unfail();
  memory_savestate.fseek(0, SEEK_SET);
  if (!stored) {
    if (compressed_buf.size() < comprlen) compressed_buf.resize(comprlen);
    if (is->_fread(compressed_buf.data(), comprlen) != comprlen) return false;
    uLongf len = total;
    const int error = uncompress(memory_savestate.buf(), &len, compressed_buf.data(), comprlen);
    // The inflated length must match the header exactly. A shorter result would leave bytes of an
    // earlier save or load at the end of the reused buffer, to be read as chunks.
    if (error != Z_OK || len != total) return false;
  } else if (is->_fread(memory_savestate.buf(), total) != total) {
    return false;
  }

  VEKUMOV_PreLoad();
  VEKU_BeginMappingLoad();
  // FinishStateLoad runs even when the chunks were bad, so that the board's mapping is derived
  // again from whatever was restored.
  const bool ok = FinishStateLoad(ReadStateChunks(&memory_savestate, static_cast<int32>(total)));
  if (!ok && params == SSLOADPARAM_BACKUP) {
    // Writing left the backup positioned at its end. SSLOADPARAM_NOBACKUP keeps the nested call
    // from making a backup and recursing again.
    backup.fseek(0, SEEK_SET);
    VEKUSS_LoadFP(&backup, SSLOADPARAM_NOBACKUP);
  }
  return ok;
}

// With a null fname the current slot is saved, and only then are the slot's status and its undo
// backup touched. A named save leaves both alone.
void VEKUSS_Save(const char* fname) {
  if (geniestage == 1) {
    VEKU_DispMessage("Cannot save a state on the Game Genie screen.", 0);
    return;
  }
  std::string name;
  if (fname != nullptr) {
    name = fname;
  } else {
    name = SlotFileName(CurrentState);
    // The old file is renamed away before the new one is opened; opening with "wb" first would
    // have emptied the very state that undo is to bring back.
    if (CheckFileExists(name.c_str()) && backupSavestates) {
      CreateBackupSaveState(name.c_str());
      lastSavestateMade = name;
      undoSS = true;
    } else {
      undoSS = false;
    }
  }
  std::unique_ptr<EMUFILE_FILE> st(VEKUD_UTF8_fstream(name.c_str(), "wb"));
  if (st == nullptr || st->get_fp() == nullptr) {
    VEKU_DispMessage("State %d save error.", 0, CurrentState);
    return;
  }
  // Compresses only while no movie is active. The flush pushes out what stdio still holds, so that
  // a full disk is noticed before the save is reported as done.
  const bool written = VEKUSS_SaveMS(st.get(), VEKUMOV_Mode(MOVIE_INACTIVE) ? -1 : 0) &&
                       std::fflush(st->get_fp()) == 0 && !st->fail();
  st.reset();
  if (!written) {
    VEKU_DispMessage("State %d save error.", 0, CurrentState);
  } else if (fname == nullptr) {
    SaveStateStatus[CurrentState] = 1;
    VEKU_DispMessage("State %d saved.", 0, CurrentState);
  }
  redoSS = false;
}

bool VEKUSS_Load(const char* fname) {
  if (geniestage == 1) {
    VEKU_DispMessage("Cannot load a state on the Game Genie screen.", 0);
    return false;
  }
  std::string name;
  if (fname != nullptr) {
    name = fname;
  } else {
    name = SlotFileName(CurrentState);
    // Remembered for slot loads only. LoadBackup loads by name, so it leaves in place the name
    // that RedoLoadState needs.
    lastLoadstateMade = name;
  }
  std::unique_ptr<EMUFILE_FILE> st(VEKUD_UTF8_fstream(name.c_str(), "rb"));
  if (st == nullptr || st->get_fp() == nullptr) {
    VEKU_DispMessage("State %d load error.", 0, CurrentState);
    SaveStateStatus[CurrentState] = 0;
    return false;
  }
  if (VEKUSS_LoadFP(st.get(), backupSavestates ? SSLOADPARAM_BACKUP : SSLOADPARAM_NOBACKUP)) {
    if (fname != nullptr) {
      VEKU_DispMessage("State %s loaded.", 0, ShownName(fname).c_str());
    } else {
      VEKU_DispMessage("State %d loaded.", 0, CurrentState);
      SaveStateStatus[CurrentState] = 1;
    }
    cur_input_display = VEKU_GetJoyJoy();
    return true;
  }
  // The file could be opened, so the slot still counts as occupied although its contents were
  // refused.
  if (fname == nullptr) SaveStateStatus[CurrentState] = 1;
  VEKU_DispMessage("Error(s) reading state %d!", 0, CurrentState);
  return false;
}

void VEKUI_SaveState(const char* fname) {
  if (!VEKU_IsValidUI(EVEKUI_SAVE_STATE)) return;
  StateShow = 0;
  VEKUSS_Save(fname);
}

// Returns nothing; callers learn the outcome from loadStateFailed.
void VEKUI_LoadState(const char* fname) {
  if (!VEKU_IsValidUI(EVEKUI_LOAD_STATE)) return;
  StateShow = 0;
  loadStateFailed = 0;
  // Must precede the load, as it writes the machine's present state to the file that LoadBackup
  // returns to.
  if (backupSavestates) BackupLoadState();
  if (!movie_readonly && autoMovieBackup && freshMovie) VEKUI_MakeBackupMovie(false);
  if (fname != nullptr && !file_exists(fname)) {
    loadStateFailed = 1;
    return;
  }
  if (VEKUSS_Load(fname)) {
    freshMovie = false;
  } else {
    loadStateFailed = 1;
  }
}

// ---- Slots

void VEKUSS_CheckStates() {
  // A slot counts as occupied when its file opens; the contents are not looked at.
  for (int slot = 0; slot < kStateSlots; ++slot) {
    FILE* f = VEKUD_UTF8fopen(SlotFileName(slot).c_str(), "rb");
    SaveStateStatus[slot] = f != nullptr ? 1 : 0;
    if (f != nullptr) std::fclose(f);
  }
  CurrentState = 1;
  StateShow = 0;
}

int VEKUI_SelectState(int slot, int display) {
  // This call sets CurrentState to 1, so the chosen slot can only be assigned after it.
  VEKUSS_CheckStates();
  const int previous = CurrentState;
  if (slot == -1) {
    StateShow = 0;
    return 0;
  }
  if (!InSlot(slot)) return previous;
  CurrentState = slot;
  if (display) {
    StateShow = kSlotRowFrames;
    VEKU_DispMessage("-select state-", 0);
  }
  return previous;
}

int VEKUI_SelectStateNext(int direction) {
  // Adding kStateSlots - 1 steps back one without a negative remainder: with ten slots, 0 goes to
  // (0 + 9) % 10 = 9. A direction of 0 also steps back.
  CurrentState = (CurrentState + (direction > 0 ? 1 : kStateSlots - 1)) % kStateSlots;
  return VEKUI_SelectState(CurrentState, 1);
}

void VEKU_DrawSaveStates(uint8* XBuf) {
  if (StateShow == 0) return;
  VEKU_DrawNumberRow(XBuf, SaveStateStatus, CurrentState);
  // Each drawing uses up one count, so the row vanishes after kSlotRowFrames calls unless a slot
  // is selected again.
  --StateShow;
}

bool file_exists(const char* filename) {
  FILE* f = std::fopen(filename, "r");
  if (f == nullptr) return false;
  std::fclose(f);
  return true;
}

// ---- Undo and redo of saves

std::string GenerateBackupSaveStateFn(const char* fname) {
  std::string name = fname;
  const size_t dot = name.rfind('.');
  // The mark goes before the last dot, so the extension survives: "game.fc1" becomes
  // "game-bak.fc1". Without a dot it is appended.
  name.insert(dot == std::string::npos ? name.size() : dot, "-bak");
  return name;
}

void CreateBackupSaveState(const char* fname) {
  const std::string backup = GenerateBackupSaveStateFn(fname);
  // On some platforms rename fails when the target exists. Only one older save is kept per file.
  std::remove(backup.c_str());
  std::rename(fname, backup.c_str());
  undoSS = true;
}

void SwapSaveState() {
  const std::string backup = GenerateBackupSaveStateFn(lastSavestateMade.c_str());
  if (!CheckFileExists(backup.c_str())) {
    VEKU_DispMessage("Can't Undo", 0);
    VEKU_printf(
        "Undo savestate was attempted but unsuccessful because there was not a backup of the "
        "last used savestate.\n");
    return;
  }
  // Exchanges the two files through a third name, so neither is lost and a second call undoes the
  // first. That is why one function serves both undo and redo, with redoSS flipping each time.
  const std::string temporary = backup + "x";
  std::rename(backup.c_str(), temporary.c_str());
  std::rename(lastSavestateMade.c_str(), backup.c_str());
  std::rename(temporary.c_str(), lastSavestateMade.c_str());
  undoSS = true;
  redoSS = !redoSS;
  VEKU_DispMessage("%s restored", 0, backup.c_str());
  VEKU_printf("%s restored\n", backup.c_str());
}

// ---- Undo and redo of loads

std::string GetBackupFileName() {
  std::string name = SlotFileName(CurrentState);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  const std::string slot0 = SlotFileName(0);
  const size_t extension = slot0.rfind('.');
  // Slot 0's extension replaces the slot's own: if slot 3 is "game.fc3" and slot 0 "game.fc0", the
  // result is "game.bak.fc0", one backup shared by such slots.
  return name + ".bak" + (extension == std::string::npos ? "" : slot0.substr(extension));
}

bool CheckBackupSaveStateExist() { return CheckFileExists(GetBackupFileName().c_str()); }

void BackupLoadState() {
  internalSaveLoad = true;
  VEKUSS_Save(GetBackupFileName().c_str());
  internalSaveLoad = false;
  undoLS = true;
}

void LoadBackup() {
  if (!undoLS) return;
  const std::string name = GetBackupFileName();
  if (CheckFileExists(name.c_str())) {
    // Calls VEKUSS_Load directly, since VEKUI_LoadState would first overwrite this backup with the
    // present state.
    VEKUSS_Load(name.c_str());
    redoLS = true;
    undoLS = false;
  } else {
    VEKU_DispMessage("Error: Could not load %s", 0, name.c_str());
  }
}

void RedoLoadState() {
  if (!redoLS) return;
  // Reads the slot's file as it is now, so a save made there since the first load is what comes
  // back.
  VEKUSS_Load(lastLoadstateMade.c_str());
  VEKU_printf("Redoing %s\n", lastLoadstateMade.c_str());
  redoLS = false;
  undoLS = true;
}

// Forgets names and flags only; backup files stay on disk.
void ClearSaveStateHistory() {
  lastSavestateMade.clear();
  lastLoadstateMade.clear();
  undoSS = redoSS = undoLS = redoLS = false;
}
