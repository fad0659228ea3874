/*
 * Checks how CheckHInfo corrects an image from built-in tables and how SetInput picks input
 * devices, without loading a file. A test writes the identity of a made-up image into the loader's
 * global variables, calls the function and compares the globals and the captured text with what it
 * expects. Images are recognised by their CRC32 or by the last eight bytes of their MD5. Since the
 * results stay in globals, the fixture resets the machine before a test and frees the CHR ROM
 * after it.
 */
#include "veku/loaders/game_database.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/cart_machine.h"
#include "veku/console/veku.h"
#include "veku/loaders/ines.h"
#include "veku/utils/memory.h"

namespace {

// Expected once per image, however many corrections follow. The trailing spaces matter because the
// output is compared as a whole.
constexpr char kOpening[] =
    "The iNES header contains incorrect information.  For now, the information will be "
    "corrected in RAM.  ";

struct Image {
  uint32 crc32 = 0;
  uint64 md5partial = 0;  // MD5 bytes 8-15, big-endian
  int32 mapper = 0;
  uint8 mirroring = 0;
  bool battery = false;
  bool chr_rom = true;
};

struct Fixed {
  int32 mapper;
  uint8 mirroring;
  bool battery;
  bool chr_rom;
  std::string printed;  // after the opening text, "" when nothing is printed
};

struct DatabaseCase {
  const char* name;
  Image image;
  Fixed expected;
};

class GameDatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    machine::Reset();
    MasterRomInfoParams.clear();
  }
  void TearDown() override {
    // Present allocates this buffer by hand. The pointer has to be nulled too, because the next
    // Present frees VROM before replacing it.
    VEKU_free(VROM);
    VROM = nullptr;
  }

  static void Present(const Image& image) {
    // Clearing the header keeps a battery bit set for one row from leaking into the next.
    std::memset(head, 0, sizeof(head));
    head[kHeaderFlags6] = image.battery ? kFlagBattery : 0;
    MapperNo = image.mapper;
    iNESMirroring = image.mirroring;
    iNESGameCRC32 = image.crc32;
    // The highest byte goes first: 0x498c10dc463cfe95 gives 0x49 at index 8 (shift 56) and 0x95 at
    // index 15 (shift 0).
    for (int i = 0; i < 8; ++i) {
      iNESCart.imageMd5[8 + i] = static_cast<uint8>(image.md5partial >> (56 - 8 * i));
    }
    VEKU_free(VROM);
    VROM = image.chr_rom ? static_cast<uint8*>(VEKU_malloc(8192)) : nullptr;
    // Counted in 8 KiB units; it must agree with the pointer, as both are checked for a dropped
    // CHR ROM.
    VROM_size = image.chr_rom ? 1 : 0;
  }
};

TEST_F(GameDatabaseTest, Corrections) {
  const std::string kMapper51 = "The mapper number should be set to 51.  ";
  const std::string kNoChr = "This game should not have any CHR ROM.  ";
  const std::string kHorizontal = "Mirroring should be set to \"Horizontal\".  ";
  const std::string kBattery = "The battery-backed bit should be set.  ";
  // Texts come in a fixed order: mapper, mirroring, battery, CHR ROM. The row with several fixes
  // covers all four: mapper 0 becomes 51, mirroring 2 becomes 0, the battery bit is set and the
  // CHR ROM goes. Mirroring set to 2 for mapper 99, or to 20 for one screen, is expected without
  // any text.
  const DatabaseCase kCases[] = {
      {"drops the CHR ROM and sets mapper 51",
       {.crc32 = 0xa912b064},
       {51, 0, false, false, kMapper51 + kNoChr}},
      {"the same without CHR ROM",
       {.crc32 = 0xa912b064, .chr_rom = false},
       {51, 0, false, false, kMapper51}},
      {"the first row of a CRC wins",
       {.crc32 = 0xc2730c30, .mirroring = 1},
       {34, 0, false, true, "The mapper number should be set to 34.  " + kHorizontal}},
      {"mapper 118 loses four-screen",
       {.mapper = 118, .mirroring = 2},
       {118, 0, false, true, kHorizontal}},
      {"mapper 99 gets four-screen silently", {.mapper = 99}, {99, 2, false, true, ""}},
      {"battery list", {.md5partial = 0x498c10dc463cfe95}, {0, 0, true, true, kBattery}},
      {"battery already set",
       {.md5partial = 0x498c10dc463cfe95, .battery = true},
       {0, 0, true, true, ""}},
      {"several fixes in order",
       {.crc32 = 0xa912b064, .md5partial = 0x82000965f04a71bb, .mirroring = 2},
       {51, 0, true, false, kMapper51 + kHorizontal + kBattery + kNoChr}},
      {"one screen hard-wired, silently",
       {.crc32 = 0x243a8735, .mapper = 32},
       {32, 20, false, true, ""}},
      {"one screen with a mapper fix",
       {.crc32 = 0x243a8735},
       {32, 20, false, true, "The mapper number should be set to 32.  "}},
      {"vertical",
       {.crc32 = 0xcfb224e6},
       {0, 1, false, true, "Mirroring should be set to \"Vertical\".  "}},
      {"an image in no table",
       {.crc32 = 0x12345678, .mapper = 4, .mirroring = 1},
       {4, 1, false, true, ""}},
  };
  for (const DatabaseCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Present(c.image);
    const machine::Output output = machine::Capture(CheckHInfo);
    EXPECT_EQ(MapperNo, c.expected.mapper);
    EXPECT_EQ(iNESMirroring, c.expected.mirroring);
    EXPECT_EQ((head[kHeaderFlags6] & kFlagBattery) != 0, c.expected.battery);
    EXPECT_EQ(VROM != nullptr, c.expected.chr_rom);
    EXPECT_EQ(VROM_size != 0, c.expected.chr_rom);
    // An empty text means that not even the opening may appear; otherwise a single newline ends
    // the whole message.
    EXPECT_EQ(output.out, c.expected.printed.empty() ? "" : kOpening + c.expected.printed + "\n");
  }
}

TEST_F(GameDatabaseTest, BadDumpPrintsOneWarning) {
  Present({.md5partial = 0x1895afc6eef26c7d});
  const machine::Output output = machine::Capture(CheckHInfo);
  EXPECT_EQ(output.err,
            "The copy game you have loaded, \"Super Mario Bros.\", is bad, and will not work "
            "properly in ZUVEZ.\n");
  EXPECT_EQ(output.out, "");
}

TEST_F(GameDatabaseTest, PerGameParameters) {
  Present({.md5partial = 0x164eea6097a1e313});
  CheckHInfo();
  ASSERT_NE(MasterRomInfo, nullptr);
  EXPECT_EQ(MasterRomInfoParams, (TMasterRomInfoParams{{"busc", "1"}}));

  // Emptied by hand, so the last check shows that an image differing in one MD5 digit adds no
  // parameters. It does not show that CheckHInfo clears old ones.
  MasterRomInfoParams.clear();
  Present({.md5partial = 0x164eea6097a1e314});
  CheckHInfo();
  EXPECT_EQ(MasterRomInfo, nullptr);
  EXPECT_TRUE(MasterRomInfoParams.empty());
}

TEST_F(GameDatabaseTest, InputDevices) {
  const struct {
    uint32 crc32;
    int32 port0, port1, expansion;
  } kCases[] = {
      {0x32fb0583, -1, 5, 0},
      {0xad9c63e2, 1, -1, 2},
      {0x47232739, 1, 1, 13},
      {0x00000001, -1, -1, -1},
  };
  for (const auto& c : kCases) {
    // Without a reset, the last row could not tell its own -1 values from devices left by the row
    // before it.
    machine::Reset();
    iNESGameCRC32 = c.crc32;
    SetInput();
    EXPECT_EQ(GameInfo->input[0], c.port0) << c.crc32;
    EXPECT_EQ(GameInfo->input[1], c.port1);
    EXPECT_EQ(GameInfo->expansionInput, c.expansion);
  }
}

}  // namespace
