// The core's movie system: one movie and mode for the process, the per-frame hook that plays a
// movie's input into the ports or records the ports into the movie, console commands carried in
// the movie, the read-only switch, backups, subtitles, and the movie's place in save states.
//
// The programs never start a movie: the mode stays MOVIE_INACTIVE, so the hooks only count
// frames and keep the pad bytes for display, and every state load is decided by its chunks.
#ifndef VEKU_MOVIE_MOVIE_H_
#define VEKU_MOVIE_MOVIE_H_

#include <string>
#include <vector>

#include "veku/movie/movie_data.h"
#include "veku/types.h"

class EMUFILE;
class EMUFILE_FILE;
struct SFORMAT;

// The mode is always exactly one of these bits; queries test a mask of them.
enum EMOVIEMODE : int {
  MOVIE_INACTIVE = 1,
  MOVIE_RECORDING = 2,
  MOVIE_PLAYING = 4,
  MOVIE_EDITOR = 8,  // driven by an outside editor; nothing here enters it
  MOVIE_FINISHED = 16,
};

// Flags of VEKUI_SaveMovie; without MOVIE_START_FROM_POWERON the movie starts from a state of
// the present moment.
enum EMOVIE_FLAG : int {
  MOVIE_FLAG_NONE = 0,
  MOVIE_START_FROM_POWERON = 8,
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
bool VEKUMOV_FromPoweron();
void VEKUI_StopMovie();

// Recording and playback.
void VEKUI_SaveMovie(const char* fname, EMOVIE_FLAG flags, const std::u16string& author);
// True only when playback has started.
bool VEKUI_LoadMovie(const char* fname, bool readOnly, int pauseAt);
void VEKUI_MoviePlayFromBeginning();
void VEKUI_MovieToggleReadOnly();
void VEKUI_SetMovieToggleReadOnly(bool which);
bool VEKUI_GetMovieToggleReadOnly();
void VEKUI_MakeBackupMovie(bool dispMessage);
// Writes the current movie in text form to a new file; false when it could not be written.
bool VEKUI_CreateMovieFile(const std::string& fn);

int VEKUI_GetMovieLength();
int VEKUI_GetMovieRerecordCount();
std::string VEKUI_GetMovieName();
int VEKUI_GetLagCount();
bool VEKUI_GetLagged();
void VEKUI_SetLagFlag(bool value);

void VEKUI_MovieToggleFrameDisplay();
void VEKUI_MovieToggleRerecordDisplay();
void VEKUI_ToggleInputDisplay();

// Subtitles of the current movie, shown by frame number.
void LoadSubtitles(MovieData& movie);
void ProcessSubtitles();
void VEKU_DisplaySubtitles(const char* format, ...) VEKU_PRINTF_FORMAT(1, 2);

// Around every state load: PreLoad before the chunks are read; PostLoad's answer is the load's
// result once the chunks were read without error (true while no movie is active).
void VEKUMOV_PreLoad();
bool VEKUMOV_PostLoad();
// Reads the movie carried in a state chunk of size bytes at the stream's position; false makes
// the load fail. The stream is left after the chunk.
bool VEKUMOV_ReadState(EMUFILE* is, uint32 size);
// While a movie records, plays or has finished: writes it with binary records and returns the
// bytes written; otherwise 0.
int VEKUMOV_WriteState(EMUFILE* os);
// The first frame, below the frame counter, at which the two movies differ; -1 when none.
int CheckTimelines(MovieData& stateMovie, MovieData& currMovie);

extern SFORMAT VEKUMOV_STATEINFO[];  // "FCNT", read from a state only while a movie is active
extern MovieData currMovieData;
extern MovieData defaultMovieData;
extern int32 currFrameCounter;
extern int currRerecordCount;
extern bool movie_readonly;
extern bool movieFromPoweron;
extern int pauseframe;  // frame + 1 at which playback pauses; 0 for none
extern bool autoMovieBackup;
extern bool freshMovie;
extern bool suppressMovieStop;
extern bool fullSaveStateLoads;
extern bool subtitlesOnAVI;
// The frame and re-record counters and the lag counter, drawn into the frame buffer by a front
// end once per frame while their displays are on.
void VEKU_DrawMovies(uint8* XBuf);
void VEKU_DrawLagCounter(uint8* XBuf);

extern int frame_display;
extern int rerecord_display;
extern uint32 cur_input_display;  // the four pad bytes of the frame just passed, pad 1 lowest
extern int input_display;
extern char curMovieFilename[512];  // empty while no movie is open
extern std::vector<int> subtitleFrames;
extern std::vector<std::string> subtitleMessages;

#endif  // VEKU_MOVIE_MOVIE_H_
