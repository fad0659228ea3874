/*
 * Drives the command dispatch the way a keyboard would. Frame stores the ids of the keys that are
 * down in a shared set, and the dispatch asks KeyDown about them. The dispatch remembers the keys
 * between calls, so a command runs when its key appears and not again while it stays down. A test
 * therefore needs a frame without the key before the same command can run again.
 */
#include "veku/frontend/commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "veku/console/veku.h"
#include "veku/cpu/memory.h"
#include "veku/frontend/game.h"
#include "veku/frontend/netplay.h"
#include "veku/movie/movie.h"
#include "veku/ppu/ppu.h"
#include "veku/state/state_file.h"
#include "veku/utils/side_files.h"

namespace {

using Bytes = std::vector<uint8>;

std::set<int> held;  // the ids whose keys are down
int KeyDown(int cmd) { return held.count(cmd) ? 1 : 0; }

// Runs the dispatch once with the given keys down.
void Frame(std::set<int> keys) {
  held = std::move(keys);
  // Captures standard output only to keep what the commands print out of the test log.
  testing::internal::CaptureStdout();
  VEKUI_HandleEmuCommands(KeyDown);
  testing::internal::GetCapturedStdout();
}

// What a command sends to the network-play server: a header with no payload.
Bytes Sent(uint8 cmd) { return {0xFF, 0, 0, 0, 0, cmd}; }

class CommandsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Frame({});
  }
  void TearDown() override {
    // Lets go of all keys while the game is still set up, so that no held key carries over into
    // the next test.
    Frame({});
    VEKUnetplay = 0;
    GameTest::TearDown();
  }
};

TEST(CommandTableTest, EveryIdOnceWithReleasesOnlyWhereTheyBelong) {
  std::set<int> ids;
  for (size_t row = 0; row < VEKUI_CommandTable.size(); ++row) {
    const EmuCommand& c = VEKUI_CommandTable[row];
    EXPECT_TRUE(ids.insert(c.cmd).second) << c.cmd;
    // These numbers are rows of the table, not command ids.
    EXPECT_EQ(c.on_release != nullptr, row == 3 || row == 12 || row == 110) << row;
    ASSERT_GE(c.type, 0);
    ASSERT_LT(c.type, 10);
    EXPECT_NE(c.name, nullptr);
  }
  // With 117 different ids, 58 missing and 117 the highest, the ids are exactly 0 to 117 without
  // 58, provided none is negative.
  EXPECT_EQ(ids.size(), 117u);
  EXPECT_EQ(ids.count(58), 0u);
  EXPECT_EQ(*ids.rbegin(), 117);
  // Row and id part ways from the gap at 58 on, and later rows are not in id order either: row 91
  // holds id 109. Code must not index the table by id.
  EXPECT_EQ(VEKUI_CommandTable[58].cmd, 59);
  EXPECT_EQ(VEKUI_CommandTable[91].cmd, 109);
  EXPECT_EQ(VEKUI_CommandTable[109].cmd, 111);
  EXPECT_STREQ(VEKUI_CommandTable[116].name, "Toggle FPS Display");
}

TEST_F(CommandsTest, HeldKeyActsOnceOnItsPressAndOnceOnItsRelease) {
  Frame({9});  // "Normal Speed"
  Frame({9});
  Frame({9});
  EXPECT_EQ(test_driver::screen.speeds, (std::vector<int>{2}));
  Frame({});
  Frame({7, 11});
  // Two keys pressed in the same frame both act, adding 0 and then 4.
  EXPECT_EQ(test_driver::screen.speeds, (std::vector<int>{2, 0, 4}));

  Frame({3});  // "Frame Advance"
  EXPECT_TRUE(frameAdvanceRequested);
  Frame({3});
  EXPECT_TRUE(frameAdvanceRequested);
  Frame({});
  EXPECT_FALSE(frameAdvanceRequested);
}

TEST_F(CommandsTest, MachineCommandsGoOnlyToTheServerDuringNetworkPlay) {
  ASSERT_EQ(VEKUI_NetplayStart(1, 1), 1);
  // A marker byte: power would overwrite it, as the next test shows, so finding it unchanged
  // proves that power was only sent and not carried out here.
  RAM[0x10] = 0x55;
  const struct {
    int id;
    Bytes sent;
    const char* message;
  } kCases[] = {
      {0, Sent(2), "Command: Power switch"},
      {1, Sent(1), "Command: Soft reset"},
      {67, Sent(7), ""},  // "Insert Coin" needs no VS UniSystem game to be sent
      {71, {}, ""},       // "Toggle Dipswitch 3" does nothing on a plain cartridge
  };
  for (const auto& c : kCases) {
    test_driver::network.sent.clear();
    ResetMessage();
    Frame({c.id});
    // Releases the key, so that each case starts from a clean press.
    Frame({});
    EXPECT_EQ(test_driver::network.sent, c.sent) << c.id;
    EXPECT_EQ(Message(), c.message) << c.id;
  }
  EXPECT_EQ(RAM[0x10], 0x55);  // the machine was neither powered nor reset here
}

TEST_F(CommandsTest, PowerWithoutNetworkPlayActsAtOnce) {
  RAM[0x10] = 0x55;
  currFrameCounter = 30;
  Frame({0});
  EXPECT_NE(RAM[0x10], 0x55);
  EXPECT_EQ(currFrameCounter, 0);
}

TEST_F(CommandsTest, SavingToANumberedSlotKeepsTheCurrentSlot) {
  std::filesystem::create_directories(dir_.Path("vst"));
  // Slot 4 is made current first, so that a save to the current slot by mistake would leave a file
  // for 4 and none for 2.
  VEKUI_SelectState(4, 0);
  Frame({30});  // "Save State to Slot 2"
  EXPECT_EQ(CurrentState, 4);
  EXPECT_TRUE(std::filesystem::exists(VEKU_MakeFName(kSideState, 2, nullptr)));
  EXPECT_FALSE(std::filesystem::exists(VEKU_MakeFName(kSideState, 4, nullptr)));
  Frame({});
  Frame({42});  // "Load State from Slot 2"
  EXPECT_EQ(CurrentState, 4);
  Frame({});
  Frame({16});  // "Savestate Slot 2"
  EXPECT_EQ(CurrentState, 2);
}

TEST_F(CommandsTest, TogglesFlipTheirSettings) {
  bool sprites = true, background = true;
  VEKUI_SetRenderPlanes(true, true);
  Frame({83});  // background
  VEKUI_GetRenderPlanes(sprites, background);
  EXPECT_TRUE(sprites);
  EXPECT_FALSE(background);
  Frame({84});  // objects, while the background key stays down
  VEKUI_GetRenderPlanes(sprites, background);
  EXPECT_FALSE(sprites);
  EXPECT_FALSE(background);
  VEKUI_SetRenderPlanes(true, true);

  // The starting value is read, not assumed; toggling twice must lead back to it, which also
  // leaves the setting as it was for later tests.
  const bool subtitles = movieSubtitles;
  Frame({98});
  EXPECT_EQ(Message(), subtitles ? "Movie subtitles off" : "Movie subtitles on");
  Frame({});
  Frame({98});
  EXPECT_EQ(movieSubtitles != 0, subtitles);

  const bool lag = lagCounterDisplay;
  Frame({85});
  EXPECT_NE(lagCounterDisplay, lag);
  Frame({});
  Frame({85});
  EXPECT_EQ(lagCounterDisplay, lag);
}

}  // namespace
