#include "emulator/emulator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "base/files.h"
#include "emulator/basis_util.h"
#include "support/check_line.h"
#include "support/ines_image.h"
#include "support/machine_bytes.h"
#include "support/scratch_dir.h"

namespace {

using Bytes = std::vector<uint8>;
using test_support::ScratchDir;

// Where the restore program keeps the two pads.
constexpr size_t kPad1 = 0x01;
constexpr size_t kPad2 = 0x08;

using test_support::Ram;
using test_support::State;

// Writes the restore program's NROM image into the directory.
std::string MakeImage(const ScratchDir& dir) {
  test_support::InesImage image({.mapper = 0, .prg_kib = 32, .chr_kib = 8});
  image.PlaceTopInEveryBank(test_support::RestoreProgram());
  const std::string path = dir.Path("emulator_test.nes");
  return image.WriteTo(path) ? path : "";
}

// A process loads one game, so the tests share it and each starts from its power-on state.
class EmulatorTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (power_on_ != nullptr) return;
    dir_ = new ScratchDir;
    rom_ = MakeImage(*dir_);
    ASSERT_TRUE(Emulator::Initialize(rom_));
    power_on_ = new Bytes(State());
  }
  void SetUp() override { Emulator::LoadUncompressed(power_on_); }

  static inline ScratchDir* dir_ = nullptr;
  static inline std::string rom_;
  static inline Bytes* power_on_ = nullptr;
};

TEST_F(EmulatorTest, MemoryIsTheRamAndOnlyTheFirstPadIsFed) {
  for (size_t size : {0, 100, 10000}) {
    Bytes mem(size, 0xAB);
    Emulator::GetMemory(&mem);
    EXPECT_EQ(mem.size(), 2048u);
  }
  // The program starts reading the pads some frames after power-on. It shifts A in first, so A
  // lands in bit 7.
  const struct {
    uint8 input;
    uint8 pad1;
  } kCases[] = {{0x01, 0x80}, {0x80, 0x01}, {0xFF, 0xFF}, {0x00, 0x00}};
  for (const auto& c : kCases) {
    for (int i = 0; i < 10; i++) Emulator::Step(c.input);
    const Bytes ram = Ram();
    EXPECT_EQ(ram[kPad1], c.pad1) << int{c.input};
    EXPECT_EQ(ram[kPad2], 0) << int{c.input};
  }
}

TEST_F(EmulatorTest, TheRamChecksumIsTheMd5OfRamReadBigEndian) {
  // At power-on RAM holds four bytes of 0 and four of $FF over and over, whose MD5 begins
  // 02 d6 bd 50 5f fe 24 fe.
  const Bytes ram = Ram();
  for (size_t i = 0; i < ram.size(); i++) ASSERT_EQ(ram[i], i % 8 < 4 ? 0x00 : 0xFF) << i;
  EXPECT_EQ(Emulator::RamChecksum(), 0x02d6bd505ffe24feu);
  for (int i = 0; i < 10; i++) Emulator::Step(0);  // the program has started writing RAM
  EXPECT_NE(Emulator::RamChecksum(), 0x02d6bd505ffe24feu);
}

TEST_F(EmulatorTest, AStateOfAnotherLengthIsRefused) {
  const Bytes state = State();
  Bytes shorter(state.begin(), state.end() - 1);
  Bytes longer = state;
  longer.push_back(0);
  for (const Bytes& bad : {Bytes{}, shorter, longer}) {
    EXPECT_DEATH(Emulator::LoadUncompressed(&bad), "Couldn't restore from state");
  }
}

TEST_F(EmulatorTest, CompactStatesRestoreTheMachine) {
  for (int i = 0; i < 20; i++) Emulator::Step(static_cast<uint8>(i));
  const Bytes state = State();
  Bytes packed;
  Emulator::Save(&packed);
  ASSERT_GE(packed.size(), 4u);
  EXPECT_EQ(packed[0] | packed[1] << 8 | packed[2] << 16 | packed[3] << 24,
            static_cast<int>(state.size()));
  Bytes basis;
  Emulator::GetBasis(&basis);
  Bytes against_basis;
  Emulator::SaveEx(&against_basis, &basis);
  EXPECT_LT(against_basis.size(), packed.size());

  for (int i = 0; i < 5; i++) Emulator::Step(0x81);
  Emulator::Load(&packed);
  EXPECT_EQ(State(), state);
  for (int i = 0; i < 5; i++) Emulator::Step(0x81);
  Emulator::LoadEx(&against_basis, &basis);
  EXPECT_EQ(State(), state);

  EXPECT_DEATH(Emulator::Load(&basis), "decompression error|Not enough room");
}

TEST_F(EmulatorTest, TheBasisIsComputedOnceAndTheMachineStaysPut) {
  const Bytes inputs = {0x01, 0x80, 0x08, 0x00, 0xFF};
  const std::string at_start = dir_->Path("start.basis");
  EXPECT_EQ(BasisUtil::LoadOrComputeBasis(inputs, 0, at_start), *power_on_);
  EXPECT_EQ(Util::ReadFileBytes(at_start), *power_on_);

  for (uint8 input : inputs) Emulator::Step(input);
  const Bytes after_all = State();
  Emulator::LoadUncompressed(power_on_);
  const std::string past_end = dir_->Path("past_end.basis");
  EXPECT_EQ(BasisUtil::LoadOrComputeBasis(inputs, 100, past_end), after_all);
  EXPECT_EQ(State(), *power_on_);

  // Once the file is there it is read, whatever it holds.
  ASSERT_TRUE(Util::WriteFileBytes(past_end, {1, 2, 3}));
  EXPECT_EQ(BasisUtil::LoadOrComputeBasis(inputs, 100, past_end), (Bytes{1, 2, 3}));
  EXPECT_EQ(State(), *power_on_);
}

TEST_F(EmulatorTest, PictureAndSound) {
  for (int i = 0; i < 10; i++) Emulator::StepFull(0);
  Bytes rgba;
  Emulator::GetImage(&rgba);
  ASSERT_EQ(rgba.size(), 256u * 256 * 4);
  // The program draws stripes of several colours over the whole picture, rows 0-239.
  std::set<uint32> colours;
  for (size_t i = 0; i < rgba.size(); i += 4) {
    ASSERT_EQ(rgba[i + 3], 255) << "pixel " << i / 4;
    if (i / 4 / 256 < 240) colours.insert(rgba[i] << 16 | rgba[i + 1] << 8 | rgba[i + 2]);
  }
  EXPECT_GE(colours.size(), 3u);

  // About 735 samples a frame at 44100 Hz; a frame stepped without sound leaves them as they were.
  std::vector<int16> wav;
  Emulator::GetSound(&wav);
  EXPECT_NEAR(static_cast<double>(wav.size()), 44100 / 60.1, 10);
  const std::vector<int16> last = wav;
  Emulator::Step(0);
  Emulator::GetSound(&wav);
  EXPECT_EQ(wav, last);
}

TEST_F(EmulatorTest, ASecondInitializeStops) {
  EXPECT_DEATH(
      {
        Emulator::Shutdown();
        Emulator::Initialize(rom_);
      },
      "Already initialized.");
}

TEST(EmulatorStartTest, TheCacheNeedsAStartedEmulator) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(Emulator::ResetCache(10, 1),
               test_support::CheckLine("emulator.cc", "cache != NULL"));
  EXPECT_DEATH(Emulator::PrintCacheStats(),
               test_support::CheckLine("emulator.cc", "cache != NULL"));
}

TEST(EmulatorStartTest, TheStartLineIsTheFirstLineOnStandardError) {
  // In a process of its own, where nothing is loaded yet.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ScratchDir dir;
  const std::string rom = MakeImage(dir);
  EXPECT_EXIT(std::exit(Emulator::Initialize(rom) ? 0 : 1), testing::ExitedWithCode(0),
              testing::StartsWith("Starting ZUVEZ 2.1.6...\n"));
}

TEST(EmulatorStartTest, AnImageNoLoaderTakesIsReported) {
  // In a process of its own, where nothing is loaded yet; that process makes its own directory.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ScratchDir dir;
  for (const char* name : {"missing.nes", "text.nes"}) {
    const std::string rom = std::string(name) == "missing.nes"
                                ? dir.Path(name)
                                : dir.Make(name, "plain text, not a cartridge\n");
    EXPECT_EXIT(std::exit(Emulator::Initialize(rom) ? 1 : 0), testing::ExitedWithCode(0),
                std::string("Couldn't load \\[.*") + name + "\\]");
  }
}

}  // namespace
