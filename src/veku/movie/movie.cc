/*
 * Plays recorded controller input back into the emulated ports, or records it, one record per
 * frame, and keeps that movie consistent with save states. The frame hook uses currFrameCounter as
 * the index into currMovieData.records, then advances it; the mode decides whether the record is
 * read, appended or left alone. While recording, the same records are appended to an open file,
 * which is rewritten whole when the history changes. A state load clears the acceptance flag,
 * restores the frame counter, checks the state's movie against the current one, and may switch
 * between playing, recording and finished.
 */
#include "veku/movie/movie.h"

#include <algorithm>
#include <cassert>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "veku/cart/cart.h"
#include "veku/console/message.h"
#include "veku/console/veku.h"
#include "veku/drivers/driver.h"
#include "veku/frontend/commands.h"
#include "veku/frontend/drawing.h"
#include "veku/input/input.h"
#include "veku/loaders/fds.h"
#include "veku/loaders/file.h"
#include "veku/movie/movie_record.h"
#include "veku/ppu/ppu.h"
#include "veku/ppu/video.h"
#include "veku/state/state.h"
#include "veku/state/state_file.h"
#include "veku/utils/emufile.h"
#include "veku/utils/side_files.h"

MovieData currMovieData;
MovieData defaultMovieData;
// Index of the record that the next frame plays or appends. It advances in every mode, so it can
// pass the end of a finished movie.
int32 currFrameCounter = 0;
// The running re-record count: taken from the file when a movie is loaded, zeroed for a new
// recording, and raised by each state that recording resumes from.
int currRerecordCount = 0;
bool movie_readonly = true;
bool movieFromPoweron = true;
int pauseframe = -1;
bool autoMovieBackup = false;
bool freshMovie = false;
bool suppressMovieStop = false;
bool fullSaveStateLoads = false;
bool subtitlesOnAVI = false;
int frame_display = 0;
int rerecord_display = 0;
uint32 cur_input_display = 0;
int input_display = 0;
char curMovieFilename[512] = {};
std::vector<int> subtitleFrames;
std::vector<std::string> subtitleMessages;

// ApplyStateMovie treats currFrameCounter as the state's own frame, so this row has to be restored
// before the movie chunk is read.
SFORMAT VEKUMOV_STATEINFO[] = {StateRow("FCNT", currFrameCounter), {}};

namespace {

EMOVIEMODE movieMode = MOVIE_INACTIVE;
int _currCommand = 0;          // commands gathered for the frame being recorded
bool load_successful = false;  // the movie chunk of the current state load was accepted
std::unique_ptr<EMUFILE_FILE> osRecordingMovie;  // null when not recording or it failed to open

// At 60 frames a second this is a little under seven seconds.
constexpr int kSubtitleFrames = 400;

// Taking a std::string matters: RewriteRecordingMovie ends up passing curMovieFilename itself, and
// snprintf must not read from the buffer it writes. The string is a separate copy by then. Names
// over 511 bytes are cut.
void SetMovieFilename(const std::string& name) {
  std::snprintf(curMovieFilename, sizeof curMovieFilename, "%s", name.c_str());
}

void poweron(bool /*shouldDisableBatteryLoading*/) {
  // A movie must not depend on what an earlier run left in battery memory.
  disableBatteryLoading = 1;
  PowerNES();
  // The flag covers just this one power-on; left set, it would also affect later power-ons that
  // have nothing to do with a movie.
  disableBatteryLoading = 0;
}

void closeRecordingMovie() { osRecordingMovie.reset(); }

void openRecordingMovie(const char* fname) {
  // The old stream may be on the same path, so it is closed before "wb" empties that file.
  closeRecordingMovie();
  osRecordingMovie.reset(VEKUD_UTF8_fstream(fname, "wb"));
  SetMovieFilename(fname);
  if (osRecordingMovie == nullptr || osRecordingMovie->get_fp() == nullptr) {
    VEKU_PrintError("Error opening movie output file: %s", fname);
    osRecordingMovie.reset();  // the frames recorded from now on go nowhere
  }
}

// The movie file starts over with the whole movie, so that what is appended follows it.
void RewriteRecordingMovie() {
  openRecordingMovie(curMovieFilename);
  // RecordFrame only appends, so the header and the earlier records must be in the file before the
  // next frame is recorded.
  if (osRecordingMovie != nullptr) currMovieData.dump(osRecordingMovie.get(), false);
}

void StopRecording() {
  VEKU_DispMessage("Movie recording stopped.", 0);
  movieMode = MOVIE_INACTIVE;
  closeRecordingMovie();
}

// No file is closed here, because each way into playback has already closed a recording that was
// open.
void StopPlayback() {
  VEKU_DispMessageOnMovie("Movie playback stopped.");
  movieMode = MOVIE_INACTIVE;
}

// The finished mode keeps the movie and its name, so loading an earlier state can resume it. With
// closeFinishedMovie set, the mode becomes inactive instead and states are no longer matched
// against the movie.
void FinishPlayback() {
  if (closeFinishedMovie) {
    StopPlayback();
  } else {
    VEKU_DispMessage("Movie finished playing.", 0);
    movieMode = MOVIE_FINISHED;
  }
}

bool VEKUMOV_ShouldPause() {
  // The test runs before the frame counter advances, so a pauseframe of 101 fires while the
  // counter is 100. Clearing it makes the pause happen once, and 0 can then stand for no pause.
  if (pauseframe != 0 && currFrameCounter + 1 == pauseframe) {
    pauseframe = 0;
    return true;
  }
  return false;
}

// Describes the running game and the connected devices in a fresh, empty movie with a new guid. It
// reads GameInfo without a check, so callers must have passed CanStartMovie first.
void VEKUMOV_CreateCleanMovie() {
  currMovieData = MovieData();
  currMovieData.palFlag = VEKUI_GetCurrentVidSystem(nullptr, nullptr) != 0;
  currMovieData.romFilename = CurrentFileBase().filebase;
  std::copy(std::begin(GameInfo->md5), std::end(GameInfo->md5), currMovieData.romChecksum.begin());
  currMovieData.guid.newGuid();
  currMovieData.fourscore = VEKUI_GetInputFourscore();
  currMovieData.microphone = VEKUI_GetInputMicrophone();
  currMovieData.ports = {joyports[0].type, joyports[1].type, portFC.type};
  currMovieData.fds = GameInfo->type == GIT_FDS ? 1 : 0;
  currMovieData.newPPU = newppu != 0;
}

bool CanStartMovie() { return GameInfo != nullptr && !VEKUMOV_Mode(MOVIE_EDITOR); }

// The counterpart of RecordFrame: Load takes from the record what Log put there, over the same
// ports. Console commands are carried out before the pads are loaded. A device may leave its
// callback null.
void PlayRecord(MovieRecord& record) {
  const uint8 commands = record.commandBits;
  if (commands & MOVIE_CMD_POWER) PowerNES();
  if (commands & MOVIE_CMD_RESET) ResetNES();
  if (commands & MOVIE_CMD_DISK_INSERT) VEKU_FDSInsert();
  if (commands & MOVIE_CMD_DISK_SELECT) VEKU_FDSSelect();
  for (const ControllerPort& port : joyports) {
    if (port.driver->Load) port.driver->Load(port.index, &record);
  }
}

void ReadLiveInput() {
  for (const ControllerPort& port : joyports) {
    if (port.driver->Update) port.driver->Update(port.index, port.ptr, port.attrib);
  }
  if (portFC.driver && portFC.driver->Update) portFC.driver->Update(portFC.ptr, portFC.attrib);
}

void RecordFrame() {
  MovieRecord record;
  for (const ControllerPort& port : joyports) {
    if (port.driver->Log) port.driver->Log(port.index, &record);
  }
  record.commandBits = static_cast<uint8>(_currCommand);
  // Cleared once stored, so that a command lands in one record and is not repeated on the
  // following frames.
  _currCommand = 0;
  // With full state loads the movie keeps its records beyond the loaded frame until a new one is
  // recorded. With 500 records and the counter at 200, the first recorded frame drops records 200
  // to 499, rewrites the file, and then becomes the new record 200.
  if (fullSaveStateLoads && currFrameCounter < currMovieData.getNumRecords()) {
    currMovieData.truncateAt(currFrameCounter);
    RewriteRecordingMovie();
  }
  if (osRecordingMovie != nullptr) record.dump(&currMovieData, osRecordingMovie.get(), 0);
  // The record is kept in memory even when no file is open, so states and a replay from the
  // beginning still have it.
  currMovieData.records.push_back(record);
}

// A refused state: with backups the core restores the machine and the movie goes on; without,
// the movie cannot stay consistent and is stopped.
bool RefuseState(const std::string& message, const std::string& stoppedSuffix) {
  if (backupSavestates) {
    VEKU_PrintError("%s", message.c_str());
  } else {
    VEKU_PrintError("%s%s", message.c_str(), stoppedSuffix.c_str());
    VEKUI_StopMovie();
  }
  // The result is false in both cases, so callers can return it directly; ReadState then leaves
  // load_successful false.
  return false;
}

// Text longer than 511 bytes is cut.
std::string Format(const char* format, ...) VEKU_PRINTF_FORMAT(1, 2);
std::string Format(const char* format, ...) {
  char text[512];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(text, sizeof text, format, ap);
  va_end(ap);
  return text;
}

// Decides whether a loaded state fits the movie, with currFrameCounter already holding the state's
// frame. Read-only keeps the current movie and continues playing it; read+write adopts the state's
// movie and continues recording from it. A refusal leaves currMovieData unchanged.
bool ApplyStateMovie(MovieData& stateMovie) {
  // The guid is made once per recording, so a difference means the state belongs to another movie
  // and comparing records would be pointless.
  if (!(stateMovie.guid == currMovieData.guid)) {
    const std::string message = Format(
        "Mismatch between savestate's movie and current movie.\ncurrent: %s\nsavestate: %s\n",
        currMovieData.guid.toString().c_str(), stateMovie.guid.toString().c_str());
    return RefuseState(message, "Unable to restore backup, movie playback stopped.\n");
  }
  const std::string stopped = "\nUnable to restore backup, movie playback stopped.";
  if (movie_readonly) {
    const int frame = CheckTimelines(stateMovie, currMovieData);
    if (frame != -1) {
      const std::string message = Format(
          "Error: Savestate not in the same timeline as movie!\nFrame %d branches from current "
          "timeline",
          frame);
      return RefuseState(message, stopped);
    }
    const int currentRecords = currMovieData.getNumRecords();
    const int stateRecords = stateMovie.getNumRecords();
    // The last frame is passed as an index: a movie of 300 records ends at frame 299.
    const auto afterEnd = [&](const char* which, int last) {
      const std::string text = Format(
          "Savestate is from a frame (%d) after the final frame in the %s (%d). This is not "
          "permitted.",
          currFrameCounter, which, last);
      return backupSavestates ? RefuseState(text, "") : RefuseState("Error: " + text, stopped);
    };
    // The counter keeps running after a movie has finished, so a state saved then can lie past the
    // end. With 300 records, one from frame 350 is accepted if its own movie also has 300, and the
    // mode stays finished.
    if (VEKUMOV_Mode(MOVIE_FINISHED) && currFrameCounter > currentRecords) {
      if (stateRecords == currentRecords) return true;
      return afterEnd("movie", currentRecords - 1);
    }
    if (currFrameCounter > currentRecords) return afterEnd("movie", currentRecords - 1);
    // CheckTimelines compares no further than the shorter movie. With the counter at 150 and 100
    // records in the state, frames 100 to 149 were never compared, so the state cannot be shown to
    // match.
    if (currFrameCounter > stateRecords) return afterEnd("savestated movie", stateRecords - 1);
    closeRecordingMovie();  // a recording, if any, has ended
    movieMode = MOVIE_PLAYING;
    return true;
  }
  // The state was saved after its movie had ended, so there is no frame to resume recording at.
  // Its movie is adopted and written out whole, and the file is closed because nothing more will
  // be appended.
  if (currFrameCounter > stateMovie.getNumRecords()) {
    currMovieData = stateMovie;
    RewriteRecordingMovie();
    closeRecordingMovie();
    FinishPlayback();
    return true;
  }
  // Recording appends at the end, so the records from the state's frame onwards are cut to make
  // the next one land at currFrameCounter. Under fullSaveStateLoads that cut waits for
  // RecordFrame.
  if (!fullSaveStateLoads) stateMovie.truncateAt(currFrameCounter);
  const int rerecords = currMovieData.rerecordCount;
  currMovieData = stateMovie;
  currMovieData.rerecordCount = rerecords;
  // The count follows the session, not the state, which may carry an older one: loading a state
  // that says 3 when the session stands at 7 gives 8.
  ++currRerecordCount;
  currMovieData.rerecordCount = currRerecordCount;
  RewriteRecordingMovie();
  movieMode = MOVIE_RECORDING;
  return true;
}

}  // namespace

EMOVIEMODE VEKUMOV_Mode() { return movieMode; }
bool VEKUMOV_Mode(EMOVIEMODE mask) { return (movieMode & mask) != 0; }
// Two enumerators joined with | give an int, which does not convert back to the enum, so combined
// masks need this overload.
bool VEKUMOV_Mode(int mask) { return (movieMode & mask) != 0; }

// Plays or records the current frame and then advances the counter. The other modes leave the
// ports alone.
void VEKUMOV_AddInputState() {
  if (movieMode == MOVIE_PLAYING) {
    const int records = currMovieData.getNumRecords();
    // The counter can come from a save state, so both ends are checked before it is used as an
    // index.
    if (currFrameCounter >= 0 && currFrameCounter < records) {
      PlayRecord(currMovieData.records[currFrameCounter]);
    } else {
      FinishPlayback();
      // The frame on which the records run out has no recorded input, so the ports are updated
      // from the devices instead.
      ReadLiveInput();
    }
    // Tested before the counter advances: with 300 records it holds at 299, on the frame that
    // plays the last record.
    if (currFrameCounter == records - 1 && VEKUD_PauseAfterPlayback()) {
      VEKUI_ToggleEmulationPause();
    }
    // The call only toggles, so a second one after the pause above would resume emulation.
    // ShouldPause is evaluated first and uses up its request even when emulation is already
    // paused.
    if (VEKUMOV_ShouldPause() && VEKUI_EmulationPaused() == 0) {
      VEKUI_ToggleEmulationPause();
      VEKU_DispMessage("Paused at specified movie frame", 0);
    }
  } else if (movieMode == MOVIE_RECORDING) {
    RecordFrame();
  }
  // Advanced last, so that frame n plays or records record n.
  ++currFrameCounter;
  // A byte promotes to a signed int, so bit 7 of the fourth pad would be shifted into the sign;
  // the cast keeps it unsigned. Pads 0x01, 0, 0 and 0x80 give 0x80000001.
  cur_input_display = joy[0] | (joy[1] << 8) | (joy[2] << 16) | (uint32{joy[3]} << 24);
}

// Commands gather as bits until RecordFrame stores them, so several can share a frame and a
// repeated one counts once.
void VEKUMOV_AddCommand(int cmd) {
  if (!VEKUMOV_Mode(MOVIE_RECORDING | MOVIE_EDITOR)) return;
  switch (cmd) {
    case 1:
      _currCommand |= MOVIE_CMD_RESET;
      break;
    case 2:
      _currCommand |= MOVIE_CMD_POWER;
      break;
    case 24:
      _currCommand |= MOVIE_CMD_DISK_INSERT;
      break;
    case 26:
      _currCommand |= MOVIE_CMD_DISK_SELECT;
      break;
    default:
      break;  // coin and switch commands are not recorded
  }
}

int VEKUMOV_GetFrame() { return currFrameCounter; }
bool VEKUMOV_FromPoweron() { return movieFromPoweron; }

void VEKUI_StopMovie() {
  // While this is set the request is ignored completely: mode, file and name all stay as they are.
  if (suppressMovieStop) return;
  if (VEKUMOV_Mode(MOVIE_PLAYING | MOVIE_FINISHED)) {
    StopPlayback();
  } else if (VEKUMOV_Mode(MOVIE_RECORDING)) {
    StopRecording();
  }
  curMovieFilename[0] = '\0';
  freshMovie = false;
  // State names follow the movie, so the automatic state goes with it.
  AutoSS = false;
}

void VEKUI_SaveMovie(const char* fname, EMOVIE_FLAG flags, const std::u16string& author) {
  assert(fname != nullptr);
  if (!CanStartMovie()) return;
  // Stopping clears curMovieFilename, so it must come before the open below, which sets the new
  // name.
  VEKUI_StopMovie();
  openRecordingMovie(fname);
  currFrameCounter = 0;
  LagCounterReset();
  VEKUMOV_CreateCleanMovie();
  if (!author.empty()) currMovieData.comments.push_back(u"author " + author);
  if (flags & MOVIE_START_FROM_POWERON) {
    movieFromPoweron = true;
    poweron(true);
  } else {
    movieFromPoweron = false;
    // The starting state has to be in the movie before the dump below writes it to the file.
    currMovieData.dumpSavestateTo(&currMovieData.savestate, 9);
  }
  // Drops commands left over from an earlier recording, which would otherwise be carried out on
  // this movie's first frame.
  _currCommand = 0;
  // Writes the movie without records; each recorded frame is then appended after it.
  if (osRecordingMovie != nullptr) currMovieData.dump(osRecordingMovie.get(), false);
  movieMode = MOVIE_RECORDING;
  movie_readonly = false;
  currRerecordCount = 0;
  VEKU_DispMessage("Movie recording started.", 0);
}

bool VEKUI_LoadMovie(const char* fname, bool readOnly, int pauseAt) {
  assert(fname != nullptr);
  if (!CanStartMovie()) return false;
  // These stop the old movie directly, so suppressMovieStop does not hold them back. The mode is
  // inactive from here until playback is set up.
  if (VEKUMOV_Mode(MOVIE_PLAYING | MOVIE_FINISHED)) StopPlayback();
  if (VEKUMOV_Mode(MOVIE_RECORDING)) StopRecording();
  currMovieData = MovieData();
  const std::string name = fname;
  SetMovieFilename(name);

  std::unique_ptr<VEKUFILE, int (*)(VEKUFILE*)> file(
      VEKU_fopen(name.c_str(), nullptr, "rb", nullptr), VEKU_fclose);
  if (file == nullptr) return false;
  // Read+write rewrites the movie under its own name, which is not possible for a member of an
  // archive.
  if (VEKU_fisarchive(file.get()) && !readOnly) {
    VEKU_PrintError("Cannot open a movie in read+write from an archive.");
    return false;
  }
  const bool read = LoadFM2(currMovieData, file->stream, file->size, false);
  file.reset();
  if (!read) {
    currMovieData = MovieData();
    return false;  // nothing to play, so the console is left as it was
  }
  LoadSubtitles(currMovieData);

  freshMovie = true;
  AutoSS = false;
  poweron(true);
  // The starting state is loaded over the fresh power-on. The mode is still inactive, so a movie
  // chunk inside it is not checked against the movie just read.
  if (!currMovieData.savestate.empty()) {
    movieFromPoweron = false;
    if (!currMovieData.loadSavestateFrom(&currMovieData.savestate)) return false;
  } else {
    movieFromPoweron = true;
  }
  VEKUI_SetVidSystem(currMovieData.palFlag ? 1 : 0);
  VEKUD_SetInput(currMovieData.fourscore, currMovieData.microphone,
                 static_cast<ESI>(currMovieData.ports[0]), static_cast<ESI>(currMovieData.ports[1]),
                 static_cast<ESIFC>(currMovieData.ports[2]));

  // Set after the power-on and the state load, so that playback begins at record 0 whatever those
  // did to the counter.
  currFrameCounter = 0;
  pauseframe = pauseAt;
  movie_readonly = readOnly;
  movieMode = MOVIE_PLAYING;
  currRerecordCount = currMovieData.rerecordCount;
  VEKU_DispMessage(readOnly ? "Replay started Read-Only." : "Replay started Read+Write.", 0);
  return true;
}

void VEKUI_MoviePlayFromBeginning() {
  if (VEKUMOV_Mode(MOVIE_INACTIVE | MOVIE_EDITOR)) return;
  // A movie from power-on can be replayed from the records in memory. One that starts from a state
  // goes through VEKUI_LoadMovie, which restores that state.
  if (currMovieData.savestate.empty()) {
    closeRecordingMovie();  // a recording, if any, ends here
    movie_readonly = true;
    movieMode = MOVIE_PLAYING;
    poweron(true);
    currFrameCounter = 0;
    VEKU_DispMessage("Movie is now Read-Only. Playing from beginning.", 0);
    return;
  }
  // Copied first because VEKUI_StopMovie empties the name. Stopping also closes a recording, so
  // the file is complete before it is read back.
  const std::string name = curMovieFilename;
  VEKUI_StopMovie();
  if (VEKUI_LoadMovie(name.c_str(), true, 0)) {
    movieMode = MOVIE_PLAYING;
    movie_readonly = true;
    VEKU_DispMessage("Movie is now Read-Only. Playing from beginning.", 0);
  }
}

void VEKUI_MovieToggleReadOnly() {
  // Chosen before the switch is flipped, so each text names the setting about to take effect.
  std::string message = movie_readonly ? "Movie is now Read+Write" : "Movie is now Read-Only";
  if (VEKUMOV_Mode(MOVIE_INACTIVE)) message += " (no movie)";
  if (VEKUMOV_Mode(MOVIE_FINISHED)) message += " (finished)";
  VEKU_DispMessage("%s", 0, message.c_str());
  movie_readonly = !movie_readonly;
}

// Sets a definite value where the toggle flips it; the wording tells the user whether anything
// changed.
void VEKUI_SetMovieToggleReadOnly(bool which) {
  if (which) {
    if (movie_readonly) {
      VEKU_DispMessage("Movie is Read-Only.", 0);
    } else {
      movie_readonly = true;
      VEKU_DispMessage("Movie is now Read-Only.", 0);
    }
  } else if (movie_readonly) {
    movie_readonly = false;
    VEKU_DispMessage("Movie is now Read+Write.", 0);
  } else {
    VEKU_DispMessage("Movie is Read+Write.", 0);
  }
}

bool VEKUI_GetMovieToggleReadOnly() { return movie_readonly; }

bool VEKUI_CreateMovieFile(const std::string& fn) {
  std::unique_ptr<EMUFILE_FILE> out(VEKUD_UTF8_fstream(fn.c_str(), "wb"));
  // The stream object can exist although the file did not open, so its file pointer is tested as
  // well.
  if (out == nullptr || out->get_fp() == nullptr) return false;
  MovieData copy = currMovieData;
  copy.dump(out.get(), false);
  // Flushed before the result is taken, so that an error in writing buffered data is still seen by
  // fail().
  out->fflush();
  return !out->fail();
}

void VEKUI_MakeBackupMovie(bool dispMessage) {
  // Only an extension of the file's own name is cut, not a dot in a directory name.
  std::string base = curMovieFilename;
  // For "runs/v1.2/demo" the last dot belongs to a directory and the name stays whole;
  // "runs/demo.fm2" becomes "runs/demo", with "runs/demo-000.bak" as the first candidate.
  const size_t dot = base.rfind('.');
  const size_t slash = base.rfind('/');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) base.resize(dot);

  std::string candidate;
  bool overflow = true;
  // Tries -000 to -998 and takes the first name not in use. When none is free, the backup numbered
  // -001 is overwritten.
  for (int n = 0; n < 999; ++n) {
    char suffix[8];
    std::snprintf(suffix, sizeof suffix, "-%03d", n);
    candidate = base + suffix + ".bak";
    if (!CheckFileExists(candidate.c_str())) {
      overflow = false;
      break;
    }
  }
  if (overflow) candidate = base + "-001.bak";
  const bool written = VEKUI_CreateMovieFile(candidate);
  if (!dispMessage) return;
  if (overflow) {
    VEKU_DispMessage("Backup overflow, overwriting %s", 0, candidate.c_str());
  } else if (written) {
    VEKU_DispMessage("%s created", 0, candidate.c_str());
  }
}

int VEKUI_GetMovieLength() { return currMovieData.getNumRecords(); }
int VEKUI_GetMovieRerecordCount() { return currMovieData.rerecordCount; }
std::string VEKUI_GetMovieName() { return curMovieFilename; }
int VEKUI_GetLagCount() { return lagCounter; }
bool VEKUI_GetLagged() { return lagFlag != 0; }
void VEKUI_SetLagFlag(bool value) { lagFlag = value ? 1 : 0; }

void VEKUI_MovieToggleFrameDisplay() { frame_display = frame_display == 0 ? 1 : 0; }
void VEKUI_MovieToggleRerecordDisplay() { rerecord_display ^= 1; }

// Steps through 0, 1, 2, 4 and back to 0; a value outside that cycle also returns to 0.
void VEKUI_ToggleInputDisplay() {
  switch (input_display) {
    case 0:
      input_display = 1;
      break;
    case 1:
      input_display = 2;
      break;
    case 2:
      input_display = 4;
      break;
    default:
      input_display = 0;
      break;
  }
}

// Each line is a frame number, a blank and the text: "120 Hello there" gives frame 120 and "Hello
// there". Lines without a blank are skipped. The two lists are filled together, so an index means
// the same subtitle in both.
void LoadSubtitles(MovieData& movie) {
  subtitleFrames.clear();
  subtitleMessages.clear();
  for (const std::string& line : movie.subtitles) {
    const size_t blank = line.find(' ');
    if (blank == std::string::npos) continue;
    subtitleFrames.push_back(std::atoi(line.substr(0, blank).c_str()));
    subtitleMessages.push_back(line.substr(blank + 1));
  }
}

void ProcessSubtitles() {
  if (VEKUMOV_Mode(MOVIE_INACTIVE)) return;
  // The lines need not be in frame order, so the whole list is scanned. If several name the same
  // frame, the last one stays, since each call overwrites the single message.
  for (size_t i = 0; i < subtitleFrames.size(); ++i) {
    if (subtitleFrames[i] == currFrameCounter) {
      VEKU_DisplaySubtitles("%s", subtitleMessages[i].c_str());
    }
  }
}

// Replaces the subtitle on display and restarts its time. Text too long for the message buffer is
// cut.
void VEKU_DisplaySubtitles(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(subtitleMessage.text, sizeof subtitleMessage.text, format, ap);
  va_end(ap);
  subtitleMessage.framesLeft = kSubtitleFrames;
  subtitleMessage.forMovie = subtitlesOnAVI;
  subtitleMessage.lineFromBottom = 0;
}

// ---- Save states

void VEKUMOV_PreLoad() { load_successful = false; }

bool VEKUMOV_PostLoad() {
  // With a movie active, success requires that ReadState accepted a movie. A state without a movie
  // chunk therefore fails, because PreLoad cleared the flag and nothing set it.
  return VEKUMOV_Mode(MOVIE_INACTIVE | MOVIE_EDITOR) ? true : load_successful;
}

int CheckTimelines(MovieData& stateMovie, MovieData& currMovie) {
  // Only frames that have been passed and that both movies hold can be compared. With the counter
  // at 200 and movies of 150 and 300 records, frames 0 to 149 are checked.
  const int n = std::min({currFrameCounter, stateMovie.getNumRecords(), currMovie.getNumRecords()});
  for (int i = 0; i < n; ++i) {
    if (!stateMovie.records[i].Compare(currMovie.records[i])) return i;
  }
  return -1;
}

bool VEKUMOV_ReadState(EMUFILE* is, uint32 size) {
  load_successful = false;
  // Taken before parsing moves the stream; the seek below uses it to land after the chunk however
  // much the parser consumed, even when it failed.
  const int end = is->ftell() + static_cast<int>(size);
  // Falling back to read-only has to happen before ApplyStateMovie, whose read+write path would
  // replace the movie and rewrite its file.
  if (!movie_readonly) {
    if (currMovieData.length >= 0) {
      VEKU_printf(
          "This movie is a project file of an outside movie editor and can be changed only "
          "there. Movie is now Read-Only.\n");
      movie_readonly = true;
    }
    if (VEKU_isFileInArchive(curMovieFilename)) {
      VEKU_PrintError(
          "Cannot loadstate in Read+Write with movie from archive. Movie is now "
          "Read-Only.");
      movie_readonly = true;
    }
  }
  MovieData stateMovie;
  const bool read = LoadFM2(stateMovie, is, static_cast<int>(size), false);
  is->fseek(end, SEEK_SET);
  if (!read) return false;
  // Without an active movie the chunk must still parse, but its contents are dropped with
  // stateMovie.
  if (!VEKUMOV_Mode(MOVIE_INACTIVE | MOVIE_EDITOR)) {
    // A frame counter from the state that no movie can reach.
    if (currFrameCounter < 0) return false;
    if (!ApplyStateMovie(stateMovie)) return false;
  }
  load_successful = true;
  return true;
}

int VEKUMOV_WriteState(EMUFILE* os) {
  if (!VEKUMOV_Mode(MOVIE_RECORDING | MOVIE_PLAYING | MOVIE_FINISHED)) return 0;
  return currMovieData.dump(os, true);
}

// ---- On-screen counters, drawn by a front end once per frame

namespace {

// Palette slots of the counters' text.
constexpr uint8 kFrameCounterColour = 160;
constexpr uint8 kFinishedColour = 151;
constexpr uint8 kRerecordColour = 168;
constexpr uint8 kLaggedColour = 150;
constexpr uint8 kLagCounterColour = 170;

void DrawCounter(uint8* XBuf, int lines_from_bottom, const std::string& text, uint8 colour) {
  std::string line = text;  // the drawer takes a writable text
  DrawTextTrans(XBuf + VEKU_TextScanlineOffsetFromBottom(lines_from_bottom), 256,
                reinterpret_cast<uint8*>(line.data()), colour);
}

}  // namespace

// The counters have separate offsets from the bottom of the picture, 30 for frames, 40 for lag and
// 50 for re-records, so they can be shown together.
void VEKU_DrawMovies(uint8* XBuf) {
  if (frame_display) {
    // The counter has already advanced when drawing follows the input update, so the first frame
    // of a 300-record movie shows as 1/300.
    const int frame = VEKUMOV_GetFrame();
    const int records = currMovieData.getNumRecords();
    std::string text;
    if (VEKUMOV_Mode(MOVIE_PLAYING)) {
      text = std::to_string(frame) + "/" + std::to_string(records);
    } else if (VEKUMOV_Mode(MOVIE_RECORDING | MOVIE_EDITOR)) {
      text = std::to_string(frame);
    } else if (VEKUMOV_Mode(MOVIE_FINISHED)) {
      text = std::to_string(frame) + "/" + std::to_string(records) + " (finished)";
    } else {
      text = std::to_string(frame) + " (no movie)";
    }
    DrawCounter(XBuf, 30, text,
                VEKUMOV_Mode(MOVIE_FINISHED) ? kFinishedColour : kFrameCounterColour);
  }
  if (rerecord_display && !VEKUMOV_Mode(MOVIE_INACTIVE)) {
    DrawCounter(XBuf, 50, std::to_string(currMovieData.rerecordCount), kRerecordColour);
  }
}

void VEKU_DrawLagCounter(uint8* XBuf) {
  if (!lagCounterDisplay) return;
  // The colour reflects justLagged, while the number is the running total.
  DrawCounter(XBuf, 40, std::to_string(lagCounter), justLagged ? kLaggedColour : kLagCounterColour);
}
