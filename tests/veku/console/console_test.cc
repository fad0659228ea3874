/*
 * Runs the emulator core from load to close with tiny hand-assembled NROM programs and checks what
 * frames do to memory, output buffers, counters and files. NromImage wraps a code sequence in a
 * cartridge image, Load writes it to the test's directory, loads it and attaches two gamepads, and
 * Frames runs it. Results are read from the core's globals, such as RAM, timestampbase and
 * GameInfo, so the tests share one console that is initialized once per process. Settings that
 * would outlive a game, such as the sound rate or autosave, are put back by the tests that change
 * them.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/ines_image.h"
#include "support/scratch_dir.h"
#include "veku/apu/sound.h"
#include "veku/cart/cart.h"
#include "veku/console/veku.h"
#include "veku/cpu/memory.h"
#include "veku/cpu/x6502.h"
#include "veku/input/input.h"
#include "veku/loaders/file.h"
#include "veku/loaders/ines.h"
#include "veku/ppu/ppu.h"
#include "veku/ppu/video.h"
#include "veku/state/state.h"
#include "veku/utils/side_files.h"

namespace {

using Bytes = std::vector<uint8>;

// A one-bank NROM image whose program at $C000 is the given code, followed by a jump back to
// its start; every vector points at the program. Flag 0x02 gives it battery-backed work RAM.
Bytes NromImage(const Bytes& loop, uint8 flags6 = 0) {
  Bytes prg(16384, 0xEA);
  std::copy(loop.begin(), loop.end(), prg.begin());
  const Bytes jump = {0x4C, 0x00, 0xC0};  // JMP $C000
  // The jump sits right after the code: at $C003 for the three bytes of kPolls, and at $C000 for
  // the empty kIdles, where it jumps to itself. The 0xEA filler behind it is never reached.
  std::copy(jump.begin(), jump.end(), prg.begin() + loop.size());
  // The single 16 KiB bank also shows at $C000, so offset 0x3FFA is $FFFA. The three steps fill
  // the NMI, reset and IRQ vectors, low byte first, each with $C000.
  for (size_t v = 0x3FFA; v < 0x4000; v += 2) {
    prg[v] = 0x00;
    prg[v + 1] = 0xC0;
  }
  prg.resize(prg.size() + 8192, 0);  // and 8 KiB of patterns, all zero
  return test_support::InesFile(1, 1, flags6, 0, prg);
}

// Reading the controller port is what keeps a frame from being counted as lag.
const Bytes kPolls = {0xAD, 0x16, 0x40};  // LDA $4016
// With no code of its own the program is just the jump to itself, so it touches neither RAM nor
// the controller ports.
const Bytes kIdles = {};
// Adds pad 1's A to $00, keeps a byte of open bus in $01 and one of RAM noise in $02.
const Bytes kCounts = {
    0xAD, 0x16, 0x40,  // LDA $4016
    0x29, 0x01,        // AND #1
    0x18,              // CLC
    0x65, 0x00,        // ADC $00
    0x85, 0x00,        // STA $00
    0xAD, 0x00, 0x50,  // LDA $5000: nothing there, so the last byte on the bus
    0x85, 0x01,        // STA $01
    0xE6, 0x02,        // INC $02
};

class ConsoleTest : public testing::Test {
 protected:
  // Once for the process: the death tests' suite shares this fixture.
  static void SetUpTestSuite() {
    // A function-local static is initialized on the first call only, so the second suite tests the
    // stored result instead of initializing the core again.
    static const bool initialized = VEKUI_Initialize();
    ASSERT_TRUE(initialized);
  }

  void SetUp() override {
    // The process id and the test name keep directories apart when several test processes run at
    // once.
    dir_ = std::filesystem::path(testing::TempDir()) /
           ("console_" + std::to_string(getpid()) + "_" +
            testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    VEKUI_SetBaseDirectory(dir_.string());
  }

  void TearDown() override {
    // The game is closed while its directory still exists, because closing can write a battery
    // file there.
    VEKUI_CloseGame();
    VEKUI_SetBaseDirectory("");
    std::filesystem::remove_all(dir_);
  }

  std::string Write(const char* name, const Bytes& data) const {
    std::string path = (dir_ / name).string();
    test_support::ScratchDir::WriteBytes(path, data);
    return path;
  }

  // Each call overwrites the same game.nes and replaces the game in place. Input is attached even
  // when loading fails, so the caller has to check the returned pointer. Both ports read the
  // fixture's pads_, where bit 0 is pad 1's A.
  VEKUGI* Load(const Bytes& loop) {
    VEKUGI* game = VEKUI_LoadGame(Write("game.nes", NromImage(loop)).c_str(), 1);
    VEKUI_SetInput(0, SI_GAMEPAD, &pads_, 0);
    VEKUI_SetInput(1, SI_GAMEPAD, &pads_, 0);
    return game;
  }

  // The default skip of 2 asks for neither picture nor sound, for tests that only look at machine
  // state.
  static void Frames(int n, int skip = 2) {
    uint8* frame = nullptr;
    int32* sound = nullptr;
    int32 count = 0;
    for (int i = 0; i < n; ++i) VEKUI_Emulate(&frame, &sound, &count, skip);
  }

  std::filesystem::path dir_;
  uint32 pads_ = 0;
};

TEST_F(ConsoleTest, PowerOnFillsRamWithItsPattern) {
  ASSERT_NE(Load(kIdles), nullptr);
  for (uint32 i = 0; i < 2048; ++i) {
    ASSERT_EQ(RAM[i], (i & 4) ? 0xFF : 0x00) << i;
  }
  // A length of 13 ends inside a group of four: index 12 has bit 2 set, so the last byte is 0xFF.
  // The 0x55 prefill would show up in a byte the fill missed.
  Bytes block(13, 0x55);
  VEKU_MemoryRand(block.data(), 13);
  EXPECT_EQ(block, (Bytes{0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0xFF}));
}

TEST_F(ConsoleTest, FrameOutputsFollowTheSkipValue) {
  ASSERT_NE(Load(kPolls), nullptr);
  VEKUI_Sound(44100);
  struct Case {
    int skip;
    bool picture, sound;
  };
  for (const Case& c : {Case{0, true, true}, Case{1, false, true}, Case{2, false, false}}) {
    // Junk non-null pointers and a count of -1 make sure that a null or zero seen afterwards was
    // written by the call.
    uint8* frame = reinterpret_cast<uint8*>(1);
    int32* sound = reinterpret_cast<int32*>(1);
    int32 count = -1;
    VEKUI_Emulate(&frame, &sound, &count, c.skip);
    EXPECT_EQ(frame, c.picture ? XBuf : nullptr) << c.skip;
    EXPECT_EQ(sound, c.sound ? WaveFinal : nullptr) << c.skip;
    if (c.sound) {
      // 44100 / 60 is 735 samples, so 700 leaves some room below a full frame.
      EXPECT_GT(count, 700) << c.skip;  // a sixtieth of a second at 44.1 kHz
    } else {
      EXPECT_EQ(count, 0) << c.skip;
    }
    VEKUI_Emulate(nullptr, &sound, &count, c.skip);  // no picture asked for
  }
  VEKUI_Sound(0);
}

TEST_F(ConsoleTest, FramesAddTheirCyclesToTheBase) {
  ASSERT_NE(Load(kIdles), nullptr);
  uint64 before = timestampbase;
  for (int i = 0; i < 5; ++i) {
    Frames(1);
    // The running counter goes into the base by the end of a frame and restarts at zero, so
    // differences of timestampbase alone measure whole frames.
    EXPECT_EQ(timestamp, 0);
    // 262 lines of 341 dots, 3 dots a cycle, and the part of an instruction that ran over.
    EXPECT_NEAR(static_cast<double>(timestampbase - before), 29781, 10);
    before = timestampbase;
  }
}

TEST_F(ConsoleTest, FramesWithoutAPollCountAsLag) {
  struct Case {
    const char* name;
    const Bytes& loop;
    int32 lagged;
  };
  for (const Case& c : {Case{"polls", kPolls, 0}, Case{"idles", kIdles, 6}}) {
    ASSERT_NE(Load(c.loop), nullptr) << c.name;
    EXPECT_EQ(lagCounter, 0) << c.name;
    Frames(6);
    EXPECT_EQ(lagCounter, c.lagged) << c.name;
    EXPECT_EQ(justLagged, c.lagged != 0) << c.name;
  }
}

TEST_F(ConsoleTest, WithoutAGameAFrameDoesNothing) {
  VEKUI_CloseGame();
  const uint64 base = timestampbase;
  // Non-null pointers and a nonzero count show that the call clears its outputs even with no game
  // to run.
  uint8* frame = XBuf;
  int32* sound = WaveFinal;
  int32 count = 5;
  VEKUI_Emulate(&frame, &sound, &count, 0);
  EXPECT_EQ(frame, nullptr);
  EXPECT_EQ(sound, nullptr);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(timestampbase, base);
}

TEST_F(ConsoleTest, AFileThatCannotBeOpenedKeepsTheGame) {
  VEKUGI* game = Load(kPolls);
  ASSERT_NE(game, nullptr);
  testing::internal::CaptureStderr();
  EXPECT_EQ(VEKUI_LoadGame((dir_ / "missing.nes").string().c_str(), 1), nullptr);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Error opening"), std::string::npos);
  EXPECT_EQ(GameInfo, game);
  Frames(1);
}

// Unlike a missing file, this one can be opened, so the previous game is gone by the time the
// contents are rejected.
TEST_F(ConsoleTest, AFileThatIsNoGameLeavesNone) {
  ASSERT_NE(Load(kPolls), nullptr);
  testing::internal::CaptureStderr();
  EXPECT_EQ(VEKUI_LoadGame(Write("notes.txt", Bytes(100, 'x')).c_str(), 1), nullptr);
  EXPECT_NE(
      testing::internal::GetCapturedStderr().find("An error occurred while loading the file."),
      std::string::npos);
  EXPECT_EQ(GameInfo, nullptr);
}

TEST_F(ConsoleTest, EachGameKeepsItsOwnBatteryFile) {
  constexpr uint8 kBattery = 0x02;
  std::filesystem::create_directories(dir_ / "sav");
  // A file that does not exist reads as an empty vector, which is how the check on beta sees that
  // nothing was saved yet.
  auto saved = [&](const char* base) {
    std::ifstream in(dir_ / "sav" / (std::string(base) + ".sav"), std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), {});
  };
  ASSERT_NE(VEKUI_LoadGame(Write("alpha.nes", NromImage(kIdles, kBattery)).c_str(), 1), nullptr);
  BWrite[0x6000](0x6000, 0xA5);
  // Loading beta closes alpha, and that writes alpha.sav. The zero read next shows that alpha's
  // 0xA5 did not carry over into beta's work RAM.
  ASSERT_NE(VEKUI_LoadGame(Write("beta.nes", NromImage(kIdles, kBattery)).c_str(), 1), nullptr);
  EXPECT_EQ(ARead[0x6000](0x6000), 0x00);
  const Bytes alpha = saved("alpha");
  ASSERT_EQ(alpha.size(), 8192u);
  EXPECT_EQ(alpha[0], 0xA5);
  EXPECT_TRUE(saved("beta").empty());  // beta has not been closed yet
}

TEST_F(ConsoleTest, ARestoredStateContinuesExactly) {
  ASSERT_NE(Load(kCounts), nullptr);
  // The input depends on the frame number alone (A is held on frames 0, 3, 6 and 9), so a replay
  // from any point feeds the same buttons as the first run.
  auto input = [](int frame) { return static_cast<uint32>((frame * 7) % 3 == 0); };
  auto step = [&](int frame) {
    pads_ = input(frame);
    Frames(1);
    Bytes state;
    EXPECT_TRUE(VEKUSS_SaveRAW(&state));
    return state;
  };
  constexpr int kSteps = 12;
  std::vector<Bytes> states;  // states[f]: after frame f
  states.reserve(kSteps);
  Bytes start;
  ASSERT_TRUE(VEKUSS_SaveRAW(&start));
  for (int f = 0; f < kSteps; ++f) states.push_back(step(f));
  // -1 stands for the state before frame 0. From 7, for example, the replay covers frames 8 to 11
  // and each must match its recorded state byte for byte.
  for (int from : {-1, 0, 1, 2, 7}) {
    pads_ = 0xFF;
    Frames(3);  // somewhere else entirely
    // Loading takes a non-const pointer, so it gets a copy and the recorded states stay fit for
    // comparison.
    Bytes saved = from < 0 ? start : states[from];
    ASSERT_TRUE(VEKUSS_LoadRAW(&saved)) << from;
    for (int f = from + 1; f < kSteps; ++f) ASSERT_EQ(step(f), states[f]) << from << " to " << f;
  }
}

// These do nothing, so it does not matter whether the core calls them while closing a game.
void Dummy() {}
void DummyVersion(int) {}
int shutdowns = 0;
void CountShutdown() { ++shutdowns; }

// What a board may leave behind.
void Litter() {
  GameHBIRQHook2 = Dummy;
  MapperReset = Dummy;
  MapClose = Dummy;
  MapStateRestore = DummyVersion;
  MapIRQHook = DummyVersion;
  PRGIsRAM[20] = 1;
  MMC5Hack = 1;
}

void ExpectClean() {
  EXPECT_EQ(GameHBIRQHook2, nullptr);
  EXPECT_EQ(MapperReset, nullptr);
  EXPECT_EQ(MapClose, nullptr);
  EXPECT_EQ(MapStateRestore, nullptr);
  EXPECT_EQ(MapIRQHook, nullptr);
  EXPECT_EQ(PRGIsRAM[20], 0);
  EXPECT_EQ(MMC5Hack, 0);
}

TEST_F(ConsoleTest, ClosingAndLoadingClearWhatTheGameLeft) {
  ASSERT_NE(Load(kPolls), nullptr);
  Litter();
  VEKUI_CloseGame();
  EXPECT_EQ(GameInfo, nullptr);
  ExpectClean();

  ASSERT_NE(Load(kPolls), nullptr);
  Litter();
  // The second half closes the game by loading over it. The counter is cleared first, so that
  // exactly one shutdown call is expected from that load.
  shutdowns = 0;
  GameExpSound.shutdown = CountShutdown;
  ASSERT_NE(Load(kIdles), nullptr);
  EXPECT_EQ(shutdowns, 1);
  EXPECT_EQ(GameExpSound.shutdown, nullptr);
  ExpectClean();
}

TEST_F(ConsoleTest, ResetKeepsRamAndPowerRefillsIt) {
  ASSERT_NE(Load(kIdles), nullptr);
  // The power-on pattern puts 0x00 at index 3, so 0x77 can only survive if RAM was left alone.
  RAM[3] = 0x77;
  ResetNES();
  EXPECT_EQ(RAM[3], 0x77);
  PowerNES();
  EXPECT_EQ(RAM[3], 0x00);
}

TEST_F(ConsoleTest, UserInterfaceRules) {
  struct Case {
    int action;
    bool withoutGame, withGame;
  };
  const Case kCases[] = {
      {0, false, false}, {1, false, true},  {8, false, false},  {11, true, true}, {12, true, true},
      {13, false, true}, {14, false, true}, {16, false, false}, {19, true, true},
  };
  // This loop has to run before Load: actions 1, 13 and 14 are refused here and accepted once a
  // game is present, while the others give the same answer both times.
  for (const Case& c : kCases) EXPECT_EQ(VEKU_IsValidUI(c.action), c.withoutGame) << c.action;
  ASSERT_NE(Load(kIdles), nullptr);
  for (const Case& c : kCases) EXPECT_EQ(VEKU_IsValidUI(c.action), c.withGame) << c.action;
}

TEST_F(ConsoleTest, FrameAdvanceRunsOneFrameThenWaitsNineCallsBeforeRepeating) {
  ASSERT_NE(Load(kPolls), nullptr);
  // Which of the next n calls ran a frame.
  auto ran = [](int n) {
    std::string calls;
    for (int i = 0; i < n; ++i) {
      // A paused call adds no cycles to the base, so a changed base marks a call that ran a frame.
      const uint64 before = timestampbase;
      Frames(1);
      calls += timestampbase != before ? '1' : '0';
    }
    return calls;
  };
  VEKUI_FrameAdvance();
  EXPECT_EQ(ran(1), "1");
  EXPECT_TRUE(JustFrameAdvanced);
  EXPECT_EQ(VEKUI_EmulationPaused(), 1);
  // The advance is still held: nine calls wait, then every call runs a frame until
  // VEKUI_FrameAdvanceEnd.
  EXPECT_EQ(ran(12), "000000000111");
  VEKUI_FrameAdvanceEnd();
  EXPECT_EQ(ran(3), "000");  // paused after the last step

  // A paused call shows the back buffer and no sound.
  std::fill(XBackBuf, XBackBuf + 256 * 256, 0x23);
  uint8* frame = nullptr;
  int32* sound = nullptr;
  int32 count = -1;
  VEKUI_Emulate(&frame, &sound, &count, 0);
  EXPECT_EQ(frame, XBuf);
  EXPECT_EQ(XBuf[256 * 100 + 7], 0x23);
  EXPECT_EQ(sound, WaveFinal);
  EXPECT_EQ(count, 0);

  // This also leaves emulation unpaused for the tests that follow.
  VEKUI_ToggleEmulationPause();
  EXPECT_EQ(ran(2), "11");
}

TEST_F(ConsoleTest, AutofireFollowsItsPatternOnFramesThatPoll) {
  ASSERT_NE(Load(kPolls), nullptr);
  auto phases = [](int n) {
    std::string seen;
    for (int i = 0; i < n; ++i) {
      Frames(1);
      seen += static_cast<char>('0' + rapidAlternator);
    }
    return seen;
  };
  Frames(1);                 // a frame that polled, so that the counter moves from here on
  SetAutoFirePattern(2, 1);  // on, on, off
  const std::string pattern = phases(6);
  // The cycle may be entered at any of its three phases, so each rotation of on, on, off is
  // accepted.
  EXPECT_TRUE(pattern == "110110" || pattern == "101101" || pattern == "011011") << pattern;
  SetAutoFireOffset(9);  // out of range: ignored
  SetAutoFireOffset(1);
  const std::string shifted = phases(6);
  // Six frames are two full cycles, so without the offset the pattern would start over. An offset
  // of 1 starts it one step later: 110110 is followed by 101.
  EXPECT_EQ(shifted.substr(0, 3), pattern.substr(1, 3)) << shifted;
  SetAutoFirePattern(12, 12);  // at most 8 on, and a cycle of at most 8
  // Twelve on frames are cut to 8, which fills the whole cycle and leaves no room for an off
  // frame.
  EXPECT_EQ(phases(8), "11111111");
  SetAutoFirePattern(1, 1);
  SetAutoFireOffset(0);
}

TEST_F(ConsoleTest, TheUsersVideoSystemSetsFrameLengthRateAndRenderedLines) {
  ASSERT_NE(Load(kIdles), nullptr);
  ASSERT_EQ(GameInfo->videoSystem, GIV_USER);
  // The first pair is for NTSC, the second for PAL, as the expected lines below show.
  VEKUI_SetRenderedLines(8, 231, 1, 238);
  struct Case {
    int pal;
    int first, last;
    int32 fps;
    double cycles;  // of a frame, with the part of an instruction that ran over
  };
  // The rates are frames per second times 2^24: 838977920 is about 50.007 and 1008307711 about
  // 60.10. A PAL frame is 312 lines of 341 dots at 3.2 dots a cycle, which gives 33247.5.
  for (const Case& c : {Case{1, 1, 238, 838977920, 33247.5}, Case{0, 8, 231, 1008307711, 29781}}) {
    SCOPED_TRACE(c.pal);
    VEKUI_SetVidSystem(c.pal);
    int first = -1, last = -1;
    EXPECT_EQ(VEKUI_GetCurrentVidSystem(&first, &last), c.pal);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(last, c.last);
    EXPECT_EQ(VEKUI_GetCurrentVidSystem(nullptr, nullptr), c.pal);
    EXPECT_EQ(VEKUI_GetDesiredFPS(), c.fps);
    EXPECT_EQ(VEKU_TextScanlineOffset(100), c.first * 256);
    EXPECT_EQ(VEKU_TextScanlineOffsetFromBottom(10), (c.last - 10) * 256);
    Frames(1);  // the frame that was running when the system changed
    const uint64 before = timestampbase;
    Frames(2);
    EXPECT_NEAR(static_cast<double>(timestampbase - before) / 2, c.cycles, 10);
  }
  VEKUI_SetRenderedLines(0, 239, 0, 239);
}

TEST_F(ConsoleTest, AutosaveKeepsARingOfStatesAndStepsBackThroughIt) {
  ASSERT_NE(Load(kCounts), nullptr);
  pads_ = 1;  // pad 1's A adds one to $00 every frame
  std::filesystem::create_directories(
      std::filesystem::path(VEKU_MakeFName(kSideAutoState, 0, nullptr)).parent_path());
  EnableAutosave = true;
  // 256 frames, each followed by the front end's autosave call; RAM[0] after them.
  auto run = [] {
    for (int i = 0; i < AutosaveFrequency; ++i) {
      Frames(1);
      UpdateAutosave();
    }
    return RAM[0];
  };
  const uint8 first = run();  // saved into slot 1: the ring starts after its last slot
  EXPECT_EQ(AutosaveIndex, 1);
  EXPECT_TRUE(AutoSS);
  const uint8 second = run();
  EXPECT_EQ(AutosaveIndex, 2);
  // The two values must differ, or the checks after loading could not tell which state came back.
  EXPECT_NE(first, second);
  for (int slot = 0; slot < AutosaveQty; ++slot) {
    EXPECT_EQ(std::filesystem::exists(VEKU_MakeFName(kSideAutoState, slot, nullptr)),
              slot == 1 || slot == 2)
        << slot;
  }

  // These frames move the machine past the second save, so that the load has something to undo.
  Frames(5);
  VEKUI_Autosave();
  EXPECT_EQ(RAM[0], second);
  EXPECT_EQ(AutosaveIndex, 1);  // the slot before is marked, so the next load takes it
  VEKUI_Autosave();
  EXPECT_EQ(RAM[0], first);
  EXPECT_EQ(AutosaveIndex, 1);  // slot 0 was never saved
  EnableAutosave = false;
}

using ConsoleDeathTest = ConsoleTest;

TEST_F(ConsoleDeathTest, TheAlternativePictureUnitIsAnnouncedAndStopsTheFirstFrame) {
  ASSERT_NE(Load(kIdles), nullptr);
  testing::internal::CaptureStdout();
  VEKU_TogglePPU();
  EXPECT_NE(testing::internal::GetCapturedStdout().find("New PPU loaded"), std::string::npos);
  // The frame aborts in a child process, so this process goes on with the alternative unit still
  // selected. That is why it is toggled back before the last frame.
  EXPECT_EXIT(Frames(1), testing::KilledBySignal(SIGABRT), "Not expecting to use new PPU.");
  testing::internal::CaptureStdout();
  VEKU_TogglePPU();
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Old PPU loaded"), std::string::npos);
  Frames(1);
}

TEST_F(ConsoleTest, AlternativeReaderRefusesAShortImage) {
  Bytes image = NromImage(kIdles);
  struct Case {
    const char* name;
    Bytes file;
    int result;
  };
  Bytes twoBanks = image;
  // Byte 4 of an iNES header counts PRG banks of 16 KiB.
  twoBanks[4] = 2;  // claims 32 KiB of PRG, holds 16
  const Case kCases[] = {
      {"whole", image, 1},
      {"short PRG", twoBanks, 0},
      {"short CHR", Bytes(image.begin(), image.end() - 1), 0},
      {"not iNES", Bytes(64, 'x'), 0},
  };
  for (const Case& c : kCases) {
    VEKUFILE* fp = VEKU_fopen(Write("alt.nes", c.file).c_str(), nullptr, "rb", nullptr);
    ASSERT_NE(fp, nullptr) << c.name;
    EXPECT_EQ(ZUVEZLoad("alt.nes", fp), c.result) << c.name;
    VEKU_fclose(fp);
  }
  // The reader was called directly and not through VEKUI_LoadGame, so the test closes the board
  // itself and clears the handler.
  GameInterface(GI_CLOSE);
  GameInterface = nullptr;
}

}  // namespace
