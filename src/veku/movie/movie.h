// The core's movie system as the rest of the core calls it: the mode queries, the per-frame and
// command hooks, the frame counter and the hooks around state loads. Nothing here records or
// plays a movie yet: the mode stays MOVIE_INACTIVE, so the hooks only count frames and keep the
// pad bytes for display, and every state load is decided by its chunks alone.
#ifndef VEKU_MOVIE_MOVIE_H_
#define VEKU_MOVIE_MOVIE_H_

#include "veku/types.h"

class EMUFILE;
struct SFORMAT;

// The mode is always exactly one of these bits; queries test a mask of them.
enum EMOVIEMODE : int {
  MOVIE_INACTIVE = 1,
  MOVIE_RECORDING = 2,
  MOVIE_PLAYING = 4,
  MOVIE_EDITOR = 8,  // driven by an outside editor; nothing here enters it
  MOVIE_FINISHED = 16,
};

EMOVIEMODE VEKUMOV_Mode();
bool VEKUMOV_Mode(EMOVIEMODE mask);
bool VEKUMOV_Mode(int mask);

// Once per frame from the input update, after the devices have read the host's input.
void VEKUMOV_AddInputState();
// A console command carried out this frame (1 reset, 2 power, 24 disk insert, 26 disk select);
// kept only while recording.
void VEKUMOV_AddCommand(int cmd);
int VEKUMOV_GetFrame();
void VEKUI_StopMovie();

// Around every state load: PreLoad before the chunks are read; PostLoad's answer is the load's
// result once the chunks were read without error (true while no movie is active).
void VEKUMOV_PreLoad();
bool VEKUMOV_PostLoad();
// Reads the movie carried in a state chunk of size bytes at the stream's position; false makes
// the load fail. The stream is left after the chunk.
bool VEKUMOV_ReadState(EMUFILE* is, uint32 size);
void VEKUI_MakeBackupMovie(bool dispMessage);

extern SFORMAT VEKUMOV_STATEINFO[];  // "FCNT", read from a state only while a movie is active
extern int32 currFrameCounter;
extern bool movie_readonly;
extern bool autoMovieBackup;
extern bool freshMovie;
extern uint32 cur_input_display;  // the four pad bytes of the frame just passed, pad 1 lowest
extern int input_display;
extern char curMovieFilename[512];  // empty while no movie is open

#endif  // VEKU_MOVIE_MOVIE_H_
