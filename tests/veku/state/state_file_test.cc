/*
 * Tests the state file around the raw stream: its 8-byte header, compression, damaged input, the
 * backup taken before a load, and the numbered slots on disk. The first fixture works in memory
 * and registers one four-byte value whose content shows whether a load took effect. The second
 * builds on it and adds a directory of its own, so that slot saves, backups and swaps use real
 * files.
 */
#include "veku/state/state_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "veku/cpu/memory.h"
#include "veku/state/chunks.h"
#include "veku/state/state.h"
#include "veku/utils/emufile.h"
#include "veku/utils/side_files.h"

namespace state_test {
namespace {

class StateFileTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetExState(nullptr, nullptr);
    AddExState(&value_, 4, 1, "VALU");
    value_ = 0x01020304;
  }
  void TearDown() override { ResetExState(nullptr, nullptr); }

  Bytes SaveFile(int level) {
    EMUFILE_MEMORY out;
    EXPECT_TRUE(VEKUSS_SaveMS(&out, level));
    // Copies only the first out.size() bytes, so the result doesn't depend on the vector behind
    // the memory file ending there.
    return Bytes(out.get_vec()->begin(), out.get_vec()->begin() + out.size());
  }

  // The file is taken by value because EMUFILE_MEMORY works on the vector it is given; callers can
  // reuse theirs.
  static bool LoadFile(Bytes file, ENUM_SSLOADPARAMS params = SSLOADPARAM_NOBACKUP) {
    EMUFILE_MEMORY in(&file);
    return VEKUSS_LoadFP(&in, params);
  }

  uint32 value_ = 0;
};

TEST_F(StateFileTest, StoredFormIsAHeaderAndTheRawStream) {
  const Bytes raw = Save();
  const Bytes file = SaveFile(0);
  ASSERT_EQ(file.size(), raw.size() + 8);
  EXPECT_EQ(Le32(file, 0), raw.size());
  // The second header field holds the compressed length, or all ones when the data is stored as it
  // is.
  EXPECT_EQ(Le32(file, 4), 0xFFFFFFFFu);
  EXPECT_EQ(Bytes(file.begin() + 8, file.end()), raw);
}

TEST_F(StateFileTest, EveryLevelLoadsBack) {
  for (int level : {0, -1, 1, 9}) {
    // A different value for each level, so a load can't pass on what an earlier round left; level
    // -1 gives 0xCAFDFFFF.
    value_ = 0xCAFE0000u + level;
    const Bytes file = SaveFile(level);
    if (level != 0) {
      EXPECT_LT(Le32(file, 4), Le32(file, 0)) << level;
    }
    value_ = 0;
    EXPECT_TRUE(LoadFile(file)) << level;
    EXPECT_EQ(value_, 0xCAFE0000u + level);
  }
}

TEST_F(StateFileTest, DamagedFilesFailBeforeTheStateIsTouched) {
  const Bytes stored = SaveFile(0);
  const Bytes packed = SaveFile(9);
  struct Case {
    const char* name;
    Bytes file;
  };
  std::vector<Case> cases;
  cases.push_back({"header cut", Bytes(stored.begin(), stored.begin() + 6)});
  cases.push_back({"stored data cut", Bytes(stored.begin(), stored.end() - 1)});
  cases.push_back({"compressed data cut", Bytes(packed.begin(), packed.end() - 1)});
  Bytes huge = stored;
  PutLe32(huge, 0, 0x7FFFFFF0);
  cases.push_back({"stored length beyond the file", huge});
  Bytes absurd = packed;
  PutLe32(absurd, 0, 0xFFFFFF00);
  cases.push_back({"absurd total", absurd});
  Bytes shortInflate = packed;
  // The data is intact, but the header announces one byte more than it unpacks to.
  PutLe32(shortInflate, 0, Le32(packed, 0) + 1);
  cases.push_back({"inflates to fewer bytes than announced", shortInflate});
  Bytes garbled = packed;
  // Starts behind the 8 header bytes, so only the compressed data is damaged.
  for (size_t i = 8; i < garbled.size(); i += 3) garbled[i] ^= 0x5A;
  cases.push_back({"garbled compressed data", garbled});

  // Set after the files were made with 0x01020304 in them, so even a load that fails halfway would
  // show.
  value_ = 0x55555555;
  for (const Case& c : cases) {
    EXPECT_FALSE(LoadFile(c.file)) << c.name;
    EXPECT_EQ(value_, 0x55555555u) << c.name;
  }
}

TEST_F(StateFileTest, AFailedReadPutsTheReplacedStateBack) {
  RAM[0] = 0x11;
  value_ = 0x11111111;
  Bytes file = SaveFile(0);
  // Chunk 1 (with RAM) reads well; the registry's entry then runs past its chunk.
  const Bytes raw(file.begin() + 8, file.end());
  // Skips the file header, then the chunk's 5 header bytes and the 4-byte tag, to reach the
  // entry's size. Overwriting it in place keeps the file's length right, so the failure comes only
  // while the state is being read.
  PutLe32(file, 8 + Chunks(raw).back().offset + 5 + 4, 0xFFFF);
  RAM[0] = 0x22;
  value_ = 0x22222222;
  EXPECT_FALSE(LoadFile(file, SSLOADPARAM_BACKUP));
  EXPECT_EQ(RAM[0], 0x22);
  EXPECT_EQ(value_, 0x22222222u);
  // The same file without a backup: RAM keeps the 0x11 from the chunk read before the failure.
  // This proves that the backup, and not an early refusal, saved the state above.
  EXPECT_FALSE(LoadFile(file, SSLOADPARAM_NOBACKUP));
  EXPECT_EQ(RAM[0], 0x11);  // partly restored
}

TEST_F(StateFileTest, SelectingSlots) {
  struct Case {
    int from, direction, to;
  };
  // A direction of 0 steps down just as -1 does, from 4 to 3, and both ends wrap round.
  for (const Case& c : {Case{0, -1, 9}, Case{9, 1, 0}, Case{4, 1, 5}, Case{4, 0, 3}}) {
    CurrentState = c.from;
    EXPECT_EQ(VEKUI_SelectStateNext(c.direction), 1);  // the slot check selects slot 1 first
    EXPECT_EQ(CurrentState, c.to);
  }
  for (int slot : {-2, 10, 1000}) {
    VEKUI_SelectState(slot, 1);
    EXPECT_EQ(CurrentState, 1) << slot;
  }
  VEKUI_SelectState(7, 0);
  // Unlike the out-of-range numbers above, -1 picks no slot here: the call returns 0 and StateShow
  // ends at 0.
  EXPECT_EQ(VEKUI_SelectState(-1, 0), 0);
  EXPECT_EQ(StateShow, 0);
}

class StateSlotTest : public StateFileTest {
 protected:
  void SetUp() override {
    StateFileTest::SetUp();
    // The process id and the test's name keep tests that run at the same time out of each other's
    // files.
    dir_ = std::filesystem::path(testing::TempDir()) /
           ("state_slots_" + std::to_string(getpid()) + "_" +
            testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    // The base directory has to be set before VEKU_GetPath is asked for the state folder, or the
    // folder would not be made under dir_.
    VEKUI_SetBaseDirectory(dir_.string());
    GetFileBase((dir_ / "game.nes").string().c_str());
    std::filesystem::create_directories(VEKU_GetPath(kSideState));
    // The undo test needs this: the second save must keep the first one's file as a backup.
    backupSavestates = true;
  }
  void TearDown() override {
    VEKUI_SetBaseDirectory("");
    std::filesystem::remove_all(dir_);
    StateFileTest::TearDown();
  }

  // The on-screen message echoed by a call.
  static std::string Shown(void (*call)()) {
    testing::internal::CaptureStdout();
    call();
    return testing::internal::GetCapturedStdout();
  }

  std::filesystem::path dir_;
};

TEST_F(StateSlotTest, SaveTwiceThenUndoAndRedo) {
  CurrentState = 3;
  value_ = 1;
  EXPECT_NE(Shown([] { VEKUSS_Save(nullptr); }).find("State 3 saved."), std::string::npos);
  value_ = 2;
  VEKUSS_Save(nullptr);
  const std::string slot = VEKU_MakeFName(kSideState, 3, nullptr);
  EXPECT_TRUE(std::filesystem::exists(GenerateBackupSaveStateFn(slot.c_str())));
  EXPECT_EQ(SaveStateStatus[3], 1);

  auto loadSlot = [&] {
    value_ = 0;
    EXPECT_TRUE(VEKUSS_Load(nullptr));
    return value_;
  };
  EXPECT_EQ(loadSlot(), 2u);
  // Swaps the slot's file with its backup, so the first swap brings back the 1 saved first and the
  // second returns to 2.
  SwapSaveState();
  EXPECT_EQ(loadSlot(), 1u);
  SwapSaveState();
  EXPECT_EQ(loadSlot(), 2u);
}

TEST_F(StateSlotTest, FailuresAreShownAsSuch) {
  CurrentState = 4;
  // Saving does not create the missing folder, which makes this an easy way to force an error.
  std::filesystem::remove_all(VEKU_GetPath(kSideState));
  const std::string saved = Shown([] { VEKUSS_Save(nullptr); });
  EXPECT_EQ(saved.find("saved"), std::string::npos);
  EXPECT_NE(saved.find("State 4 save error."), std::string::npos);
  EXPECT_EQ(SaveStateStatus[4], 0);

  // Claims a state that isn't on disk; the failed load must correct the entry to 0.
  SaveStateStatus[4] = 1;
  EXPECT_NE(Shown([] { VEKUSS_Load(nullptr); }).find("State 4 load error."), std::string::npos);
  EXPECT_EQ(SaveStateStatus[4], 0);

  const std::string junk = (dir_ / "junk.fcs").string();
  // These 11 bytes are enough to fill the 8-byte header, so the file is not refused merely for
  // being shorter than that.
  std::ofstream(junk) << "not a state";
  value_ = 9;
  EXPECT_FALSE(VEKUSS_Load(junk.c_str()));
  EXPECT_EQ(value_, 9u);
}

}  // namespace
}  // namespace state_test
