/*
 * Builds iNES images in memory, runs them through iNESLoad and checks what the loader leaves
 * behind: ROM buffers, header fields, printed report, memory mapping, save states and battery
 * file. Load closes the previous image, resets the machine and loads the new one, so one test can
 * go through several images. Power must follow Load before a test uses the CPU handlers in ARead
 * and BWrite. Both replace output_, so a report has to be checked before the next such call.
 */
#include "veku/loaders/ines.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/cart_machine.h"
#include "support/ines_image.h"
#include "support/numbered_banks.h"
#include "support/scratch_dir.h"
#include "veku/cart/cart.h"
#include "veku/console/veku.h"
#include "veku/cpu/memory.h"
#include "veku/ppu/ppu.h"
#include "veku/utils/memory.h"

namespace {

using test_support::InesFile;

// The units in which the header counts PRG ROM and CHR ROM.
constexpr uint32 kPrg = 16384;
constexpr uint32 kChr = 8192;

std::vector<uint8> Concat(std::vector<uint8> a, const std::vector<uint8>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class INesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = scratch_.Dir();
    // The battery test puts its file in this folder, as sav/game.sav.
    std::filesystem::create_directories(dir_ / "sav");
    machine::Reset(dir_.string());
  }
  void TearDown() override { Close(); }

  // Returns the loader's own result, 1 for success and 0 for a refused image. The default name
  // matters to the battery test, whose save file is called game.sav after it.
  int Load(const std::vector<uint8>& image, const char* name = "roms/game.nes", int vid = 0) {
    Close();
    machine::Reset(dir_.string());
    VEKUFILE* fp = machine::OpenImage(image);
    int result = 0;
    output_ = machine::Capture([&] { result = iNESLoad(name, fp, vid); });
    machine::CloseImage(fp);
    return result;
  }
  void Close() {
    // The close command is sent only while the iNES loader is installed. Clearing the pointer
    // afterwards makes a second Close harmless, which happens when a test closes the image itself
    // and TearDown follows.
    if (GameInterface == iNESGI) iNESGI(GI_CLOSE);
    GameInterface = nullptr;
  }
  void Power() {
    // Handlers are cleared over the whole address space first, so that what a test reads
    // afterwards was installed by this power-on and not by an earlier image.
    SetReadHandler(0, 0xFFFF, nullptr);
    SetWriteHandler(0, 0xFFFF, nullptr);
    output_ = machine::Capture([] { iNESGI(GI_POWER); });
  }
  static bool Registered(const std::string& tag) { return machine::Find(tag).size != 0; }

  test_support::ScratchDir scratch_;
  std::filesystem::path dir_;
  machine::Output output_;
};

// Two ways to fail: 15 bytes is one short of the 16-byte header, and 0x1B in byte 3 breaks the
// signature, which ends in 0x1A. A refused image must leave no ROM buffer and print nothing.
TEST_F(INesTest, NotAnINesImage) {
  std::vector<uint8> image = InesFile(1, 1, 0, 0, {});
  EXPECT_EQ(Load({image.begin(), image.begin() + 15}), 0);
  image[3] = 0x1B;
  EXPECT_EQ(Load(image), 0);
  EXPECT_EQ(ROM, nullptr);
  EXPECT_EQ(output_.out, "");
}

TEST_F(INesTest, HeaderWithNothingAfterItLoadsAsFilledBuffers) {
  ASSERT_EQ(Load(InesFile(1, 1, 0, 0, {})), 1);
  // Missing data counts as 0xFF bytes, and the CRC covers them: 16384 + 8192 = 24576 bytes, PRG
  // and CHR together.
  const std::vector<uint8> ff(kPrg + kChr, 0xFF);
  EXPECT_EQ(iNESGameCRC32, static_cast<uint32>(crc32(0, ff.data(), ff.size())));
  EXPECT_EQ(ROM[kPrg - 1], 0xFF);
  EXPECT_EQ(VROM[kChr - 1], 0xFF);
  EXPECT_NE(output_.out.find(" PRG ROM:    1 x 16KiB\n CHR ROM:    1 x  8KiB\n ROM CRC32:  0x"),
            std::string::npos)
      << output_.out;
  EXPECT_NE(output_.out.find(" Mapper #:  0\n Mapper name: NROM\n Mirroring: Horizontal\n"
                             " Battery-backed: No\n Trained: No\n"),
            std::string::npos);
  EXPECT_EQ(GameInterface, iNESGI);
  EXPECT_EQ(GameInfo->mapperNumber, 0);
}

// The count byte cannot hold 256, so 0 stands for it, giving 256 * 16384 = 4 MiB of PRG.
TEST_F(INesTest, ZeroPrgCountMeans256Units) {
  ASSERT_EQ(Load(InesFile(0, 0, 0, 0, {})), 1);
  EXPECT_EQ(ROM_size, 256u);
  EXPECT_EQ(PRGsize[0], 256 * kPrg);
}

TEST_F(INesTest, RoundedPrgReadTakesTheStartOfTheChrData) {
  // Three PRG units, two CHR units and 16 KiB more, numbered through in 2 KiB pieces so that each
  // buffer tells where in the file it was read from.
  const std::vector<uint8> data = NumberedPrg(5 * kPrg);
  constexpr uint32 kPiece = 2048;
  // The header asks for 3 PRG units, and the buffer is rounded up to 4. Reading 4 units uses up 4
  // * 16384 / 2048 = 32 pieces, so the CHR ROM starts at piece 32; reading 3 leaves it at piece
  // 24. The mapper number joins the high nibbles of both flag bytes: 0x40 and 0xE0 make 0xE4,
  // which is 228.
  const struct {
    const char* name;
    uint8 flags6, flags7;
    uint32 prg_units_read;
    int first_chr_piece;  // the file's piece at the start of the CHR ROM
  } kCases[] = {
      {"mapper 2 reads the rounded count", 0x20, 0x00, 4, 32},
      {"mapper 228 reads the header's own count", 0x40, 0xE0, 3, 24},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Load(InesFile(3, 2, c.flags6, c.flags7, data)), 1);
    EXPECT_EQ(ROM_size, 4u);
    const uint32 read = c.prg_units_read * kPrg;
    EXPECT_TRUE(std::equal(ROM, ROM + read, data.begin()));
    // With 3 units read, the fourth must keep its 0xFF fill. With 4 read the range is empty and
    // the check passes by itself.
    EXPECT_TRUE(std::all_of(ROM + read, ROM + 4 * kPrg, [](uint8 b) { return b == 0xFF; }));
    // The CHR ROM is read from where the PRG read ended.
    EXPECT_EQ(VROM[0] | VROM[1] << 8, c.first_chr_piece);
    EXPECT_TRUE(std::equal(VROM, VROM + 2 * kChr, data.begin() + c.first_chr_piece * kPiece));
    const std::string report = " PRG ROM:    " + std::to_string(c.prg_units_read) + " x 16KiB";
    EXPECT_NE(output_.out.find(report), std::string::npos) << output_.out;
  }
}

TEST_F(INesTest, FourScreen) {
  // 0x09 sets the four-screen bit (0x08) together with the vertical bit (0x01); four-screen has to
  // win.
  ASSERT_EQ(Load(InesFile(1, 1, 0x09, 0, {})), 1);
  EXPECT_NE(output_.out.find(" Mirroring: None (Four-screen)\n"), std::string::npos);
  EXPECT_TRUE(Registered("EXNR"));
  EXPECT_EQ(Mirroring(), 'F');
  EXPECT_EQ(iNESCart.mirroring, 2);
}

TEST_F(INesTest, TextInTheHeaderTailIsCleared) {
  std::vector<uint8> image = InesFile(2, 1, 0x20, 0, {});
  const char kText[] = "Any Tool";
  // Eight letters and the closing zero fill bytes 7 to 15 exactly. Left in place, the 'A' (0x41)
  // in byte 7 would add a high nibble of 4 and turn mapper 2 into 0x42, or 66, the number the
  // second load gets from a real 0x40.
  std::copy(kText, kText + 9, image.begin() + 7);
  ASSERT_EQ(Load(image), 1);
  EXPECT_EQ(MapperNo, 2);
  for (int i = 7; i < 16; ++i) EXPECT_EQ(head[i], 0) << i;

  // A real high nibble followed by zeros is no text.
  ASSERT_EQ(Load(InesFile(2, 1, 0x20, 0x40, {})), 1);
  EXPECT_EQ(MapperNo, 66);
}

TEST_F(INesTest, VideoSystemFromTheBaseName) {
  // The third argument of iNESLoad turns the name check on. A mark in the folder name does not
  // count, both kinds of slash end the folder part, and with the flag at 0 the setting is not
  // touched.
  const struct {
    const char* name;
    int flag;
    int expected;
  } kCases[] = {
      {"roms/Game (E).nes", 1, 1}, {"roms\\Game (PAL).nes", 1, 1}, {"roms/Game (U).nes", 1, 0},
      {"roms (E)/game.nes", 1, 0}, {"roms/Game (E).nes", 0, -1},
  };
  for (const auto& c : kCases) {
    FSettings.pal = 7;  // left as it was unless the loader chooses
    ASSERT_EQ(Load(InesFile(1, 1, 0, 0, {}), c.name, c.flag), 1);
    EXPECT_EQ(FSettings.pal, c.expected < 0 ? 7 : c.expected) << c.name;
  }
  // The setting outlives the reset inside Load, as the row expecting 7 relies on, so it has to be
  // put back by hand for later tests.
  FSettings.pal = 0;
}

TEST_F(INesTest, MapperWithoutAnyBoardLoadsWithTheDefaultLayout) {
  ASSERT_EQ(Load(InesFile(4, 1, 0xF0, 0xF0, NumberedPrg(4 * kPrg))), 1);
  EXPECT_EQ(MapperNo, 255);
  Power();
  EXPECT_NE(output_.err.find("iNES mapper #255 is not supported at all."), std::string::npos);
  // Four 16 KiB units are eight 8 KiB banks, so the default layout shows bank 0 at $8000 and the
  // last one, 7, at $E000.
  EXPECT_EQ(PrgBank8(0x8000), 0);
  EXPECT_EQ(PrgBank8(0xE000), 7);
  BWrite[0x6010](0x6010, 0x44);
  EXPECT_EQ(GameMemBlock[0x10], 0x44);
}

TEST_F(INesTest, OldStyleStateAndTheMappingItDoesNotReapply) {
  ASSERT_EQ(Load(InesFile(4, 0, 0xF1, 0xF0, NumberedPrg(4 * kPrg))), 1);
  Power();
  // The order is compared as well as the names, so a chunk added, removed or moved makes this
  // fail.
  const std::vector<std::string> expected = {"WRAM", "CHRR", "MPBY", "MIRR", "IRQC", "IQL1",
                                             "IRQA", "PBL",  "CBL0", "CBL1", "CBL2", "CBL3",
                                             "CBL4", "CBL5", "CBL6", "CBL7", "CMAP"};
  EXPECT_EQ(machine::Tags(), expected);

  ROM_BANK8(0x8000, 3);
  MIRROR_SET2(0);
  VRAM_BANK1(0x0400, 5);
  const std::vector<uint8> state = machine::SaveState();
  // Each mapping is changed after the save, so bank 3, 'H' and CHR page 5 can only come back
  // through the loaded state. Page 5 lies at 0xA000 + 5 * 0x400 = 0xB400 in GameMemBlock.
  ROM_BANK8(0x8000, 0);
  MIRROR_SET2(1);
  VRAM_BANK1(0x0400, 0);
  machine::LoadState(state);
  EXPECT_EQ(PrgBank8(0x8000), 3);
  EXPECT_EQ(Mirroring(), 'H');
  EXPECT_EQ(VPage[1], GameMemBlock + 0xA000 + 5 * 0x400);
}

TEST_F(INesTest, OldStyleBoardTagsStayApartFromTheLoaders) {
  for (uint8 flags6 : {uint8{0x00}, uint8{0x60}, uint8{0x70}}) {  // 64, 166, 167
    SCOPED_TRACE(flags6);
    const uint8 flags7 = flags6 == 0 ? 0x40 : 0xA0;
    ASSERT_EQ(
        Load(InesFile(4, 2, flags6, flags7, Concat(NumberedPrg(4 * kPrg), NumberedChr(2 * kChr)))),
        1);
    Power();
    const std::vector<std::string> tags = machine::Tags();
    // A set drops duplicates, so equal sizes mean that no tag was registered twice.
    EXPECT_EQ(std::set<std::string>(tags.begin(), tags.end()).size(), tags.size());
    EXPECT_TRUE(Registered("DREG"));
  }
}

TEST_F(INesTest, ChrRamForBoardTableBoards) {
  ASSERT_EQ(Load(InesFile(2, 0, 0xD0, 0, {})), 1);  // CPROM
  ASSERT_TRUE(Registered("CHRR"));
  EXPECT_EQ(machine::Find("CHRR").size, 16384u);
  EXPECT_EQ(CHRRAMSize, 16384);
  // Both names point to one buffer, which is why the CHR RAM can be read through VROM below.
  EXPECT_EQ(UNIFchrrama, VROM);

  ASSERT_EQ(Load(InesFile(2, 0, 0x20, 0, {})), 1);  // UNROM
  EXPECT_EQ(machine::Find("CHRR").size, 8192u);
  EXPECT_EQ(VROM[4], 0xFF);  // the power-on pattern
  Power();
  EXPECT_EQ(PPUCHRRAM, 0xFF);
}

TEST_F(INesTest, Trainer) {
  // Onto the work RAM of a board that has it at $7000...
  ASSERT_EQ(Load(InesFile(2, 1, 0x04, 0, {}, /*trainer=*/true)), 1);
  // Copied, along with the CRC and MD5, because the next Load replaces the globals they come from.
  std::vector<uint8> trainer(trainerpoo, trainerpoo + 512);
  const uint32 crc = iNESGameCRC32;
  const std::vector<uint8> md5(iNESCart.imageMd5, iNESCart.imageMd5 + 16);
  Power();
  for (uint32 i = 0; i < 512; ++i) ASSERT_EQ(ARead[0x7000 + i](0x7000 + i), trainer[i]) << i;

  // ...or served by its own reader on one without.
  ASSERT_EQ(Load(InesFile(2, 1, 0x24, 0, {}, true)), 1);
  Power();
  EXPECT_EQ(ARead[0x71FF](0x71FF), trainer[511]);
  EXPECT_EQ(ARead[0x7000](0x7000), trainer[0]);

  // The trainer is not part of the image keys.
  ASSERT_EQ(Load(InesFile(2, 1, 0x00, 0, {})), 1);
  EXPECT_EQ(iNESGameCRC32, crc);
  EXPECT_EQ(std::vector<uint8>(iNESCart.imageMd5, iNESCart.imageMd5 + 16), md5);
}

TEST_F(INesTest, OldInterfaceChrRamBanks) {
  ASSERT_EQ(Load(InesFile(1, 0, 0xF0, 0xF0, {})), 1);
  Power();
  // Bank 1 of 4 KiB covers the 1 KiB pages 4 to 7, which land in slots 4 to 7. The page pointers
  // and the bank list must both follow.
  VRAM_BANK4(0x1000, 1);
  for (uint32 i = 0; i < 4; ++i) {
    EXPECT_EQ(VPage[4 + i], GameMemBlock + 0xA000 + (4 + i) * 0x400) << i;
    EXPECT_EQ(iNESCHRBankList[4 + i], 4 + i);
  }
}

TEST_F(INesTest, BatteryFileFillsTheWorkRamAndIsWrittenAtClose) {
  std::vector<uint8> saved(8192);
  // A pattern that varies by address, so that neither a blank nor a shifted buffer passes: byte 1
  // is 1 ^ 0x5A = 0x5B.
  for (size_t i = 0; i < saved.size(); ++i) saved[i] = static_cast<uint8>(i ^ 0x5A);
  test_support::ScratchDir::WriteBytes((dir_ / "sav" / "game.sav").string(), saved);
  ASSERT_EQ(Load(InesFile(2, 1, 0x02, 0, {})), 1);  // NROM with a battery
  Power();
  EXPECT_EQ(ARead[0x6001](0x6001), saved[1]);
  BWrite[0x6001](0x6001, 0x99);
  // The file is read only after this, since the work RAM is written out at close. TearDown's own
  // Close then finds nothing to do.
  Close();
  std::ifstream in(dir_ / "sav" / "game.sav", std::ios::binary);
  const std::vector<uint8> written((std::istreambuf_iterator<char>(in)), {});
  ASSERT_EQ(written.size(), 8192u);
  EXPECT_EQ(written[1], 0x99);
}

TEST_F(INesTest, SaveWritesTheImageBack) {
  const std::vector<uint8> image =
      InesFile(1, 1, 0x01, 0, Concat(NumberedPrg(kPrg), NumberedChr(kChr)));
  ASSERT_EQ(Load(image), 1);
  const std::string out = (dir_ / "copy.nes").string();
  ASSERT_EQ(iNesSaveAs(out.c_str()), 1);
  std::ifstream in(out, std::ios::binary);
  EXPECT_EQ(std::vector<uint8>((std::istreambuf_iterator<char>(in)), {}), image);
  // The folder does not exist, so the file cannot be opened and the result is 0.
  EXPECT_EQ(iNesSaveAs((dir_ / "no" / "such.nes").string().c_str()), 0);

  // The CHR ROM that the header announces is gone (a database fix drops it): nothing to write.
  VEKU_free(VROM);
  VROM = nullptr;
  VROM_size = 0;
  EXPECT_EQ(iNesSaveAs(out.c_str()), 0);
}

TEST_F(INesTest, ReadRomByteFollowsTheFileLayout) {
  EXPECT_EQ(VEKU_ReadRomByte(4), 0);  // no image
  ASSERT_EQ(Load(InesFile(1, 1, 0, 0, Concat(NumberedPrg(kPrg), NumberedChr(kChr)))), 1);
  EXPECT_EQ(VEKU_ReadRomByte(0), 'N');
  EXPECT_EQ(VEKU_ReadRomByte(16 + 0x800), 1);         // PRG piece 1
  EXPECT_EQ(VEKU_ReadRomByte(16 + kPrg + 0x400), 1);  // CHR piece 1
  // 16 + 16384 + 8192 is the first offset past the CHR ROM; reading there gives 0 instead of
  // running off the buffer.
  EXPECT_EQ(VEKU_ReadRomByte(16 + kPrg + kChr), 0);
  Close();
  EXPECT_EQ(VEKU_ReadRomByte(0), 0);
}

TEST_F(INesTest, BoardTable) {
  int rows = 0;
  int last = -1;
  for (const BoardMapping* row = bmap; !IsEndRow(*row); ++row) {
    // Numbers must rise strictly, which also rules out two rows for one mapper. The loop depends
    // on the end row to stop.
    EXPECT_GT(row->number, last) << row->name;
    EXPECT_NE(row->init, nullptr) << row->name;
    last = row->number;
    ++rows;
  }
  // An exact count: adding or removing a board means changing it here, and the same goes for the
  // 29 old-style mappers below.
  EXPECT_EQ(rows, 179);
  int old_style = 0;
  for (int n = 0; n < 256; ++n) {
    if (!iNESIsOldStyleMapper(n)) continue;
    ++old_style;
    // A mapper reported as old-style must have an init function in this table.
    EXPECT_NE(MapInitTab[n], nullptr) << n;
  }
  EXPECT_EQ(old_style, 29);
}

}  // namespace
