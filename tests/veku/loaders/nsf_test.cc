#include "veku/loaders/nsf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/cart_machine.h"
#include "support/scratch_dir.h"
#include "veku/console/veku.h"
#include "veku/cpu/memory.h"
#include "veku/cpu/x6502.h"
#include "veku/input/input.h"
#include "veku/ppu/ppu.h"

namespace {

using Bytes = std::vector<uint8>;

// A music file: each 4 KiB bank of its data holds its own number, the code (init stores A at $00
// and X at $02, play counts in $01) at the start of bank 0.
Bytes Nsf(uint16 load, int banks, std::array<uint8, 8> bank_bytes = {}, uint8 chips = 0,
          uint8 video = 0, uint8 songs = 3, uint8 start = 2) {
  Bytes file(128, 0);
  const char magic[] = "NESM\x1a";
  std::copy(magic, magic + 5, file.begin());
  file[6] = songs;
  file[7] = start;
  file[8] = static_cast<uint8>(load);
  file[9] = static_cast<uint8>(load >> 8);
  const uint16 init = load;
  const uint16 play = static_cast<uint16>(load + 5);
  file[10] = static_cast<uint8>(init);
  file[11] = static_cast<uint8>(init >> 8);
  file[12] = static_cast<uint8>(play);
  file[13] = static_cast<uint8>(play >> 8);
  for (int i = 14; i < 110; ++i) file[i] = 'n';  // texts without their ends
  std::copy(bank_bytes.begin(), bank_bytes.end(), file.begin() + 112);
  file[122] = video;
  file[123] = chips;
  for (int b = 0; b < banks; ++b) file.resize(file.size() + 4096, static_cast<uint8>(b));
  const Bytes code = {0x85, 0x00, 0x86, 0x02, 0x60,  // STA $00; STX $02; RTS
                      0xE6, 0x01, 0x60};             // INC $01; RTS
  std::copy(code.begin(), code.end(), file.begin() + 128);
  return file;
}

class NsfTest : public ::testing::Test {
 protected:
  void SetUp() override { machine::Reset(); }
  void TearDown() override { Close(); }

  int Load(const Bytes& file) {
    Close();
    machine::Reset();
    VEKUFILE* fp = machine::OpenImage(file);
    int result = 0;
    output_ = machine::Capture([&] { result = NSFLoad("music.nsf", fp); });
    machine::CloseImage(fp);
    return result;
  }
  void Start(const Bytes& file) {
    ASSERT_EQ(Load(file), 1) << output_.err;
    SetReadHandler(0, 0xFFFF, nullptr);
    SetWriteHandler(0, 0xFFFF, nullptr);
    NSFGI(GI_POWER);
  }
  void Close() {
    if (GameInterface == NSFGI) NSFGI(GI_CLOSE);
    GameInterface = nullptr;
  }
  static uint8 Read(uint32 A) { return ARead[A](A); }
  static void Write(uint32 A, uint8 V) { BWrite[A](A, V); }
  // The bank number each 4 KiB slot of $8000-$FFFF shows (its last byte).
  static std::vector<int> Slots() {
    std::vector<int> slots;
    for (uint32 A = 0x8FFF; A <= 0xFFFF && A >= 0x8FFF; A += 0x1000) slots.push_back(Read(A));
    return slots;
  }

  machine::Output output_;
};

TEST_F(NsfTest, BanksMadeUpFromTheLoadAddress) {
  const struct {
    const char* name;
    uint16 load;
    int banks;
    std::array<uint8, 8> bytes;
    std::vector<int> slots;
  } kCases[] = {
      {"at $8000", 0x8000, 8, {}, {0, 1, 2, 3, 4, 5, 6, 7}},
      {"at $C000", 0xC000, 4, {}, {0, 0, 0, 0, 0, 1, 2, 3}},
      {"at $F000", 0xF000, 1, {}, {0, 0, 0, 0, 0, 0, 0, 0}},
      {"given banks", 0x8000, 4, {3, 2, 1, 0, 3, 2, 1, 0}, {3, 2, 1, 0, 3, 2, 1, 0}},
      {"bank numbers wrap at the data",
       0x8000,
       2,
       {0, 1, 2, 3, 0, 1, 2, 3},
       {0, 1, 0, 1, 0, 1, 0, 1}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Start(Nsf(c.load, c.banks, c.bytes));
    EXPECT_EQ(Slots(), c.slots);
    EXPECT_NE(output_.out.find(" Bank-switched.\n"), std::string::npos);
  }
  // Bank switching at $5FF8-$5FFF.
  Start(Nsf(0x8000, 8));
  Write(0x5FFA, 7);
  Write(0x5FFF, 9);  // 9 & 7
  EXPECT_EQ(Slots(), (std::vector<int>{0, 1, 7, 3, 4, 5, 6, 1}));
  // The state keeps the banks.
  const Bytes state = machine::SaveState();
  Write(0x5FFA, 0);
  ASSERT_TRUE(machine::LoadState(state));
  EXPECT_EQ(Read(0xAFFF), 7);
}

TEST_F(NsfTest, Header) {
  ASSERT_EQ(Load(Nsf(0x8000, 1, {}, 0x0A)), 1);
  EXPECT_NE(output_.out.find(" Expansion hardware:  Konami VRCVII\n"), std::string::npos);
  EXPECT_NE(output_.out.find(" Name:       nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn\n"), std::string::npos);
  EXPECT_NE(output_.out.find(" Starting song:  2 / 3\n"), std::string::npos);
  EXPECT_EQ(GameInfo->type, GIT_NSF);
  EXPECT_EQ(GameInfo->videoSystem, GIV_NTSC);
  uint8 name[40], artist[40], copyright[40];
  EXPECT_EQ(VEKUI_NSFGetInfo(name, artist, copyright, 40), 3);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(artist)), std::string(31, 'n'));
}

TEST_F(NsfTest, VideoByteSelectsTheVideoSystem) {
  // Only 0 and 1 set the game's own video system; any non-zero byte runs the machine as PAL.
  const struct {
    uint8 video;
    int user_pal;  // the user's choice before the load
    int video_system;
    int pal;
  } kCases[] = {
      {0, 1, GIV_NTSC, 0},
      {1, 0, GIV_PAL, 1},
      {2, 0, GIV_USER, 1},
      {0xFF, 0, GIV_USER, 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.video));
    Close();
    machine::Reset();  // a record that takes the user's choice, so the machine starts from it
    VEKUI_SetVidSystem(c.user_pal);
    ASSERT_EQ(PAL, c.user_pal);
    ASSERT_EQ(Load(Nsf(0x8000, 1, {}, 0, c.video)), 1);
    EXPECT_EQ(GameInfo->videoSystem, c.video_system);
    EXPECT_EQ(FSettings.pal, c.pal);
    EXPECT_EQ(PAL, c.pal);
  }
  VEKUI_SetVidSystem(0);
}

TEST_F(NsfTest, BrokenFilesAreRefused) {
  Bytes file = Nsf(0x8000, 1);
  EXPECT_EQ(Load(Bytes(file.begin(), file.begin() + 128)), 0);
  EXPECT_NE(output_.err.find("NSF file holds no music after its header."), std::string::npos);
  EXPECT_EQ(Load(Bytes(file.begin(), file.begin() + 40)), 0);
  EXPECT_EQ(Load(Nsf(0x5FFF, 1)), 0);
  EXPECT_NE(output_.err.find("Invalid load address."), std::string::npos);
  file[3] = 'N';
  EXPECT_EQ(Load(file), 0);
  EXPECT_EQ(output_.err, "");
  EXPECT_NE(GameInterface, NSFGI);
  // Every cut of a file.
  const Bytes whole = Nsf(0x8000, 1);
  for (size_t size = 0; size < 300; size += 7) {
    Load(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size)));
  }
}

TEST_F(NsfTest, PlayerRegisters) {
  Start(Nsf(0x8000, 1));
  // The reset vector enters $3820, and only the first time.
  EXPECT_EQ(Read(0xFFFC), 0x20);
  EXPECT_EQ(Read(0xFFFD), 0x38);
  EXPECT_EQ(Read(0xFFFC), 0x00);  // the file's own byte (bank 0, zeroed past the code)
  EXPECT_EQ(Read(0x3811), 0x20);  // JSR init
  EXPECT_EQ(Read(0x3812), 0x00);
  EXPECT_EQ(Read(0x3813), 0x80);
  EXPECT_EQ(Read(0x3819), 0x05);  // JSR play
  EXPECT_EQ(Read(0x3830), 0x00);
  // The restart request reads once.
  EXPECT_EQ(Read(0x3FF0), 0xFF);
  EXPECT_EQ(Read(0x3FF0), 0x00);
  RAM[0x10] = 0x55;
  EXPECT_EQ(Read(0x3FF1), 1);  // song 2
  EXPECT_EQ(RAM[0x10], 0);
  EXPECT_EQ(VEKUI_NSFChange(-5), 1);
  EXPECT_EQ(VEKUI_NSFChange(10), 3);
  EXPECT_EQ(Read(0x3FF0), 0xFF);
}

// A whole file through the core's loader chain: init, then play once a frame.
TEST_F(NsfTest, MusicPlays) {
  const test_support::ScratchDir scratch;
  const std::string path = scratch.Path("music.nsf");
  const Bytes file = Nsf(0x8000, 2);
  test_support::ScratchDir::WriteBytes(path, file);
  GameInfo = nullptr;
  VEKUGI* game = nullptr;
  output_ = machine::Capture([&] { game = VEKUI_LoadGame(path.c_str(), 1); });
  ASSERT_NE(game, nullptr) << output_.err;
  uint8* frame = nullptr;
  int32* sound = nullptr;
  int32 count = 0;
  for (int i = 0; i < 10; ++i) VEKUI_Emulate(&frame, &sound, &count, 2);
  EXPECT_EQ(RAM[0], 1);  // song 2
  EXPECT_EQ(RAM[2], 0);  // NTSC
  EXPECT_GE(RAM[1], 8);
  EXPECT_LE(RAM[1], 10);
  const Bytes state = machine::SaveState();
  for (int i = 0; i < 5; ++i) VEKUI_Emulate(&frame, &sound, &count, 2);
  const uint8 later = RAM[1];
  ASSERT_TRUE(machine::LoadState(state));
  for (int i = 0; i < 5; ++i) VEKUI_Emulate(&frame, &sound, &count, 2);
  EXPECT_EQ(RAM[1], later);
  VEKUI_CloseGame();
  EXPECT_EQ(GameInterface, nullptr);
}

// The player screen: drawn only while the visualisation is on, and steered by the buttons of the
// first pad that were pressed since the frame before, one button per frame.
TEST_F(NsfTest, PlayerScreen) {
  Start(Nsf(0x8000, 1, {}, 0, 0, /*songs=*/20, /*start=*/2));
  static constexpr uint8 kUntouched = 0x55;
  const auto draw = [](uint8 pad) {
    Bytes frame(256 * 256, kUntouched);
    joy[0] = pad;
    DrawNSF(frame.data());
    return frame;
  };
  const auto count = [](const Bytes& frame, int from_row, int to_row, uint8 value) {
    return std::count(frame.begin() + from_row * 256, frame.begin() + to_row * 256, value);
  };

  VEKUI_NSFSetVis(0);
  EXPECT_EQ(count(draw(0x80), 0, 256, kUntouched), 256 * 256) << "off: nothing is drawn";
  EXPECT_EQ(VEKUI_NSFChange(0), 2) << "off: the pad is not read";
  VEKUI_NSFSetVis(1);

  const Bytes first = draw(0);
  EXPECT_EQ(count(first, 0, 240, kUntouched), 0) << "the picture is cleared";
  EXPECT_EQ(count(first, 240, 256, kUntouched), 16 * 256) << "and nothing below it";
  EXPECT_GT(count(first, 16, 48, 6), 0) << "the header texts";
  EXPECT_GT(count(first, 190, 214, 6), 0) << "the song line";

  const struct {
    uint8 pad;
    int song;
  } kSteps[] = {
      {0x80, 3},  {0x80, 3},   // right: the next song, once however long it is held
      {0x00, 3},  {0x10, 13},  // up: ten songs on
      {0x00, 13}, {0x10, 20},  // up again stops at the last song
      {0x00, 20}, {0x20, 10},  // down: ten back
      {0x00, 10}, {0x40, 9},   // left: the previous song
      {0x00, 9},  {0xC0, 10},  // right and left at once: right comes first
      {0x00, 10}, {0x20, 1},   // down stops at the first song
  };
  for (const auto& step : kSteps) {
    draw(step.pad);
    EXPECT_EQ(VEKUI_NSFChange(0), step.song) << static_cast<int>(step.pad);
  }

  draw(0);
  const Bytes song_one = draw(0);
  Read(0x3FF0);
  draw(0x08);
  EXPECT_EQ(Read(0x3FF0), 0xFF) << "start asks for the song again";
  EXPECT_EQ(VEKUI_NSFChange(0), 1);
  draw(0x80);  // the frame still shows song 1, then the song moves on
  const Bytes song_two = draw(0);
  EXPECT_FALSE(std::equal(song_one.begin() + 190 * 256, song_one.begin() + 214 * 256,
                          song_two.begin() + 190 * 256))
      << "the song line shows the song";
}

}  // namespace
