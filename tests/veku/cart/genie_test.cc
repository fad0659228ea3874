/*
 * Drives the Game Genie add-on as the CPU would, through the live handler tables. A made-up image
 * goes to gg.rom in a scratch directory, OpenGenie loads it, and PowerOn sets up the device
 * together with a cartridge of numbered banks. Until a 0 is written to $8000 reads show the image;
 * after that the board's handlers and pattern pages take over, with the enabled codes laid over
 * them. The device's state is global, so it has to be closed between runs.
 */
#include "veku/cart/genie.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>
#include <vector>

#include "support/cart_machine.h"
#include "support/ines_image.h"
#include "support/numbered_banks.h"
#include "support/scratch_dir.h"
#include "veku/cart/cart.h"
#include "veku/cpu/memory.h"

namespace {

// A made-up Game Genie image: 4 KiB of program and 256 bytes of patterns, recognisable bytes.
uint8 ProgramByte(uint32 i) { return static_cast<uint8>(i * 13 + 5); }
// No value repeats within the 256 bytes, and offset 0 gives 0xA0 here but 5 in ProgramByte, so a
// mix-up of the two parts shows.
uint8 PatternByte(uint32 i) { return static_cast<uint8>(0xA0 ^ i); }

std::vector<uint8> RawImage() {
  std::vector<uint8> image;
  for (uint32 i = 0; i < 0x1000; ++i) image.push_back(ProgramByte(i));
  for (uint32 i = 0; i < 0x100; ++i) image.push_back(PatternByte(i));
  return image;
}

// Padding the 4 KiB program with 0x3000 zero bytes fills one 16 KiB bank, so the patterns start at
// data offset 0x4000, not at 0x1000 as in the raw image.
std::vector<uint8> HeaderedImage() {
  std::vector<uint8> data;
  for (uint32 i = 0; i < 0x1000; ++i) data.push_back(ProgramByte(i));
  data.resize(data.size() + 0x3000, 0);
  for (uint32 i = 0; i < 0x100; ++i) data.push_back(PatternByte(i));
  return test_support::InesFile(1, 1, 0, 0, data);
}

class GenieTest : public ::testing::Test {
 protected:
  // A test may call this again in mid-run, so it first closes what the previous pass left open.
  // Reads at the start of a 2 KiB piece give the piece number: $9000 lies 0x1000 into the chip and
  // reads 2.
  void SetUp() override {
    CloseGenie();
    VEKU_KillGenie();
    dir_ = scratch_.Dir();
    std::filesystem::create_directories(dir_);
    machine::Reset(dir_.string());
    prg_ = NumberedPrg(0x8000);
    chr_ = NumberedChr(0x2000);
    ResetCartMapping();
    SetupCartPRGMapping(0, prg_.data(), 0x8000, 0);
    SetupCartCHRMapping(0, chr_.data(), 0x2000, 0);
  }
  void TearDown() override { CloseGenie(); }

  void WriteImage(const std::vector<uint8>& image) {
    test_support::ScratchDir::WriteBytes((dir_ / "gg.rom").string(), image);
  }

  // Power-on as the console runs it: the Game Genie first, then the default map and the board.
  void PowerOn(bool board_maps_chr = true) {
    // This has to come first: once RWWrap is on, handlers set for $8000 and up go to the shadow
    // tables. Set earlier, they would land in the live tables.
    GeniePower();
    SetReadHandler(0, 0xFFFF, nullptr);
    SetWriteHandler(0, 0xFFFF, nullptr);
    SetReadHandler(0x8000, 0xFFFF, CartBR);
    setprg32(0x8000, 0);
    if (board_maps_chr) setchr8(0);
  }

  // Uses the live table, so before the start command the device's handler gets the write, not the
  // board's.
  static void Write(uint32 A, uint8 V) { BWrite[A](A, V); }
  static uint8 Read(uint32 A) { return ARead[A](A); }

  test_support::ScratchDir scratch_;
  std::filesystem::path dir_;
  std::vector<uint8> prg_;
  std::vector<uint8> chr_;
};

TEST_F(GenieTest, ScreenRunsFromTheImageUntilStart) {
  for (const auto& image : {RawImage(), HeaderedImage()}) {
    SetUp();
    WriteImage(image);
    OpenGenie();
    ASSERT_EQ(geniestage, 1);
    PowerOn();
    EXPECT_EQ(Read(0x8000), ProgramByte(0));
    // The 4 KiB program repeats through the area: 0xDABC & 0xFFF = 0xABC.
    EXPECT_EQ(Read(0xDABC), ProgramByte(0xABC));
    for (int x = 0; x < 8; ++x) {
      EXPECT_EQ(VPage[x][0x3FF], PatternByte(0xFF)) << x;  // every page shows the same 1 KiB
    }
    EXPECT_EQ(VPageR, VPageG);
    EXPECT_EQ(VPage[0][0], PatternByte(0));  // still the Game Genie's patterns

    Write(0x8000, 0);
    EXPECT_EQ(geniestage, 2);
    EXPECT_EQ(VPageR, VPage);
    EXPECT_EQ(ChrPiece(0x1C00), 7);  // the game's own mapping
    EXPECT_EQ(Read(0x9000), 2);      // and its handlers
  }
}

struct CodeCase {
  const char* name;
  std::vector<std::pair<uint32, uint8>> writes;  // before the start command
  std::vector<std::pair<uint32, int>> reads;     // after it
};

// In the first case 0x34 has bits 4 and 5 set, enabling codes 0 and 1, and bit 2, which drops the
// compare of code 1. Code 0 covers $8000 + 0x0123, where its compare 0xFF matches. Code 1 replaces
// the 2 at $9000 despite its compare of 0x55. Code 2 is off, so $A000 keeps its 4. For 0x71 the
// XOR gives 0x8E, with bits 4-6 clear.
TEST_F(GenieTest, Codes) {
  // Code n: $8001+4n address high, $8002+4n low, $8003+4n compare, $8004+4n replacement.
  // $8000: modcon = value XOR 0xFF; bits 4-6 enable codes 0-2, bits 1-3 skip their compare.
  const CodeCase kCases[] = {
      {"compare matches, no-compare always replaces, disabled code untouched",
       {{0x8001, 0x01},
        {0x8002, 0x23},
        {0x8003, 0xFF},
        {0x8004, 0x99},
        {0x8005, 0x10},
        {0x8006, 0x00},
        {0x8007, 0x55},
        {0x8008, 0x77},
        {0x8009, 0x20},
        {0x800A, 0x00},
        {0x800B, 0x04},
        {0x800C, 0x66},
        {0x8000, 0x34 ^ 0xFF}},
       {{0x8123, 0x99}, {0x8124, 0xFF}, {0x9000, 0x77}, {0xA000, 4}}},
      {"compare mismatch keeps the byte",
       {{0x8001, 0x10}, {0x8002, 0x00}, {0x8003, 0x01}, {0x8004, 0x99}, {0x8000, 0x10 ^ 0xFF}},
       {{0x9000, 2}}},
      {"0x71 enables nothing",
       {{0x8001, 0x10}, {0x8002, 0x00}, {0x8004, 0x99}, {0x8000, 0x71}},
       {{0x9000, 2}}},
      {"writes past $800C are ignored",
       {{0x8001, 0x10},
        {0x8002, 0x00},
        {0x8003, 0x02},
        {0x8004, 0x99},
        {0x800D, 0x11},
        {0x9000, 0x22},
        {0x8000, 0x10 ^ 0xFF}},
       {{0x9000, 0x99}}},
  };
  WriteImage(RawImage());
  for (const CodeCase& c : kCases) {
    SCOPED_TRACE(c.name);
    OpenGenie();
    PowerOn();
    for (const auto& [address, value] : c.writes) Write(address, value);
    // Zero is the start command, so the reads below see the game with the codes applied.
    Write(0x8000, 0);
    for (const auto& [address, expected] : c.reads) EXPECT_EQ(Read(address), expected) << address;
    CloseGenie();
  }
}

TEST_F(GenieTest, SecondPowerOnReusesTheShadowTables) {
  WriteImage(RawImage());
  OpenGenie();
  PowerOn();
  // The second power-on comes while the screen still runs; a new allocation would change this
  // pointer and lose track of the first table.
  readfunc* shadow = AReadG;
  PowerOn();
  EXPECT_EQ(AReadG, shadow);
  EXPECT_EQ(Read(0x8000), ProgramByte(0));
  Write(0x8000, 0);
  EXPECT_EQ(Read(0x9000), 2);
  EXPECT_EQ(ChrPiece(0x0400), 1);
}

TEST_F(GenieTest, PagesTheBoardNeverMapsKeepTheEarlierMapping) {
  WriteImage(RawImage());
  // Mapped before the device opens, so VPage[5] holds a game page that the start command must
  // bring back without help from the board.
  setchr8(0);
  uint8* before = VPage[5];
  OpenGenie();
  PowerOn(/*board_maps_chr=*/false);
  Write(0x8000, 0);
  EXPECT_EQ(VPage[5], before);
}

TEST_F(GenieTest, MissingOrShortImageLeavesItOff) {
  machine::Output output = machine::Capture(OpenGenie);
  EXPECT_EQ(geniestage, 0);
  EXPECT_NE(output.err.find("Error opening Game Genie ROM image!"), std::string::npos);

  std::vector<uint8> image = RawImage();
  // 1000 bytes is less than the 0x1100 the image needs, so the open succeeds and the read falls
  // short.
  image.resize(1000);
  WriteImage(image);
  output = machine::Capture(OpenGenie);
  EXPECT_EQ(geniestage, 0);
  EXPECT_NE(output.err.find("Error reading from Game Genie ROM image!"), std::string::npos);
  GeniePower();  // off: nothing happens
  EXPECT_EQ(RWWrap, 0);
}

}  // namespace
