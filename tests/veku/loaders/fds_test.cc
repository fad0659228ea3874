#include "veku/loaders/fds.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/cart_machine.h"
#include "support/numbered_banks.h"
#include "support/scratch_dir.h"
#include "veku/cart/cart.h"
#include "veku/console/veku.h"
#include "veku/cpu/memory.h"
#include "veku/cpu/x6502.h"
#include "veku/utils/md5.h"

namespace {

using Bytes = std::vector<uint8>;

constexpr size_t kSide = kDiskSideSize;

// A side whose bytes tell the side and the position: byte i of side s is (i + 16 s) & 0xFF, after
// the side's opening "*NINTENDO-HVC*".
Bytes Side(int s) {
  Bytes side(kSide);
  for (size_t i = 0; i < kSide; ++i) side[i] = static_cast<uint8>(i + 16 * s);
  side[0] = 0x01;
  std::memcpy(&side[1], "*NINTENDO-HVC*", 14);
  return side;
}

Bytes Raw(int sides) {
  Bytes image;
  for (int s = 0; s < sides; ++s) {
    const Bytes side = Side(s);
    image.insert(image.end(), side.begin(), side.end());
  }
  return image;
}

Bytes WithHeader(int claimed, int sides) {
  Bytes image(16, 0);
  image[0] = 'F';
  image[1] = 'D';
  image[2] = 'S';
  image[3] = 0x1A;
  image[4] = static_cast<uint8>(claimed);
  const Bytes raw = Raw(sides);
  image.insert(image.end(), raw.begin(), raw.end());
  return image;
}

using test_support::ScratchDir;

class FdsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = scratch_.Dir();
    std::filesystem::create_directories(dir_ / "sav");
    Bytes bios(8192, 0xEA);
    bios[0] = 0xB1;  // tells the BIOS from the RAM
    ScratchDir::WriteBytes(dir_ / "disksys.rom", bios);
    machine::Reset(dir_.string());
  }
  void TearDown() override { Close(); }

  int Load(const Bytes& image) {
    Close();
    machine::Reset(dir_.string());
    VEKUFILE* fp = machine::OpenImage(image);
    int result = 0;
    output_ = machine::Capture([&] { result = FDSLoad("roms/game.fds", fp); });
    machine::CloseImage(fp);
    return result;
  }
  // Loads and powers on, with the open bus everywhere else.
  void Start(const Bytes& image) {
    ASSERT_EQ(Load(image), 1) << output_.err;
    SetReadHandler(0, 0xFFFF, nullptr);
    SetWriteHandler(0, 0xFFFF, nullptr);
    FDSGI(GI_POWER);
    X.pendingIrq = 0;
  }
  void Close() {
    if (GameInterface == FDSGI) {
      output_ = machine::Capture([] { FDSGI(GI_CLOSE); });
    }
    GameInterface = nullptr;
  }
  static uint8 Read(uint32 A) { return ARead[A](A); }
  static void Write(uint32 A, uint8 V) { BWrite[A](A, V); }
  // Starts a read transfer of the inserted side from its first byte.
  static void Rewind() {
    Write(0x4025, 0x26);  // rewind, read mode
    Write(0x4025, 0x24);
  }
  static void Command(void (*command)()) { machine::Capture(command); }
  // The byte at a position of the inserted side, read from the start.
  static uint8 ByteAt(int position) {
    Rewind();
    for (int i = 0; i < position; ++i) Read(0x4031);
    return Read(0x4031);
  }
  // Puts one byte at a position through the write register.
  static void WriteAt(int position, uint8 V) {
    Write(0x4023, 0x01);
    Rewind();
    for (int i = 0; i < position + 2; ++i) Read(0x4031);
    Write(0x4025, 0x00);  // write mode: two bytes are dropped first
    Write(0x4024, 0);
    Write(0x4024, 0);
    Write(0x4024, V);
  }

  test_support::ScratchDir scratch_;
  std::filesystem::path dir_;
  machine::Output output_;
};

TEST_F(FdsTest, ImageForms) {
  const Bytes one = Raw(1);
  const struct {
    const char* name;
    Bytes image;
    int sides;
  } kCases[] = {
      {"raw, two sides", Raw(2), 2},
      {"raw, short: one side, zero-padded", Bytes(one.begin(), one.begin() + 100), 1},
      {"header claiming 0 sides", WithHeader(0, 1), 1},
      {"header claiming 12 sides", WithHeader(12, 2), 8},
      {"raw, nine sides", Raw(9), 8},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Load(c.image), 1) << output_.err;
    EXPECT_NE(output_.out.find(" Sides: " + std::to_string(c.sides) + "\n"), std::string::npos);
    EXPECT_EQ(GameInfo->type, GIT_FDS);
    EXPECT_TRUE(isFDS);
    // The MD5 covers every side buffer in full.
    Bytes all = Raw(std::min(c.sides, static_cast<int>(c.image.size() / kSide)));
    all.resize(c.sides * kSide, 0);
    if (c.image.size() < kSide) std::copy(c.image.begin(), c.image.end(), all.begin());
    md5_context md5;
    uint8 digest[16];
    md5_starts(&md5);
    md5_update(&md5, all.data(), static_cast<uint32>(all.size()));
    md5_finish(&md5, digest);
    EXPECT_EQ(std::memcmp(GameInfo->md5, digest, 16), 0);
  }
}

TEST_F(FdsTest, BrokenImagesAndBiosAreRefused) {
  Bytes not_disk = Raw(1);
  not_disk[5] = 'X';
  EXPECT_EQ(Load(not_disk), 0);
  EXPECT_EQ(output_.err, "");
  // Every cut of an image loads or is refused, and never reads past the end.
  const Bytes image = WithHeader(1, 1);
  for (size_t size : {0, 1, 15, 16, 17, 100}) {
    EXPECT_EQ(Load(Bytes(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(size))),
              size >= 16 ? 1 : 0)
        << size;
  }

  ScratchDir::WriteBytes(dir_ / "disksys.rom", Bytes(8191, 0));
  EXPECT_EQ(Load(Raw(1)), 0);
  EXPECT_NE(output_.err.find("FDS BIOS ROM image incompatible: "), std::string::npos);
  std::filesystem::remove(dir_ / "disksys.rom");
  EXPECT_EQ(Load(Raw(1)), 0);
  EXPECT_NE(output_.err.find("FDS BIOS ROM image missing: " + (dir_ / "disksys.rom").string()),
            std::string::npos);
  EXPECT_NE(GameInterface, FDSGI);
}

TEST_F(FdsTest, MemoryMap) {
  Start(Raw(1));
  EXPECT_EQ(Read(0xE000), 0xB1);
  EXPECT_EQ(Read(0xFFFF), 0xEA);
  Write(0xE000, 0x00);  // the BIOS is read-only
  EXPECT_EQ(Read(0xE000), 0xB1);
  Write(0x6000, 0x12);
  Write(0xDFFF, 0x34);
  EXPECT_EQ(Read(0x6000), 0x12);
  EXPECT_EQ(Read(0xDFFF), 0x34);
  EXPECT_EQ(Read(0x4033), 0x80);
  Write(0x4025, 0x08);
  EXPECT_EQ(Mirroring(), 'H');
  Write(0x4025, 0x00);
  EXPECT_EQ(Mirroring(), 'V');
}

TEST_F(FdsTest, ReadingASide) {
  Start(Raw(2));
  Rewind();
  EXPECT_EQ(Read(0x4031), 0x01);
  EXPECT_EQ(Read(0x4031), '*');
  EXPECT_EQ(Read(0x4032) & 7, 2);
  // The transfer interrupt comes 150 cycles after a byte, with $4025 bit 7.
  Write(0x4025, 0xA4);
  Read(0x4031);
  MapIRQHook(149);
  EXPECT_FALSE(X.pendingIrq & IRQ_CART2);
  MapIRQHook(1);
  EXPECT_TRUE(X.pendingIrq & IRQ_CART2);
  EXPECT_EQ(Read(0x4030), 2);
  EXPECT_FALSE(X.pendingIrq & IRQ_CART2);
  // Reading stops advancing at 64999.
  for (int i = 3; i < 64999; ++i) Read(0x4031);
  EXPECT_EQ(Read(0x4031), static_cast<uint8>(64999));
  EXPECT_EQ(Read(0x4031), static_cast<uint8>(64999));
  // Ejected: the drive reports no disk and $4031 the last byte read.
  Command(VEKU_FDSInsert);
  EXPECT_EQ(Read(0x4032) & 7, 7);
  EXPECT_EQ(Read(0x4031), static_cast<uint8>(64999));
}

TEST_F(FdsTest, WritingASide) {
  Start(Raw(1));
  Write(0x4023, 0x01);
  Write(0x4025, 0x02);  // rewind in write mode: two bytes are dropped
  Write(0x4025, 0x00);
  Write(0x4024, 0x55);
  Write(0x4024, 0x66);
  Write(0x4024, 0x77);  // position 0: dropped too
  Close();
  EXPECT_FALSE(std::filesystem::exists(dir_ / "sav" / "game.fds"));

  Start(Raw(1));
  Write(0x4023, 0x01);
  Rewind();
  Read(0x4031);
  Read(0x4031);
  Read(0x4031);
  Write(0x4025, 0x00);  // write mode at position 3
  Write(0x4024, 0xA0);
  Write(0x4024, 0xA1);
  Write(0x4024, 0x99);  // written at position 1
  Write(0x4023, 0x00);
  Write(0x4024, 0x42);  // disk writes off
  Close();
  Bytes want = Raw(1);
  want[1] = 0x99;
  EXPECT_EQ(ScratchDir::ReadBytes(dir_ / "sav" / "game.fds"), want);

  // The written side comes back in place of the image's, with the image's MD5.
  ASSERT_EQ(Load(Raw(1)), 1);
  uint8 md5[16];
  std::memcpy(md5, GameInfo->md5, 16);
  FDSGI(GI_POWER);
  Rewind();
  Read(0x4031);
  EXPECT_EQ(Read(0x4031), 0x99);
  std::filesystem::remove(dir_ / "sav" / "game.fds");
  Close();  // written again, since the saved sides were read
  EXPECT_EQ(ScratchDir::ReadBytes(dir_ / "sav" / "game.fds"), want);
  ASSERT_EQ(Load(Raw(1)), 1);
  EXPECT_EQ(std::memcmp(GameInfo->md5, md5, 16), 0);
}

TEST_F(FdsTest, SavedSidesOfAnotherCountAreRefused) {
  ScratchDir::WriteBytes(dir_ / "sav" / "game.fds", Raw(2));
  EXPECT_EQ(Load(Raw(1)), 0);
  EXPECT_NE(output_.err.find("Error reading auxillary FDS file."), std::string::npos);
  EXPECT_EQ(ScratchDir::ReadBytes(dir_ / "sav" / "game.fds"), Raw(2));
}

TEST_F(FdsTest, AnUnwritableSideFileIsReported) {
  Start(Raw(1));
  WriteAt(0, 0x12);
  std::filesystem::remove_all(dir_ / "sav");
  Close();
  EXPECT_NE(output_.err.find("Error saving FDS image"), std::string::npos);
}

TEST_F(FdsTest, Timer) {
  Start(Raw(1));
  Write(0x4020, 0x10);
  Write(0x4021, 0x00);
  Write(0x4022, 0x02);  // once
  MapIRQHook(15);
  EXPECT_FALSE(X.pendingIrq & IRQ_CART);
  MapIRQHook(1);
  EXPECT_TRUE(X.pendingIrq & IRQ_CART);
  EXPECT_EQ(Read(0x4030), 1);
  MapIRQHook(100);
  EXPECT_FALSE(X.pendingIrq & IRQ_CART);

  Write(0x4020, 0x10);
  Write(0x4022, 0x03);  // repeating
  for (int i = 0; i < 3; ++i) {
    MapIRQHook(16);
    EXPECT_TRUE(X.pendingIrq & IRQ_CART) << i;
    Write(0x4020, 0x10);  // acknowledges
  }
}

TEST_F(FdsTest, DiskCommands) {
  Start(Raw(8));
  EXPECT_EQ(ByteAt(16), 16);  // disk 0 side A is in after power-on
  Command(VEKU_FDSSelect);    // refused while the disk is in
  Command(VEKU_FDSInsert);    // out
  std::vector<int> sides;
  for (int i = 0; i < 5; ++i) {
    Command(VEKU_FDSSelect);
    Command(VEKU_FDSInsert);
    sides.push_back((ByteAt(16) - 16) / 16);
    Command(VEKU_FDSInsert);
  }
  // Only sides 0-3 are reachable, with 8 sides too.
  EXPECT_EQ(sides, (std::vector<int>{1, 2, 3, 0, 1}));
  Close();
  // Without a disk game, the commands only tell so.
  EXPECT_NE(machine::Capture(VEKU_FDSInsert).out.find("Not FDS; can't eject disk."),
            std::string::npos);
  EXPECT_NE(machine::Capture(VEKU_FDSSelect).out.find("Not FDS; can't select disk."),
            std::string::npos);
}

TEST_F(FdsTest, StatesCarryTheWrittenSides) {
  Start(Raw(2));
  WriteAt(8, 0xEE);
  Write(0x6000, 0x5A);
  const Bytes state = machine::SaveState();
  WriteAt(8, 0x11);
  Write(0x6000, 0x00);
  Command(VEKU_FDSInsert);
  ASSERT_TRUE(machine::LoadState(state));
  EXPECT_EQ(Read(0x6000), 0x5A);
  EXPECT_EQ(ByteAt(8), 0xEE);
  EXPECT_EQ(ByteAt(20), 20);
  // Saving twice gives the same bytes: the sides are not left changed by a save.
  EXPECT_EQ(machine::SaveState(), machine::SaveState());

  // A state without the disk entries, or with a position out of range, leaves the sides as they
  // are and the drive inside them.
  Bytes other = state;
  const machine::Entry side = machine::Find("DDT0");
  ASSERT_NE(side.size, 0u);
  other[side.offset - 8] = 'X';  // the tag no longer matches
  const machine::Entry pointer = machine::Find("DPTR");
  ASSERT_EQ(pointer.size, 4u);
  other[pointer.offset + 3] = 0x7F;
  const machine::Entry inserted = machine::Find("INDI");
  other[inserted.offset] = 9;
  WriteAt(8, 0x33);
  ASSERT_TRUE(machine::LoadState(other));
  EXPECT_EQ(Read(0x4032) & 7, 7);  // side 9 does not exist: no disk in
  Command(VEKU_FDSInsert);
  EXPECT_EQ(ByteAt(8), 0x33);
}

}  // namespace
