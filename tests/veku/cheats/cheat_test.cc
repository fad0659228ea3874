#include "veku/cheats/cheat.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/cart_machine.h"
#include "support/cheat_list.h"
#include "support/ines_image.h"
#include "support/scratch_dir.h"
#include "veku/console/veku.h"
#include "veku/cpu/memory.h"
#include "veku/cpu/x6502.h"
#include "veku/input/input.h"

namespace {

using test_support::Cheat;

using test_support::ListCheats;

// A temporary stream holding text, positioned at its start.
FILE* Stream(const std::string& text) {
  FILE* fp = std::tmpfile();
  std::fwrite(text.data(), 1, text.size(), fp);
  std::rewind(fp);
  return fp;
}

std::string Contents(FILE* fp) {
  std::rewind(fp);
  std::string text;
  for (int ch = std::fgetc(fp); ch != EOF; ch = std::fgetc(fp)) {
    text.push_back(static_cast<char>(ch));
  }
  return text;
}

// What the handler underneath a substituted address gives; counts its calls.
uint8 underneath = 0;
int underneath_calls = 0;
uint8 Underneath(uint32 /*A*/) {
  ++underneath_calls;
  return underneath;
}
uint8 BoardHandler(uint32 /*A*/) { return 0xB0; }

uint8 Read(uint32 A) { return ARead[A](A); }

class CheatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = scratch_.Dir();
    std::filesystem::create_directories(dir_ / "cheats");
    machine::Reset(dir_.string());
    VEKU_CheatResetRAM();
    VEKU_CheatAddRAM(2, 0, ram_.data());
    SetReadHandler(0x8000, 0x80FF, Underneath);
    underneath = 0;
    underneath_calls = 0;
  }
  // The pages point into this fixture's RAM, so they go with it.
  void TearDown() override {
    VEKU_FlushGameCheats(nullptr, 1);
    VEKU_CheatResetRAM();
  }

  void Load(const std::string& text) {
    FILE* fp = Stream(text);
    machine::Capture([fp] { VEKU_LoadGameCheats(fp); });
    std::fclose(fp);
  }
  // The list as the cheat file would hold it; the list is emptied.
  static std::string Written() {
    FILE* fp = std::tmpfile();
    VEKU_FlushGameCheats(fp, 0);
    std::string text = Contents(fp);
    std::fclose(fp);
    return text;
  }
  std::filesystem::path File() const { return dir_ / "cheats" / "game.cht"; }

  test_support::ScratchDir scratch_;
  std::filesystem::path dir_;
  std::array<uint8, 2048> ram_{};
};

TEST_F(CheatTest, FileLines) {
  const std::string long_line(5000, '0');  // read as lines of 2047 characters, none parses
  const struct {
    const char* line;
    std::vector<Cheat> expected;
  } kCases[] = {
      {"SC:8010:05:03:x\n", {{"x", 0x8010, 0x05, 0x03, 0, 1}}},
      {"0300:01:Lives\r\n", {{"Lives", 0x0300, 0x01, -1, 1, 0}}},
      {"S0300:ff:a\tb\n", {{"a b", 0x0300, 0xFF, -1, 1, 1}}},
      {"C0300:01:7f:cmp\n", {{"cmp", 0x0300, 0x01, 0x7F, 1, 0}}},
      {"0300:::01:many colons\n", {{"1:many colons", 0x0300, 0x01, -1, 1, 0}}},
      // The name is taken from its fixed column, even when the fields were short.
      {"12:34:name\n", {{"me", 0x0012, 0x34, -1, 1, 0}}},
      // A line that ends before the name column gives an empty name.
      {"12:34\n", {{"", 0x0012, 0x34, -1, 1, 0}}},
      {"0300:01", {{"", 0x0300, 0x01, -1, 1, 0}}},
      // Lines that do not parse are skipped.
      {"0300\n", {}},
      {"SC:8010:05\n", {}},
      {"zz:01:x\n", {}},
      {"\n", {}},
      {"SC:\n", {}},
      {long_line.c_str(), {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    Load(c.line);
    EXPECT_EQ(ListCheats(), c.expected);
    VEKU_FlushGameCheats(nullptr, 1);
  }
}

TEST_F(CheatTest, GarbledFileIsSkippedLineByLine) {
  std::string garbage;
  uint32 seed = 12345;
  for (int i = 0; i < 20000; ++i) {
    seed = seed * 1103515245 + 12345;
    garbage.push_back(static_cast<char>(seed >> 16));
  }
  Load(garbage + "\n0300:01:ok\n");
  const std::vector<Cheat> list = ListCheats();
  ASSERT_FALSE(list.empty());
  EXPECT_EQ(list.back(), (Cheat{"ok", 0x0300, 1, -1, 1, 0}));
  for (const Cheat& c : list) {
    EXPECT_LE(c.address, 0xFFFFu);
    EXPECT_EQ(c.name.find_first_of("\r\n"), std::string::npos);
  }
  Written();  // every entry can be written back
}

TEST_F(CheatTest, FileReadsBackAsWritten) {
  const std::string text = "SC:8010:05:03:x\n0300:01:Lives\n:0301:02:\nS8020:10:sub\n";
  Load(text);
  EXPECT_EQ(Written(), text);
  EXPECT_TRUE(ListCheats().empty());

  // What the interface adds is written so that it reads back the same: the compare value keeps
  // its 8 bits and a line end inside a name becomes a blank.
  VEKUI_AddCheat("two\nlines", 0x0302, 0x03, 0x1FF, 0);
  const std::string written = Written();
  EXPECT_EQ(written, "C0302:03:ff:two lines\n");
  Load(written);
  EXPECT_EQ(ListCheats(), (std::vector<Cheat>{{"two lines", 0x0302, 3, 0xFF, 1, 0}}));
}

TEST_F(CheatTest, SubstituteAnswersReads) {
  underneath = 0x03;
  ASSERT_EQ(VEKUI_AddCheat("always", 0x8010, 0x05, -1, 1), 1);
  ASSERT_EQ(VEKUI_AddCheat("compare", 0x8020, 0x06, 0x03, 1), 1);
  EXPECT_EQ(Read(0x8010), 0x05);
  EXPECT_EQ(underneath_calls, 0);  // never asks the handler underneath
  EXPECT_EQ(Read(0x8020), 0x06);
  underneath = 0x04;
  EXPECT_EQ(Read(0x8020), 0x04);  // the compare value does not match: the byte read passes
  EXPECT_EQ(Read(0x8030), 0x04);  // an address without a cheat
  EXPECT_EQ(FrozenAddresses, (std::vector<uint16>{0x8010, 0x8020}));

  // An old-style cheat is no substitute, and a disabled substitute gives the address back.
  ASSERT_EQ(VEKUI_AddCheat("old", 0x8030, 0x07, -1, 0), 1);
  EXPECT_EQ(VEKUI_ToggleCheat(0), 0);
  EXPECT_EQ(Read(0x8010), 0x04);
  EXPECT_EQ(Read(0x8030), 0x04);
  EXPECT_EQ(FrozenAddressCount, 1);

  VEKU_FlushGameCheats(nullptr, 1);
  EXPECT_EQ(GetReadHandler(0x8020), Underneath);
  EXPECT_EQ(FrozenAddressCount, 0);
}

TEST_F(CheatTest, FirstEnabledSubstituteOfAnAddressWins) {
  VEKUI_AddCheat("first", 0x8010, 0x11, -1, 1);
  VEKUI_AddCheat("second", 0x8010, 0x22, -1, 1);
  EXPECT_EQ(Read(0x8010), 0x11);
  VEKUI_ToggleCheat(0);
  EXPECT_EQ(Read(0x8010), 0x22);
  VEKUI_DelCheat(1);
  EXPECT_EQ(GetReadHandler(0x8010), Underneath);
}

TEST_F(CheatTest, SubstitutesBeyondTheSlotsAreSkipped) {
  SetReadHandler(0x8000, 0x81FF, Underneath);
  underneath = 0x99;
  for (uint32 i = 0; i < 257; ++i) VEKUI_AddCheat("", 0x8000 + i, 0x01, -1, 1);
  EXPECT_EQ(FrozenAddressCount, 256);
  EXPECT_EQ(Read(0x80FF), 0x01);
  EXPECT_EQ(Read(0x8100), 0x99);
  EXPECT_EQ(GetReadHandler(0x8100), Underneath);
}

TEST_F(CheatTest, HandlersAreGivenBackOnlyWhereTheCheatStillHasThem) {
  VEKUI_AddCheat("a", 0x8010, 0x05, -1, 1);
  VEKUI_AddCheat("b", 0x8011, 0x06, -1, 1);
  // A board takes one address over after the cheat was installed.
  SetReadHandler(0x8011, 0x8011, BoardHandler);
  VEKUI_ToggleCheat(0);
  VEKUI_ToggleCheat(1);
  EXPECT_EQ(GetReadHandler(0x8010), Underneath);
  EXPECT_EQ(GetReadHandler(0x8011), BoardHandler);
}

TEST_F(CheatTest, SecondFileLoadKeepsTheHandlersUnderneath) {
  Load("S8010:05:one\n");
  Load("S8010:06:two\nS8011:07:three\n");
  EXPECT_EQ(Read(0x8010), 0x05);
  EXPECT_EQ(Read(0x8011), 0x07);
  VEKU_FlushGameCheats(nullptr, 1);
  EXPECT_EQ(GetReadHandler(0x8010), Underneath);
  EXPECT_EQ(GetReadHandler(0x8011), Underneath);
}

TEST_F(CheatTest, ListOperationsOutOfRange) {
  EXPECT_EQ(VEKUI_DelCheat(0), 0);
  EXPECT_EQ(VEKUI_ToggleCheat(0), -1);
  EXPECT_EQ(VEKUI_GetCheat(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(VEKUI_SetCheat(0, "x", 1, 1, 1, 1, 1), 0);
  VEKUI_AddCheat("a", 0x0300, 0x01, -1, 0);
  EXPECT_EQ(VEKUI_DelCheat(1), 0);
  EXPECT_EQ(VEKUI_SetCheat(0, nullptr, -1, -1, -2, -1, 1), 1);  // only the type changes
  EXPECT_EQ(ListCheats(), (std::vector<Cheat>{{"a", 0x0300, 1, -1, 1, 1}}));
  EXPECT_EQ(VEKUI_SetCheat(0, "b", 0x0301, 2, 3, 0, 0), 1);
  EXPECT_EQ(ListCheats(), (std::vector<Cheat>{{"b", 0x0301, 2, 3, 0, 0}}));
}

TEST_F(CheatTest, CheatFileAtClose) {
  const std::string text = "0300:01:Lives\n";
  std::ofstream(File()) << text;
  machine::Capture([] { VEKU_LoadGameCheats(nullptr); });
  ASSERT_EQ(ListCheats().size(), 1u);

  // Unchanged: the file stays as it was.
  std::filesystem::last_write_time(File(), std::filesystem::file_time_type{});
  VEKU_FlushGameCheats(nullptr, 0);
  EXPECT_EQ(std::filesystem::last_write_time(File()), std::filesystem::file_time_type{});

  // Changed: written back.
  machine::Capture([] { VEKU_LoadGameCheats(nullptr); });
  VEKUI_AddCheat("more", 0x0301, 0x02, -1, 0);
  VEKU_FlushGameCheats(nullptr, 0);
  std::ifstream in(File());
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text + "0301:02:more\n");

  // Emptied: deleted.
  machine::Capture([] { VEKU_LoadGameCheats(nullptr); });
  VEKUI_DelCheat(0);
  VEKUI_DelCheat(0);
  VEKU_FlushGameCheats(nullptr, 0);
  EXPECT_FALSE(std::filesystem::exists(File()));

  // No file: nothing is shown, nothing is added.
  const machine::Output output = machine::Capture([] { VEKU_LoadGameCheats(nullptr); });
  EXPECT_EQ(output.out, "");
  EXPECT_TRUE(ListCheats().empty());
}

TEST_F(CheatTest, CheatFileThatCannotBeWritten) {
  std::filesystem::remove_all(dir_ / "cheats");
  VEKUI_AddCheat("a", 0x0300, 0x01, -1, 0);
  const machine::Output output = machine::Capture([] { VEKU_FlushGameCheats(nullptr, 0); });
  EXPECT_EQ(output.err, "Error saving cheats.\n");
  EXPECT_TRUE(ListCheats().empty());
}

TEST_F(CheatTest, GameGenieCodes) {
  const struct {
    const char* code;
    int address, value, compare;
  } kCases[] =
      {
          {"GOSSIP", 0xD1DD, 0x14, -1},     {"gossip", 0xD1DD, 0x14, -1},
          {"ZEXPYGLA", 0x94A7, 0x02, 0x03}, {"AAAAAA", 0x8000, 0x00, -1},
          {"#AAAAA", 0x8000, 0x00, -1},  // a letter outside the table counts as A
      };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.code);
    int address = 0, value = 0, compare = 0;
    ASSERT_EQ(VEKUI_DecodeGG(c.code, &address, &value, &compare), 1);
    EXPECT_EQ(address, c.address);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(compare, c.compare);
  }
  int address = 0, value = 0, compare = 0;
  EXPECT_EQ(VEKUI_DecodeGG("GOSSIPP", &address, &value, &compare), 0);
  EXPECT_EQ(VEKUI_DecodeGG("", &address, &value, &compare), 0);
}

TEST_F(CheatTest, ProActionReplayCodes) {
  const struct {
    const char* code;
    int result, address, type;
  } kCases[] = {
      {"00001234", 1, 0x3491, 1}, {"00000000", 1, 0x007F, 0}, {"0000ff00", 1, 0x017E, 1},
      {"0000123", 0, 0, 0},       {"0000123g", 0, 0, 0},      {"00 01234", 0, 0, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.code);
    int address = 0, value = 9, compare = 0, type = 9;
    ASSERT_EQ(VEKUI_DecodePAR(c.code, &address, &value, &compare, &type), c.result);
    if (!c.result) continue;
    EXPECT_EQ(address, c.address);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(compare, -1);
    EXPECT_EQ(type, c.type);
  }
}

TEST_F(CheatTest, OldStyleCheatsAndDirectAccess) {
  VEKUI_AddCheat("lives", 0x0005, 0x09, -1, 0);
  VEKUI_AddCheat("no page", 0x6000, 0x09, -1, 0);
  VEKU_ApplyPeriodicCheats();
  EXPECT_EQ(ram_[5], 0x09);
  VEKU_CheatSetByte(0x0006, 0x44);
  EXPECT_EQ(ram_[6], 0x44);
  underneath = 0x55;
  EXPECT_EQ(VEKU_CheatGetByte(0x8000), 0x55);
  EXPECT_EQ(VEKU_CheatGetByte(0x10000), 0);
  VEKU_CheatSetByte(0x10000, 1);  // ignored
}

struct Found {
  uint32 address;
  int original, current;
  bool operator==(const Found&) const = default;
};

std::vector<Found> Candidates() {
  std::vector<Found> found;
  VEKUI_CheatSearchGet(
      [](uint32 address, uint8 original, uint8 current, void* data) {
        static_cast<std::vector<Found>*>(data)->push_back({address, original, current});
        return 1;
      },
      &found);
  return found;
}

TEST_F(CheatTest, SearchFilters) {
  ram_.fill(0);
  ram_[0x10] = 3;
  ram_[0x11] = 5;
  VEKUI_CheatSearchBegin();
  EXPECT_EQ(VEKUI_CheatSearchGetCount(), 2048);
  ram_[0x10] = 5;
  ram_[0x11] = 3;
  VEKUI_CheatSearchEnd(2, 0, 2);  // changed by 2 either way
  EXPECT_EQ(Candidates(), (std::vector<Found>{{0x10, 3, 5}, {0x11, 5, 3}}));
  VEKUI_CheatSearchEnd(7, 0, 2);  // went up by 2
  EXPECT_EQ(Candidates(), (std::vector<Found>{{0x10, 3, 5}}));
  VEKUI_CheatSearchEnd(99, 0, 0);  // no such filter: nothing changes
  EXPECT_EQ(VEKUI_CheatSearchGetCount(), 1);

  VEKUI_CheatSearchShowExcluded();
  VEKUI_CheatSearchSetCurrentAsOriginal();
  VEKUI_CheatSearchEnd(4, 3, 0);  // now 3
  EXPECT_EQ(Candidates(), (std::vector<Found>{{0x11, 3, 3}}));
}

TEST_F(CheatTest, SearchRangeAndPagesThatGo) {
  VEKUI_CheatSearchBegin();
  std::vector<uint32> seen;
  static std::vector<uint32>* out = nullptr;
  out = &seen;
  VEKUI_CheatSearchGetRange(2, 4, [](uint32 address, uint8, uint8) {
    out->push_back(address);
    return 1;
  });
  EXPECT_EQ(seen, (std::vector<uint32>{2, 3, 4}));

  // The pages go with the game; the search passes over them rather than reading them.
  VEKU_CheatResetRAM();
  VEKUI_CheatSearchEnd(3, 0, 0);
  VEKUI_CheatSearchSetCurrentAsOriginal();
  EXPECT_EQ(VEKUI_CheatSearchGetCount(), 0);
  VEKU_CheatAddRAM(2, 0, ram_.data());
  EXPECT_EQ(VEKUI_CheatSearchGetCount(), 0);  // unsearchable until the next search begins
}

// Network play flushes the list mid-game and loads another; the search and the byte writer
// must still reach the game's RAM afterwards.
TEST_F(CheatTest, PagesOutliveAFlush) {
  for (int nosave : {0, 1}) {
    SCOPED_TRACE(nosave);
    VEKU_FlushGameCheats(nullptr, nosave);
    EXPECT_EQ(CheatRPtrs[0], ram_.data());
    VEKU_CheatSetByte(0x10, 0x77);
    EXPECT_EQ(ram_[0x10], 0x77);
    VEKUI_CheatSearchBegin();
    EXPECT_EQ(VEKUI_CheatSearchGetCount(), 2048);
  }
}

// A game that reads $C100 into $00 each loop, on NROM unless flags6 names another board.
std::string WriteGame(const std::filesystem::path& dir, uint8 flags6 = 0) {
  std::vector<uint8> prg(16384, 0xEA);
  const std::vector<uint8> loop = {0xAD, 0x00, 0xC1, 0x85, 0x00, 0x4C, 0x00, 0xC0};
  std::copy(loop.begin(), loop.end(), prg.begin());
  prg[0x100] = 0x11;
  for (size_t v = 0x3FFA; v < 0x4000; v += 2) {
    prg[v] = 0x00;
    prg[v + 1] = 0xC0;
  }
  prg.resize(prg.size() + 8192, 0);  // and 8 KiB of patterns, all zero
  const std::string path = (dir / "game.nes").string();
  test_support::ScratchDir::WriteBytes(path, test_support::InesFile(1, 1, flags6, 0, prg));
  return path;
}

// The work RAM behind a board's pages is freed with the game.
TEST_F(CheatTest, PagesAreDroppedAtClose) {
  constexpr uint8 kMmc1 = 0x10;  // registers its work RAM at $6000
  GameInfo = nullptr;            // the loader makes its own record
  VEKUGI* game = nullptr;
  const machine::Output output =
      machine::Capture([&] { game = VEKUI_LoadGame(WriteGame(dir_, kMmc1).c_str(), 1); });
  ASSERT_NE(game, nullptr) << output.err;
  EXPECT_NE(CheatRPtrs[0x6000 >> 10], nullptr);
  VEKUI_CloseGame();
  for (uint8* page : CheatRPtrs) EXPECT_EQ(page, nullptr);
}

// A running program reads the substituted value.
TEST_F(CheatTest, RunningProgramReadsTheCheat) {
  const std::string path = WriteGame(dir_);
  // Lower-case digits, as the file is written: "SC1..." would read as a compare prefix.
  std::ofstream(File()) << "Sc100:42:cheat\n";

  GameInfo = nullptr;  // the loader makes its own record
  machine::Output output;
  VEKUGI* game = nullptr;
  output = machine::Capture([&] { game = VEKUI_LoadGame(path.c_str(), 1); });
  ASSERT_NE(game, nullptr) << output.err;
  EXPECT_NE(output.out.find("Cheats file loaded."), std::string::npos);
  uint8* frame = nullptr;
  int32* sound = nullptr;
  int32 count = 0;
  VEKUI_Emulate(&frame, &sound, &count, 2);
  EXPECT_EQ(RAM[0], 0x42);

  // After a power cycle the cheat is installed again over the fresh handlers.
  PowerNES();
  RAM[0] = 0;
  VEKUI_Emulate(&frame, &sound, &count, 2);
  EXPECT_EQ(RAM[0], 0x42);

  VEKUI_CloseGame();
  EXPECT_TRUE(std::filesystem::exists(File()));  // unchanged, so not rewritten or deleted
}

}  // namespace
