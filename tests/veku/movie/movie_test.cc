// The movie system on the demo cartridge: recording, playback, re-recording from save states,
// commands, backups and the hooks that run without a movie.
#include "veku/movie/movie.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "emulator/emulator.h"
#include "emulator/simplefm2.h"
#include "support/scratch_dir.h"
#include "support/test_driver.h"
#include "veku/console/veku.h"
#include "veku/cpu/memory.h"
#include "veku/ppu/video.h"
#include "veku/state/state.h"
#include "veku/state/state_file.h"
#include "veku/utils/emufile.h"

namespace {

using Bytes = std::vector<uint8>;

class DemoEnvironment : public testing::Environment {
 public:
  void SetUp() override { ASSERT_TRUE(Emulator::Initialize(ZESTREL_DEMO_NES)); }
};
const auto* const kEnvironment = testing::AddGlobalTestEnvironment(new DemoEnvironment);

Bytes Ram() {
  Bytes ram;
  Emulator::GetMemory(&ram);
  return ram;
}

// The scripted play-through's inputs: they leave the title screen and play.
const std::vector<uint8>& Script() {
  static const std::vector<uint8> inputs = SimpleFM2::ReadInputs(ZESTREL_DEMO_MOVIE);
  return inputs;
}

Bytes SaveState() {
  Bytes state;
  EMUFILE_MEMORY out(&state);
  VEKUSS_SaveMS(&out, 0);
  state.resize(out.size());
  return state;
}

bool LoadState(Bytes state) {
  EMUFILE_MEMORY in(&state);
  return VEKUSS_LoadFP(&in, SSLOADPARAM_NOBACKUP);
}

class MovieTest : public testing::Test {
 protected:
  void SetUp() override {
    test_driver::Reset();
    fullSaveStateLoads = false;
    backupSavestates = true;
  }
  void TearDown() override {
    VEKUI_StopMovie();
    movie_readonly = true;
    VEKUI_SetEmulationPaused(0);
  }

  // Plays frames [from, to) of the script, keeping each frame's RAM.
  static std::vector<Bytes> Play(size_t from, size_t to) {
    std::vector<Bytes> rams;
    for (size_t frame = from; frame < to; ++frame) {
      Emulator::Step(Script()[frame]);
      rams.push_back(Ram());
    }
    return rams;
  }

  // Replays the movie file read-only and checks its RAM against the recording's, frame by frame.
  static void ExpectReplay(const std::string& file, const std::vector<Bytes>& expected) {
    ASSERT_TRUE(VEKUI_LoadMovie(file.c_str(), true, 0));
    ASSERT_EQ(VEKUI_GetMovieLength(), static_cast<int>(expected.size()));
    for (size_t frame = 0; frame < expected.size(); ++frame) {
      Emulator::Step(0);  // ignored: the movie's input is played
      ASSERT_EQ(Ram(), expected[frame]) << "frame " << frame;
    }
    EXPECT_EQ(VEKUMOV_Mode(), MOVIE_PLAYING);
  }

  // A state chunk carrying the given movie, read at the given frame: the result and the errors.
  static std::pair<bool, std::string> ReadStateMovie(MovieData movie, int frame) {
    Bytes bytes;
    EMUFILE_MEMORY out(&bytes);
    const int size = movie.dump(&out, true);
    out.fwrite("tail", 4);
    EMUFILE_MEMORY in(&bytes);
    currFrameCounter = frame;
    testing::internal::CaptureStderr();
    const bool ok = VEKUMOV_ReadState(&in, static_cast<uint32>(size));
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(in.ftell(), size);  // the reader ends at the chunk's end whatever it decided
    return {ok, errors};
  }

  test_support::ScratchDir dir_;
};

TEST_F(MovieTest, ARecordingWithAResetReplaysToTheSameRam) {
  const std::string file = dir_.Path("take.fm2");
  VEKUI_SaveMovie(file.c_str(), MOVIE_START_FROM_POWERON, u"tester");
  ASSERT_EQ(VEKUMOV_Mode(), MOVIE_RECORDING);
  EXPECT_FALSE(movie_readonly);
  std::vector<Bytes> rams = Play(0, 400);
  ResetNES();  // carried out now, and by the movie at the start of the next frame
  for (Bytes& ram : Play(400, 700)) rams.push_back(std::move(ram));
  VEKUI_StopMovie();
  EXPECT_EQ(VEKUMOV_Mode(), MOVIE_INACTIVE);
  EXPECT_STREQ(curMovieFilename, "");

  const std::string text = test_support::ScratchDir::Slurp(file);
  EXPECT_EQ(text.rfind("version 3\n", 0), 0u);
  EXPECT_NE(text.find("comment author tester\n"), std::string::npos);
  EXPECT_NE(text.find("\n|1|"), std::string::npos);  // the frame with the reset

  ExpectReplay(file, rams);
  EXPECT_EQ(currMovieData.records[400].commandBits, MOVIE_CMD_RESET);

  // Past the last record the movie has finished and that frame already takes live input.
  Emulator::Step(0x08);
  EXPECT_EQ(VEKUMOV_Mode(), MOVIE_FINISHED);
  EXPECT_STREQ(guiMessage.text, "Movie finished playing.");
  EXPECT_EQ(cur_input_display & 0xFF, 0x08u);
}

TEST_F(MovieTest, ReRecordingFromAStateReplaysToTheSameRam) {
  const std::string file = dir_.Path("branch.fm2");
  VEKUI_SaveMovie(file.c_str(), MOVIE_START_FROM_POWERON, u"");
  std::vector<Bytes> rams = Play(0, 300);
  const Bytes state = SaveState();
  Play(300, 400);  // the branch that is thrown away
  ASSERT_TRUE(LoadState(state));
  EXPECT_EQ(VEKUMOV_Mode(), MOVIE_RECORDING);
  EXPECT_EQ(VEKUMOV_GetFrame(), 300);
  EXPECT_EQ(VEKUI_GetMovieLength(), 300);
  EXPECT_EQ(VEKUI_GetMovieRerecordCount(), 1);
  // The new branch presses other buttons than the script.
  for (int frame = 300; frame < 450; ++frame) {
    Emulator::Step(frame % 3 == 0 ? 0x01 : 0x80);
    rams.push_back(Ram());
  }
  VEKUI_StopMovie();
  EXPECT_NE(test_support::ScratchDir::Slurp(file).find("rerecordCount 1\n"), std::string::npos);
  ExpectReplay(file, rams);
}

TEST_F(MovieTest, AStatesMovieIsCheckedAgainstTheCurrentOne) {
  const std::string file = dir_.Path("check.fm2");
  VEKUI_SaveMovie(file.c_str(), MOVIE_START_FROM_POWERON, u"");
  Play(0, 20);
  VEKUI_StopMovie();
  ASSERT_TRUE(VEKUI_LoadMovie(file.c_str(), true, 0));
  const MovieData original = currMovieData;

  const auto read = ReadStateMovie;

  MovieData branched = original;
  branched.records[7].pads[0] ^= 0x10;
  auto [ok, errors] = read(branched, 10);
  EXPECT_FALSE(ok);
  EXPECT_NE(errors.find("Frame 7 branches"), std::string::npos) << errors;
  EXPECT_EQ(VEKUMOV_Mode(), MOVIE_PLAYING);  // with backups on the movie goes on
  EXPECT_TRUE(read(branched, 5).first);

  MovieData other = original;
  other.guid.data[3] ^= 1;
  std::tie(ok, errors) = read(other, 5);
  EXPECT_FALSE(ok);
  EXPECT_NE(errors.find("Mismatch between savestate's movie"), std::string::npos) << errors;
  EXPECT_FALSE(read(original, 21).first);    // after the movie's end
  EXPECT_FALSE(read(original, -3).first);    // no frame a movie reaches
  EXPECT_FALSE(read(MovieData(), 5).first);  // not the same movie

  // Read+write: the state's movie is cut at its frame and recording goes on from there.
  for (const bool full : {false, true}) {
    ASSERT_TRUE(VEKUI_LoadMovie(file.c_str(), false, 0));
    fullSaveStateLoads = full;
    const int rerecords = VEKUI_GetMovieRerecordCount();
    EXPECT_TRUE(read(original, 10).first);
    EXPECT_EQ(VEKUMOV_Mode(), MOVIE_RECORDING);
    EXPECT_EQ(VEKUI_GetMovieLength(), full ? 20 : 10);
    EXPECT_EQ(VEKUI_GetMovieRerecordCount(), rerecords + 1);
    VEKUI_StopMovie();
  }
  // Without backups a refused state stops the movie.
  ASSERT_TRUE(VEKUI_LoadMovie(file.c_str(), true, 0));
  backupSavestates = false;
  std::tie(ok, errors) = read(branched, 10);
  EXPECT_FALSE(ok);
  EXPECT_NE(errors.find("movie playback stopped"), std::string::npos);
  EXPECT_EQ(VEKUMOV_Mode(), MOVIE_INACTIVE);
}

TEST_F(MovieTest, AFinishedMovieTakesStatesFromWithinIt) {
  const std::string file = dir_.Path("finished.fm2");
  VEKUI_SaveMovie(file.c_str(), MOVIE_START_FROM_POWERON, u"");
  Play(0, 20);
  VEKUI_StopMovie();
  const auto finish = [&file] {
    ASSERT_TRUE(VEKUI_LoadMovie(file.c_str(), true, 0));
    for (int frame = 0; frame < 25; ++frame) Emulator::Step(0);
    ASSERT_EQ(VEKUMOV_Mode(), MOVIE_FINISHED);
  };
  finish();
  const MovieData movie = currMovieData;

  // Past the end, a state of the whole movie keeps it finished; a shorter one is refused.
  EXPECT_TRUE(ReadStateMovie(movie, 25).first);
  EXPECT_EQ(VEKUMOV_Mode(), MOVIE_FINISHED);
  MovieData shorter = movie;
  shorter.truncateAt(15);
  const auto [ok, errors] = ReadStateMovie(shorter, 25);
  EXPECT_FALSE(ok);
  EXPECT_NE(errors.find("Savestate is from a frame (25) after the final frame in the movie (19)."),
            std::string::npos)
      << errors;
  // Within the movie, read-only playback takes up again.
  EXPECT_TRUE(ReadStateMovie(movie, 10).first);
  EXPECT_EQ(VEKUMOV_Mode(), MOVIE_PLAYING);

  // Read+write, a state past its own movie's end takes that movie over and leaves it finished.
  finish();
  movie_readonly = false;
  EXPECT_TRUE(ReadStateMovie(shorter, 18).first);
  EXPECT_EQ(VEKUMOV_Mode(), MOVIE_FINISHED);
  EXPECT_EQ(VEKUI_GetMovieLength(), 15);
  MovieData written;
  EMUFILE_FILE in(file, "rb");
  ASSERT_TRUE(LoadFM2(written, &in, in.size(), false));
  EXPECT_EQ(written.getNumRecords(), 15);
}

TEST_F(MovieTest, AMovieFromSimpleFm2PlaysAsTheEmulatorStepsIt) {
  const std::vector<uint8> inputs(Script().begin(), Script().begin() + 500);
  const std::string file = dir_.Path("simple.fm2");
  ASSERT_TRUE(SimpleFM2::WriteInputs(file, "demo.nes", "base64:AAAAAAAAAAAAAAAAAAAAAA==", inputs));
  PowerNES();
  std::vector<Bytes> expected;
  for (uint8 input : inputs) {
    Emulator::Step(input);
    expected.push_back(Ram());
  }
  ExpectReplay(file, expected);
}

TEST_F(MovieTest, CommandsOfAFrameAddUp) {
  VEKUI_SaveMovie(dir_.Path("commands.fm2").c_str(), MOVIE_START_FROM_POWERON, u"");
  const struct {
    std::vector<int> codes;
    uint8 bits;
  } cases[] = {{{1, 26}, 9}, {{19}, 0}, {{2, 24}, 6}, {{}, 0}};
  for (const auto& c : cases) {
    for (int code : c.codes) VEKUMOV_AddCommand(code);
    Emulator::Step(0);
    EXPECT_EQ(currMovieData.records.back().commandBits, c.bits);
  }
}

TEST_F(MovieTest, PlaybackPausesOnceAtTheAskedFrame) {
  const std::string file = dir_.Path("pause.fm2");
  VEKUI_SaveMovie(file.c_str(), MOVIE_START_FROM_POWERON, u"");
  Play(0, 10);
  VEKUI_StopMovie();
  ASSERT_TRUE(VEKUI_LoadMovie(file.c_str(), true, 5));
  for (int frame = 0; frame < 4; ++frame) Emulator::Step(0);
  EXPECT_EQ(VEKUI_EmulationPaused(), 0);
  currFrameCounter = 4;
  VEKUMOV_AddInputState();
  EXPECT_EQ(VEKUI_EmulationPaused(), 1);
  EXPECT_STREQ(guiMessage.text, "Paused at specified movie frame");
  VEKUI_SetEmulationPaused(0);
  currFrameCounter = 4;
  VEKUMOV_AddInputState();
  EXPECT_EQ(VEKUI_EmulationPaused(), 0);
}

TEST_F(MovieTest, PlayingFromTheBeginningStartsOverReadOnly) {
  // One movie from power-on and one from a state of frame 100; both replay from their start.
  const std::string from_power = dir_.Path("power.fm2");
  VEKUI_SaveMovie(from_power.c_str(), MOVIE_START_FROM_POWERON, u"");
  const std::vector<Bytes> power_rams = Play(0, 60);
  VEKUI_StopMovie();
  Play(60, 100);
  const std::string from_state = dir_.Path("state.fm2");
  VEKUI_SaveMovie(from_state.c_str(), MOVIE_FLAG_NONE, u"");
  const std::vector<Bytes> state_rams = Play(100, 160);
  VEKUI_StopMovie();

  for (const auto& [file, rams] : {std::pair(from_power, power_rams), {from_state, state_rams}}) {
    SCOPED_TRACE(file);
    ASSERT_TRUE(VEKUI_LoadMovie(file.c_str(), false, 0));
    for (int frame = 0; frame < 30; ++frame) Emulator::Step(0);
    VEKUI_MoviePlayFromBeginning();
    EXPECT_EQ(VEKUMOV_Mode(), MOVIE_PLAYING);
    EXPECT_TRUE(movie_readonly);
    EXPECT_EQ(VEKUMOV_GetFrame(), 0);
    EXPECT_STREQ(guiMessage.text, "Movie is now Read-Only. Playing from beginning.");
    for (size_t frame = 0; frame < rams.size(); ++frame) {
      Emulator::Step(0);
      ASSERT_EQ(Ram(), rams[frame]) << "frame " << frame;
    }
    VEKUI_StopMovie();
  }
  // Without a movie there is nothing to start over.
  std::strcpy(guiMessage.text, "");
  VEKUI_MoviePlayFromBeginning();
  EXPECT_EQ(VEKUMOV_Mode(), MOVIE_INACTIVE);
  EXPECT_STREQ(guiMessage.text, "");
}

TEST_F(MovieTest, ARecordingWhoseFileCannotBeOpenedStillRecords) {
  const std::string file = dir_.Path("missing-dir/take.fm2");
  testing::internal::CaptureStderr();
  VEKUI_SaveMovie(file.c_str(), MOVIE_START_FROM_POWERON, u"");
  Play(0, 5);
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_NE(errors.find("Error opening movie output file: " + file), std::string::npos) << errors;
  EXPECT_EQ(VEKUMOV_Mode(), MOVIE_RECORDING);
  EXPECT_EQ(VEKUI_GetMovieLength(), 5);
  VEKUI_StopMovie();
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(MovieTest, MoviesThatCannotBePlayed) {
  // Nothing plays, and the console is not powered on, for a file that is missing or no movie.
  Play(0, 30);
  const Bytes before = Ram();
  EXPECT_FALSE(VEKUI_LoadMovie(dir_.Path("missing.fm2").c_str(), true, 0));
  EXPECT_FALSE(VEKUI_LoadMovie(dir_.Make("junk.fm2", "not a movie\n").c_str(), true, 0));
  EXPECT_EQ(Ram(), before);
  EXPECT_EQ(VEKUMOV_Mode(), MOVIE_INACTIVE);

  // A movie whose state cannot be loaded is left stopped after the power-on.
  EXPECT_FALSE(VEKUI_LoadMovie(
      dir_.Make("badstate.fm2", "version 3\nport0 1\nport1 1\nsavestate base64:AAAAAA==\n").c_str(),
      true, 0));
  EXPECT_EQ(VEKUMOV_Mode(), MOVIE_INACTIVE);
}

TEST_F(MovieTest, AMovieFromAStateStartsThere) {
  Play(0, 200);
  const std::string file = dir_.Path("fromstate.fm2");
  VEKUI_SaveMovie(file.c_str(), MOVIE_FLAG_NONE, u"");
  EXPECT_FALSE(VEKUMOV_FromPoweron());
  EXPECT_FALSE(currMovieData.savestate.empty());
  std::vector<Bytes> rams = Play(200, 300);
  VEKUI_StopMovie();
  PowerNES();
  ExpectReplay(file, rams);
}

TEST_F(MovieTest, StatesCarryTheMovieOnlyWhileOneIsActive) {
  const auto hasMovieChunk = [](const Bytes& fileState) {
    return fileState.size() > 8 &&
           std::string(fileState.begin(), fileState.end()).find("version 3") != std::string::npos;
  };
  EXPECT_FALSE(hasMovieChunk(SaveState()));
  VEKUMOV_PreLoad();
  EXPECT_TRUE(VEKUMOV_PostLoad());
  VEKUI_SaveMovie(dir_.Path("chunks.fm2").c_str(), MOVIE_START_FROM_POWERON, u"");
  Play(0, 5);
  EXPECT_TRUE(hasMovieChunk(SaveState()));
  VEKUMOV_PreLoad();
  EXPECT_FALSE(VEKUMOV_PostLoad());  // a state without the movie is refused while one records
  Bytes raw;
  ASSERT_TRUE(VEKUSS_SaveRAW(&raw));
  EXPECT_FALSE(VEKUSS_LoadRAW(&raw));
}

TEST_F(MovieTest, WithoutAMovie) {
  const int frame = VEKUMOV_GetFrame();
  VEKUMOV_AddCommand(1);
  Emulator::Step(0x81);
  EXPECT_EQ(VEKUMOV_GetFrame(), frame + 1);
  EXPECT_EQ(cur_input_display, 0x81u);
  std::strcpy(guiMessage.text, "");
  std::strcpy(curMovieFilename, "x.fm2");
  freshMovie = true;
  VEKUI_StopMovie();
  EXPECT_STREQ(guiMessage.text, "");
  EXPECT_STREQ(curMovieFilename, "");
  EXPECT_FALSE(freshMovie);

  VEKUI_MovieToggleReadOnly();
  EXPECT_STREQ(guiMessage.text, "Movie is now Read+Write (no movie)");
  EXPECT_FALSE(movie_readonly);
  std::vector<int> seen;
  for (int i = 0; i < 4; ++i) {
    VEKUI_ToggleInputDisplay();
    seen.push_back(input_display);
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 4, 0}));
}

TEST_F(MovieTest, TheReadOnlySwitchSaysWhatItDid) {
  const struct {
    bool before;
    bool which;
    const char* message;
  } cases[] = {
      {true, true, "Movie is Read-Only."},
      {false, true, "Movie is now Read-Only."},
      {true, false, "Movie is now Read+Write."},
      {false, false, "Movie is Read+Write."},
  };
  for (const auto& c : cases) {
    movie_readonly = c.before;
    VEKUI_SetMovieToggleReadOnly(c.which);
    EXPECT_STREQ(guiMessage.text, c.message);
    EXPECT_EQ(VEKUI_GetMovieToggleReadOnly(), c.which);
  }

  // The toggle names a finished movie.
  const std::string file = dir_.Path("short.fm2");
  VEKUI_SaveMovie(file.c_str(), MOVIE_START_FROM_POWERON, u"");
  Play(0, 3);
  VEKUI_StopMovie();
  ASSERT_TRUE(VEKUI_LoadMovie(file.c_str(), true, 0));
  for (int frame = 0; frame < 4; ++frame) Emulator::Step(0);
  ASSERT_EQ(VEKUMOV_Mode(), MOVIE_FINISHED);
  VEKUI_MovieToggleReadOnly();
  EXPECT_STREQ(guiMessage.text, "Movie is now Read+Write (finished)");
  VEKUI_MovieToggleReadOnly();
  EXPECT_STREQ(guiMessage.text, "Movie is now Read-Only (finished)");
}

TEST_F(MovieTest, BackupsTakeTheNextFreeNumber) {
  const std::string dotted = dir_.Path("a.dir");
  std::filesystem::create_directory(dotted);
  const std::string base = dotted + "/take";
  for (int n = 0; n < 10; ++n) dir_.Make("a.dir/take-00" + std::to_string(n) + ".bak", "");
  std::snprintf(curMovieFilename, sizeof curMovieFilename, "%s.fm2", base.c_str());
  VEKUI_MakeBackupMovie(true);
  EXPECT_EQ(std::string(guiMessage.text), base + "-010.bak created");
  EXPECT_TRUE(std::filesystem::exists(base + "-010.bak"));
  EXPECT_EQ(test_support::ScratchDir::Slurp(base + "-010.bak").rfind("version 3\n", 0), 0u);

  // A name without an extension keeps its directory's dot; an unwritable backup claims nothing.
  std::snprintf(curMovieFilename, sizeof curMovieFilename, "%s/nowhere/movie", dotted.c_str());
  std::strcpy(guiMessage.text, "");
  VEKUI_MakeBackupMovie(true);
  EXPECT_STREQ(guiMessage.text, "");
  std::snprintf(curMovieFilename, sizeof curMovieFilename, "%s/plain", dotted.c_str());
  VEKUI_MakeBackupMovie(false);
  EXPECT_TRUE(std::filesystem::exists(dotted + "/plain-000.bak"));
  curMovieFilename[0] = '\0';
}

TEST(MovieSubtitles, ShownAtTheirFrame) {
  MovieData movie;
  movie.subtitles = {"3 hello world", "nospace", "5 100%s"};
  LoadSubtitles(movie);
  EXPECT_EQ(subtitleFrames, (std::vector<int>{3, 5}));
  EXPECT_EQ(subtitleMessages, (std::vector<std::string>{"hello world", "100%s"}));
}

}  // namespace
