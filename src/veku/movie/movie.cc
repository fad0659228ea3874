#include "veku/movie/movie.h"

#include "veku/console/veku.h"
#include "veku/input/input.h"
#include "veku/movie/movie_record.h"
#include "veku/state/state.h"
#include "veku/utils/emufile.h"

namespace {

EMOVIEMODE movieMode = MOVIE_INACTIVE;
uint8 currentCommand = 0;     // commands gathered for the frame being recorded
bool loadSuccessful = false;  // the movie chunk of the current state load was accepted

}  // namespace

int32 currFrameCounter = 0;
bool movie_readonly = true;
bool autoMovieBackup = false;
bool freshMovie = false;
uint32 cur_input_display = 0;
int input_display = 0;
char curMovieFilename[512] = {};

SFORMAT VEKUMOV_STATEINFO[] = {StateRow("FCNT", currFrameCounter), {}};

bool MovieRecord::Compare(const MovieRecord& other) const {
  if (commandBits != other.commandBits) return false;
  for (int i = 0; i < 4; ++i) {
    if (pads[i] != other.pads[i]) return false;
  }
  for (int i = 0; i < 2; ++i) {
    const Zapper& a = zapperData[i];
    const Zapper& b = other.zapperData[i];
    if (a.x != b.x || a.y != b.y || a.buttons != b.buttons || a.aux != b.aux ||
        a.hitStamp != b.hitStamp) {
      return false;
    }
  }
  return true;
}

EMOVIEMODE VEKUMOV_Mode() { return movieMode; }
bool VEKUMOV_Mode(EMOVIEMODE mask) { return (movieMode & mask) != 0; }
bool VEKUMOV_Mode(int mask) { return (movieMode & mask) != 0; }

void VEKUMOV_AddInputState() {
  // Playing and recording come with the movie files; in every mode the frame is counted.
  ++currFrameCounter;
  cur_input_display = joy[0] | (joy[1] << 8) | (joy[2] << 16) | (uint32{joy[3]} << 24);
}

void VEKUMOV_AddCommand(int cmd) {
  if (!VEKUMOV_Mode(MOVIE_RECORDING | MOVIE_EDITOR)) return;
  switch (cmd) {
    case 1:
      currentCommand |= MOVIE_CMD_RESET;
      break;
    case 2:
      currentCommand |= MOVIE_CMD_POWER;
      break;
    case 24:
      currentCommand |= MOVIE_CMD_DISK_INSERT;
      break;
    case 26:
      currentCommand |= MOVIE_CMD_DISK_SELECT;
      break;
    default:
      break;  // coin and switch commands are not recorded
  }
}

int VEKUMOV_GetFrame() { return currFrameCounter; }

void VEKUI_StopMovie() {
  // No recording or playback can be running yet; what remains is forgetting the movie. State
  // names follow the movie, so the automatic state goes with it.
  curMovieFilename[0] = '\0';
  freshMovie = false;
  AutoSS = false;
}

void VEKUMOV_PreLoad() { loadSuccessful = false; }

bool VEKUMOV_PostLoad() {
  return VEKUMOV_Mode(MOVIE_INACTIVE | MOVIE_EDITOR) ? true : loadSuccessful;
}

bool VEKUMOV_ReadState(EMUFILE* is, uint32 size) {
  // No movie can be read from a state yet: such a chunk counts as unreadable and is skipped.
  loadSuccessful = false;
  is->fseek(static_cast<int>(size), SEEK_CUR);
  return false;
}

void VEKUI_MakeBackupMovie(bool /*dispMessage*/) {
  // Without an open movie there is nothing to back up.
}
