/*
 * Tests how cartridge memory is switched into the CPU and picture address spaces, how that mapping
 * is saved and loaded, and how battery memory reaches its file. The fixture registers chips whose
 * pieces carry their own index, a test maps banks, and the helpers read back which piece shows at
 * an address. Chips have to be registered before they are mapped. For the state tests a mapping is
 * saved, changed and loaded, often with a restore hook that maps something else. The battery tests
 * add a scratch directory to the same fixture.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "support/cart_machine.h"
#include "support/numbered_banks.h"
#include "support/scratch_dir.h"
#include "veku/cart/cart.h"
#include "veku/console/veku.h"
#include "veku/cpu/x6502.h"
#include "veku/ppu/ppu.h"
#include "veku/ppu/ppu_internal.h"
#include "veku/utils/side_files.h"

namespace {

// The vectors own the chip memory while the cartridge layer works on raw pointers into it. Adding
// a chip under the same number replaces its vector, so banks mapped from the old one must be
// mapped anew.
class MappingTest : public ::testing::Test {
 protected:
  // The table-driven tests call this before each case, so that a mapping left by the previous case
  // cannot satisfy the next. Mirroring starts as vertical and not hard-wired, which lets setmirror
  // change it.
  void SetUp() override {
    machine::Reset();
    ResetCartMapping();
    SetupCartMirroring(MI_V, 0, nullptr);
  }

  void AddPrg(int chip, uint32 size, bool ram = false) {
    prg_[chip] = NumberedPrg(size);
    SetupCartPRGMapping(chip, prg_[chip].data(), size, ram);
  }

  void AddChr(int chip, uint32 size, bool ram = false) {
    chr_[chip] = NumberedChr(size);
    SetupCartCHRMapping(chip, chr_[chip].data(), size, ram);
  }

  std::array<std::vector<uint8>, kChipCount> prg_;
  std::array<std::vector<uint8>, kChipCount> chr_;
};

// A chip, one mapping call and the pieces expected afterwards.
struct PrgCase {
  const char* name;
  int chip;
  uint32 chip_size;  // 0: no chip registered
  std::function<void()> map;
  uint32 address;
  std::vector<int> pieces;  // 2 KiB pieces from address on; -1 unmapped
};

// Bank numbers wrap at the chip's size. Bank 17 of a 32 KiB chip with sixteen 2 KiB pieces is 17
// mod 16 = 1. The last 16 KiB bank of 128 KiB is bank 7, starting at piece 7 * 8 = 56. The 24 KiB
// chip has three 8 KiB banks, so its last is bank 2, pieces 8 to 11; a plain bit mask made for
// powers of two would not do there.
TEST_F(MappingTest, PrgBanks) {
  const PrgCase kCases[] = {
      {"8 KiB from a 2 KiB chip repeats it",
       0,
       0x800,
       [] { setprg8(0x8000, 5); },
       0x8000,
       {0, 0, 0, 0}},
      {"last 16 KiB bank of 128 KiB",
       0,
       0x20000,
       [] { setprg16(0xC000, kLastBank); },
       0xC000,
       {56, 57, 58, 59, 60, 61, 62, 63}},
      {"32 KiB from a 16 KiB chip maps it twice",
       0,
       0x4000,
       [] { setprg32(0x8000, 3); },
       0x8000,
       {0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7}},
      {"4 KiB from a 2 KiB chip", 0, 0x800, [] { setprg4(0x9000, 1); }, 0x9000, {0, 0}},
      {"2 KiB bank number wraps at the chip size",
       0,
       0x8000,
       [] { setprg2(0x8800, 17); },
       0x8800,
       {1}},
      {"a chip that is no power of two stays inside",
       0,
       0x6000,
       [] { setprg8(0x8000, kLastBank); },
       0x8000,
       {8, 9, 10, 11}},
      {"a chip smaller than 2 KiB maps nothing",
       0,
       0x400,
       [] { setprg8(0x8000, 0); },
       0x8000,
       {-1, -1, -1, -1}},
      {"an unregistered chip unmaps",
       5,
       0,
       [] { setprg8r(5, 0x8000, 0); },
       0x8000,
       {-1, -1, -1, -1}},
      {"work RAM chip at $6000",
       kWorkRamChip,
       0x2000,
       [] { setprg8r(kWorkRamChip, 0x6000, 0); },
       0x6000,
       {0, 1, 2, 3}},
  };
  for (const PrgCase& c : kCases) {
    SCOPED_TRACE(c.name);
    SetUp();
    if (c.chip_size) AddPrg(c.chip, c.chip_size);
    c.map();
    for (size_t i = 0; i < c.pieces.size(); ++i) {
      // Steps through the window one 2 KiB piece at a time: the fourth piece of a window at $8000
      // is checked at $9800.
      EXPECT_EQ(PrgPiece(c.address + static_cast<uint32>(i) * 0x800), c.pieces[i]) << i;
    }
  }
}

TEST_F(MappingTest, UnmappedPagesAreOpenBusAndWritesReachOnlyRam) {
  AddPrg(0, 0x8000);
  AddPrg(kWorkRamChip, 0x2000, true);
  setprg32(0x8000, 0);
  setprg8r(kWorkRamChip, 0x6000, 0);
  setprg8r(7, 0x4000, 0);  // no chip 7
  // A value that is no piece number here, so a read that returns it must have come from the data
  // bus.
  X.dataBus = 0x5A;
  EXPECT_EQ(CartBR(0x4123), 0x5A);
  EXPECT_EQ(CartBROB(0x5FFF), 0x5A);
  CartBW(0x4123, 1);  // ignored, and nothing to crash on
  CartBW(0x8000, 0x77);
  EXPECT_EQ(CartBR(0x8000), 0);  // ROM keeps its byte
  CartBW(0x6001, 0x77);
  EXPECT_EQ(CartBR(0x6001), 0x77);
}

// Bit n of writable stands for the 1 KiB page at n * 0x400, so a 4 KiB RAM bank at $1000 gives
// 0xF0.
struct ChrCase {
  const char* name;
  uint32 chip_size;
  bool ram;
  std::function<void()> map;
  std::array<int, 8> pieces;
  uint8 writable;
};

// Each case maps on top of bank 0, so pages it leaves alone show their own index. With 8 KiB of
// patterns, 4 KiB bank 3 wraps to 3 mod 2 = 1, pieces 4 to 7. In the mixed case 2 KiB bank 5 wraps
// to 1, pieces 2 and 3, and 1 KiB bank 9 wraps to piece 1.
TEST_F(MappingTest, ChrBanks) {
  const ChrCase kCases[] = {
      {"8 KiB bank of 32 KiB",
       0x8000,
       false,
       [] { setchr8(2); },
       {16, 17, 18, 19, 20, 21, 22, 23},
       0x00},
      {"8 KiB from a 4 KiB chip repeats it",
       0x1000,
       false,
       [] { setchr8(1); },
       {0, 1, 2, 3, 0, 1, 2, 3},
       0x00},
      {"4 KiB bank number wraps",
       0x2000,
       true,
       [] { setchr4(0x1000, 3); },
       {0, 1, 2, 3, 4, 5, 6, 7},
       0xF0},
      {"2 KiB and 1 KiB banks",
       0x2000,
       false,
       [] {
         setchr2(0x0800, 5);
         setchr1(0x1C00, 9);
       },
       {0, 1, 2, 3, 4, 5, 6, 1},
       0x00},
      {"RAM marks all pages writable",
       0x2000,
       true,
       [] { setchr8(0); },
       {0, 1, 2, 3, 4, 5, 6, 7},
       0xFF},
  };
  for (const ChrCase& c : kCases) {
    SCOPED_TRACE(c.name);
    SetUp();
    AddChr(0, c.chip_size, c.ram);
    setchr8(0);
    // The baseline mapping above has already marked RAM pages. Clearing the bits leaves those set
    // by the case itself; otherwise the 4 KiB case would read 0xFF instead of 0xF0.
    PPUCHRRAM = 0;
    c.map();
    for (uint32 i = 0; i < 8; ++i) EXPECT_EQ(ChrPiece(i * 0x400), c.pieces[i]) << i;
    EXPECT_EQ(PPUCHRRAM, c.writable);
  }
}

// The tile step that a picture line has drawn up to after `change`, made while the line has
// reached position 80 (tile step 10) with nothing drawn yet. Rendering is off and the line writes
// no pixels, so a catch-up shows only as the line's next tile step moving on.
int32 TileStepDrawnAfter(const std::function<void()>& change) {
  // The whole scratch is saved because the line pointers below aim at a local array, which is gone
  // once this function returns.
  const PpuScratch saved = ppu_scratch;
  const uint8 mask = PPU[1];
  std::array<uint8, kTileSteps * 8> row{};
  PpuScratch& w = ppu_scratch;
  w.Plinef = w.Pline = row.data();
  w.firsttile = 0;
  w.emit = false;
  w.input_hook = false;
  // Moves the line's start back instead of advancing the clock. A dot lasts 16 units, or 15 on
  // PAL, so 80 dots are 1280 or 1200 units.
  w.linestartts = timestamp * kCpuCycleUnits - 80 * (PAL ? 15 : 16);
  PPU[1] = 0;
  change();
  // Has to be read before the scratch is restored, which overwrites it with the old step.
  const int32 step = w.firsttile;
  ppu_scratch = saved;
  PPU[1] = mask;
  return step;
}

// Unlike program banks, where an absent chip unmaps the window, a pattern switch from an absent
// chip leaves the page and its writable bit as they were. With nothing changed, there is no need
// to draw the line up to the present either.
TEST_F(MappingTest, ChrFromAnAbsentChipChangesAndDrawsNothing) {
  uint8* before = VPage[1];
  const uint8 writable = PPUCHRRAM;
  EXPECT_EQ(TileStepDrawnAfter([] {
              setchr1(0x400, 3);
              setchr8r(4, 0);
            }),
            0);
  EXPECT_EQ(VPage[1], before);
  EXPECT_EQ(PPUCHRRAM, writable);

  // The same switch from a chip that is there draws the line up to the present first.
  AddChr(0, 0x2000);
  EXPECT_EQ(TileStepDrawnAfter([] { setchr1(0x400, 3); }), 10);
  EXPECT_EQ(ChrPiece(0x400), 3);
}

TEST_F(MappingTest, Mirroring) {
  const struct {
    int code;
    char expected;
  } kCases[] = {{MI_H, 'H'}, {MI_V, 'V'}, {MI_0, '0'}, {MI_1, '1'}};
  for (const auto& c : kCases) {
    setmirror(c.code);
    EXPECT_EQ(Mirroring(), c.expected) << c.code;
    EXPECT_EQ(PPUNTARAM, 0x0F);
  }
  // The four arguments choose a 1 KiB page for each name table in order. Tables 0 and 1 share one
  // page and 2 and 3 the other, which is horizontal mirroring.
  setmirrorw(0, 0, 1, 1);
  EXPECT_EQ(Mirroring(), 'H');
}

TEST_F(MappingTest, HardWiredMirroringIgnoresSetmirror) {
  SetupCartMirroring(MI_V, 1, nullptr);
  // Differs from the 0x0F that setmirror leaves behind, so an ignored call can be told from one
  // that took effect.
  PPUNTARAM = 0x03;
  setmirror(MI_H);
  EXPECT_EQ(Mirroring(), 'V');
  EXPECT_EQ(PPUNTARAM, 0x03);

  std::vector<uint8> extra(0x800);
  // Mode 4 is four-screen: tables 2 and 3 come from the extra 2 KiB, so table 3 starts 0x400 into
  // it.
  SetupCartMirroring(4, 1, extra.data());
  setmirror(MI_V);
  EXPECT_EQ(Mirroring(), 'F');
  EXPECT_EQ(vnapage[3], extra.data() + 0x400);
}

// Table 2 is mapped with its RAM flag at 0, which clears bit 2 of the writable mask: 0x0F becomes
// 0x0B.
TEST_F(MappingTest, NameTableFromBoardMemory) {
  std::vector<uint8> exram(0x400);
  setntamem(exram.data(), 0, 2);
  EXPECT_EQ(vnapage[2], exram.data());
  EXPECT_EQ(PPUNTARAM, 0x0B);
}

// The mapping record: what is mapped survives a load even where the board's registers do not
// say it.
TEST_F(MappingTest, LoadRestoresTheMappingInForce) {
  AddPrg(0, 0x10000);
  AddChr(0, 0x8000);
  VEKU_AddMappingState();
  setprg16(0x8000, 2);
  setchr8(1);
  setmirror(MI_H);
  const std::vector<uint8> state = machine::SaveState();

  // A board whose restore hook re-derives only part of it, and differently.
  setprg16(0x8000, 0);
  setchr8(3);
  setmirror(MI_1);
  GameStateRestore = [](int) {
    setprg16(0x8000, 3);
    setmirror(MI_V);
  };
  machine::LoadState(state);
  EXPECT_EQ(PrgBank8(0x8000), 4);
  EXPECT_EQ(ChrHalf(0x0000), 8);
  EXPECT_EQ(Mirroring(), 'H');

  // After the load the record follows the mapping again.
  setprg16(0x8000, 1);
  GameStateRestore = nullptr;
  machine::LoadState(machine::SaveState());
  EXPECT_EQ(PrgBank8(0x8000), 2);
}

// Guards against skipping the restore because the loaded record equals the current one. The hook
// moves the window to 8 KiB bank 6 in between, so the record has to be applied again to get back
// to 4.
TEST_F(MappingTest, LoadOfTheMappingAlreadyInForceSurvivesTheRestoreHook) {
  AddPrg(0, 0x10000);
  VEKU_AddMappingState();
  setprg16(0x8000, 2);
  const std::vector<uint8> state = machine::SaveState();

  // Nothing changed since the save, yet the hook maps another bank than the one in force.
  GameStateRestore = [](int) { setprg16(0x8000, 3); };
  machine::LoadState(state);
  GameStateRestore = nullptr;
  EXPECT_EQ(PrgBank8(0x8000), 4);
}

// A pointer means nothing to a later run, so the record can describe a page only in memory it
// knows. The pattern pages lie in memory that was named and come back; the name table lies in
// unnamed memory, so the load keeps what is mapped at that moment.
TEST_F(MappingTest, RecordNamesBoardMemoryOnlyWhenTold) {
  std::vector<uint8> board_chr = NumberedChr(0x2000);
  std::vector<uint8> other = NumberedChr(0x4000);
  VEKU_AddMappingMemory(board_chr.data(), 0x2000);
  VEKU_AddMappingState();
  setvram8(board_chr.data());
  setntamem(other.data() + 0x400, 1, 0);  // memory nobody named
  const std::vector<uint8> state = machine::SaveState();

  setvram8(other.data() + 0x2000);
  uint8* board_left = other.data();
  setntamem(board_left, 1, 0);
  machine::LoadState(state);
  EXPECT_EQ(VPage[0], board_chr.data());
  EXPECT_EQ(vnapage[0], board_left);  // unnamed: left as the board mapped it
}

TEST_F(MappingTest, GarbledRecordLeavesTheBoardsMapping) {
  AddPrg(0, 0x8000);
  AddChr(0, 0x2000);
  VEKU_AddMappingState();
  setprg32(0x8000, 0);
  setchr8(0);
  const machine::Entry record = machine::Find("CMAP");
  // The record has 44 slots of 6 bytes, 264 in all. The writes below rely on this layout: byte 0
  // picks the chip, byte 4 belongs to the offset and byte 5 claims the page is writable.
  ASSERT_EQ(record.size, 44u * 6);
  std::vector<uint8> state = machine::SaveState();
  for (uint32 i = 0; i < record.size; i += 6) {
    uint8* slot = &state[record.offset + i];
    // i moves in steps of 6, so i % 7 runs through 0, 6, 5, 4, 3, 2, 1 and the chip byte takes all
    // values from 0x10 to 0x16.
    slot[0] = static_cast<uint8>(0x10 + (i % 7));  // chips that exist or not
    slot[4] = 0x7F;                                // offsets far beyond any chip
    slot[5] = 1;
  }
  machine::LoadState(state);
  EXPECT_EQ(PrgBank8(0x8000), 0);
  EXPECT_EQ(ChrPiece(0), 0);
  EXPECT_EQ(Mirroring(), 'V');

  // A page of ROM stays read-only whatever the record claims.
  state = machine::SaveState();
  // Slot 16 is the 2 KiB page at 16 * 0x800 = $8000, and byte 5 is its writable flag. The offset
  // found earlier still fits because nothing was registered since.
  state[record.offset + 16 * 6 + 5] = 1;
  machine::LoadState(state);
  CartBW(0x8000, 0x33);
  EXPECT_EQ(CartBR(0x8000), 0);
}

// The extra tables lie in GameMemBlock, which the record can describe without a
// VEKU_AddMappingMemory call.
TEST_F(MappingTest, FourScreenTablesInTheConsolesBlockSurviveALoad) {
  VEKU_AddMappingState();
  SetupCartMirroring(4, 0, GameMemBlock + 0xC000);
  const std::vector<uint8> state = machine::SaveState();
  setmirror(MI_H);
  machine::LoadState(state);
  EXPECT_EQ(Mirroring(), 'F');
  EXPECT_EQ(vnapage[2], GameMemBlock + 0xC000);
}

class BatteryTest : public MappingTest {
 protected:
  // The override hides the base version, so it has to call it, or the console and cartridge state
  // would carry over from the previous test.
  void SetUp() override {
    MappingTest::SetUp();
    dir_ = scratch_.Dir();
    std::filesystem::create_directories(dir_ / "sav");
    VEKUI_SetBaseDirectory(dir_.string());
    path_ = dir_ / "sav" / "game.sav";
  }

  test_support::ScratchDir scratch_;
  std::filesystem::path dir_;
  std::filesystem::path path_;
};

// The file is the bare block with no header, hence exactly 8192 bytes. Clearing the memory between
// save and load proves that the bytes came from the file.
TEST_F(BatteryTest, OneBlockIsTheWholeFileAndLoadsBack) {
  std::vector<uint8> wram(8192);
  for (size_t i = 0; i < wram.size(); ++i) wram[i] = static_cast<uint8>(i * 3);
  CartInfo info{};
  info.hasBattery = 1;
  info.saveBlocks[0] = wram.data();
  info.saveBlockLengths[0] = 8192;
  VEKU_SaveGameSave(&info);
  EXPECT_EQ(std::filesystem::file_size(path_), 8192u);

  const std::vector<uint8> saved = wram;
  VEKU_ClearGameSave(&info);
  EXPECT_EQ(wram, std::vector<uint8>(8192, 0));
  VEKU_LoadGameSave(&info);
  EXPECT_EQ(wram, saved);

  // The flag is global, so it is put back right after the load; left set, it would stop later
  // tests from loading.
  disableBatteryLoading = 1;
  VEKU_ClearGameSave(&info);
  VEKU_LoadGameSave(&info);
  disableBatteryLoading = 0;
  EXPECT_EQ(wram, std::vector<uint8>(8192, 0));
}

TEST_F(BatteryTest, ShortFileFillsAsFarAsItGoes) {
  {
    // The inner scope closes the stream, so the three bytes are on disk before the load.
    std::ofstream out(path_, std::ios::binary);
    out << "abc";
  }
  std::vector<uint8> block0(4, 0xEE);
  std::vector<uint8> block1(4, 0xEE);
  CartInfo info{};
  info.hasBattery = 1;
  info.saveBlocks[0] = block0.data();
  info.saveBlockLengths[0] = 4;
  info.saveBlocks[1] = block1.data();
  info.saveBlockLengths[1] = 4;
  // Three bytes fill the start of the first block. Its fourth byte and the whole second block keep
  // the 0xEE they had.
  VEKU_LoadGameSave(&info);
  EXPECT_EQ(block0, (std::vector<uint8>{'a', 'b', 'c', 0xEE}));
  EXPECT_EQ(block1, std::vector<uint8>(4, 0xEE));
}

// info{} leaves saveBlocks[0] null, and without that block nothing is written even though block 1
// has data.
TEST_F(BatteryTest, NoFileWithoutTheFirstBlock) {
  std::vector<uint8> block1(16);
  CartInfo info{};
  info.hasBattery = 1;
  info.saveBlocks[1] = block1.data();
  info.saveBlockLengths[1] = 16;
  VEKU_SaveGameSave(&info);
  EXPECT_FALSE(std::filesystem::exists(path_));
}

TEST_F(BatteryTest, UnwritableFileIsReported) {
  // With the directory gone, the file cannot be created and the open itself fails.
  std::filesystem::remove_all(dir_ / "sav");
  std::vector<uint8> wram(16);
  CartInfo info{};
  info.hasBattery = 1;
  info.saveBlocks[0] = wram.data();
  info.saveBlockLengths[0] = 16;
  const machine::Output output = machine::Capture([&] { VEKU_SaveGameSave(&info); });
  EXPECT_NE(output.err.find("cannot be written to"), std::string::npos) << output.err;
}

// Covers the step after a successful open. With buffered output, an error on 16 bytes may not
// appear until the flush or close, so those results count too.
TEST_F(BatteryTest, FailedWriteIsReported) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  std::filesystem::create_symlink("/dev/full", path_);  // opens, but every write fails
  std::vector<uint8> wram(16);
  CartInfo info{};
  info.hasBattery = 1;
  info.saveBlocks[0] = wram.data();
  info.saveBlockLengths[0] = 16;
  const machine::Output output = machine::Capture([&] { VEKU_SaveGameSave(&info); });
  EXPECT_NE(output.err.find("cannot be written to"), std::string::npos) << output.err;
}

}  // namespace
