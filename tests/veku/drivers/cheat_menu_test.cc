/*
 * Feeds the console cheat menu scripted input and checks the text it prints and the cheat list it
 * leaves behind. Each script is written to a file that takes the place of stdin, one answer to a
 * line, and stdout is captured while the menu runs. SetUp maps the fixture's own RAM into the
 * cheat engine, so the tests can change memory directly between the steps of a search. Cheats,
 * search state and the last filter outlast a run, and later runs in a test build on them.
 */
#include "veku/drivers/common/cheat_menu.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/cart_machine.h"
#include "support/cheat_list.h"
#include "support/scratch_dir.h"
#include "veku/cheats/cheat.h"

namespace {

using test_support::Cheat;

using test_support::ListCheats;

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  // Searching again from one place further also counts matches that overlap.
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class CheatMenuTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = scratch_.Dir();
    std::filesystem::create_directories(dir_);
    machine::Reset(dir_.string());
    VEKU_CheatResetRAM();
    // The 2048 bytes appear from $0000 up, so ram_[0x100] is listed as $0100.
    VEKU_CheatAddRAM(2, 0, ram_.data());
  }
  // The pages point into this fixture's RAM, so they go with it.
  void TearDown() override {
    VEKU_FlushGameCheats(nullptr, 1);
    VEKU_CheatResetRAM();
  }

  // Runs the menu on the scripted input and returns what it printed.
  std::string Run(const std::string& script) {
    const std::filesystem::path input = dir_ / "input.txt";
    // The unnamed stream closes at the end of this statement, so the script is written out before
    // stdin opens it.
    std::ofstream(input) << script;
    EXPECT_NE(std::freopen(input.c_str(), "r", stdin), nullptr);
    testing::internal::CaptureStdout();
    DoConsoleCheatConfig();
    // Output still held in stdio's buffer would miss the capture.
    std::fflush(stdout);
    std::freopen("/dev/null", "r", stdin);
    return testing::internal::GetCapturedStdout();
  }

  test_support::ScratchDir scratch_;
  std::filesystem::path dir_;
  std::array<uint8, 2048> ram_{};
};

TEST_F(CheatMenuTest, ListsEachKindOfCheat) {
  VEKUI_AddCheat("Lives", 0x0300, 1, -1, 1);
  VEKUI_AddCheat("Coins", 0x0010, 99, 5, 0);
  // Indices count from zero, so this turns off Coins, the entry the menu lists as 2.
  VEKUI_ToggleCheat(1);
  const std::string out = Run("1\n\nx\n");
  EXPECT_NE(out.find(" 1) * S $0300:001     - Lives\n"), std::string::npos) << out;
  EXPECT_NE(out.find(" 2)     $0010:099:005 - Coins\n"), std::string::npos) << out;
  EXPECT_NE(out.find(" <'Enter' to make no selection or enter a number.> "), std::string::npos);
}

TEST_F(CheatMenuTest, CommandsOfTheMenu) {
  struct Case {
    const char* script;
    int invalid, menus_shown;
  };
  // The menu is shown once on entry; d and D each show it again, while an empty line neither does
  // that nor counts as invalid.
  const Case kCases[] = {
      {"0\n3\nq\nx\n", 3, 1},
      {"\n\nd\nD\nX\n", 0, 3},
      {"2\nx\nx\n", 0, 3},  // the sub-menu, then this menu again
      {"2\n", 0, 2},        // the end of input leaves both menus
  };
  for (const Case& c : kCases) {
    const std::string out = Run(c.script);
    EXPECT_EQ(Count(out, "Invalid command.\n"), c.invalid) << c.script;
    EXPECT_EQ(Count(out, "D) Display Menu\nX) Return to Previous\n"), c.menus_shown) << c.script;
  }
  EXPECT_NE(Run("x\n").find("\n1) List Cheats\n2) New Cheats...\n"), std::string::npos);
}

TEST_F(CheatMenuTest, AddsCheatsOfEachForm) {
  const std::string out =
      Run("2\n"
          "1\nLives\n$0300\n7\ny\n"   // address and value
          "1\nNot this\n12\n1\n\n"    // refused by default
          "7\nGenie\nGOSSIP\ny\n"     // a Game Genie code substitutes reads
          "7\nShort\nGOSSI\ny\n"      // too short to decode
          "8\nReplay\n00001234\ny\n"  // a PAR code above $0100 substitutes too
          "x\nx\n");
  EXPECT_EQ(Count(out, "Cheat added."), 3) << out;
  EXPECT_EQ(Count(out, "Invalid Game Genie code."), 1);
  EXPECT_NE(out.find("Add cheat \"Lives\" for address $0300 with value 007?(Y/N)[N]: "),
            std::string::npos);
  // The last field is the type, 1 for read substitution; the refused cheat and the undecodable
  // code leave no entry.
  const std::vector<Cheat> expected = {{"Lives", 0x0300, 7, -1, 1, 0},
                                       {"Genie", 0xD1DD, 0x14, -1, 1, 1},
                                       {"Replay", 0x3491, 0, -1, 1, 1}};
  EXPECT_EQ(ListCheats(), expected);
}

TEST_F(CheatMenuTest, TogglesModifiesAndDeletes) {
  VEKUI_AddCheat("Lives", 0x0300, 1, -1, 0);
  VEKUI_AddCheat("Time", 0x0400, 9, -1, 0);
  std::string out = Run("1\n2\nt\nx\n");
  EXPECT_NE(out.find("Cheat 2 disabled.\n"), std::string::npos) << out;
  out = Run("1\n1\nm\nHealth\n$0123\n200\n5\n1\nn\nx\n");
  EXPECT_NE(out.find("Name [Lives]: Address [$0300]: Value [001]: Compare [ -1]: "
                     "Type(0=Old Style, 1=Read Substitute) [0]: Enable [Y]: "),
            std::string::npos)
      << out;
  // The answers give 200 as the value, 5 as compare, type 1, and n for disabled; the record holds
  // the status 0 before the type.
  const std::vector<Cheat> edited = {{"Health", 0x0123, 200, 5, 0, 1},
                                     {"Time", 0x0400, 9, -1, 0, 0}};
  EXPECT_EQ(ListCheats(), edited);
  out = Run("1\n1\nm\n\n\n\n\n\n\nx\n");  // empty answers keep every field
  EXPECT_EQ(ListCheats(), edited);
  out = Run("1\n2\nd\nx\n");
  EXPECT_NE(out.find("Cheat has been deleted."), std::string::npos);
  EXPECT_EQ(ListCheats().size(), 1u);
}

TEST_F(CheatMenuTest, SearchesAndPagesThroughResults) {
  // The search takes the zeros as originals, so it must begin before the RAM changes.
  VEKUI_CheatSearchBegin();
  for (int i = 0; i < 20; ++i) ram_[0x100 + i] = 1;
  // Filter 4, "O!=C", leaves the 20 changed bytes.
  std::string out = Run("2\n3\n4\n6\ns\nx\nx\n");
  EXPECT_NE(out.find("Search completed.\n"), std::string::npos) << out;
  EXPECT_NE(out.find(" 20 results:\n"), std::string::npos);
  // A page holds 16 results: $0100 to $010F here, with the old value before the current one. The
  // other four wait for the next page.
  EXPECT_NE(out.find("16) $010f:000:001\n"), std::string::npos);
  EXPECT_EQ(out.find("17)"), std::string::npos);
  EXPECT_EQ(Count(out, " <'Enter' to continue, (S)top, or enter a number.> "), 1);
  EXPECT_EQ(out.find("Name: "), std::string::npos);  // stopped without a choice
  // A second page; its third entry becomes the default address of a new cheat.
  out = Run("2\n6\n\n3\nFound\n\n\ny\nx\nx\n");
  EXPECT_NE(out.find(" 4) $0113:000:001\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Address [$0112]: "), std::string::npos) << out;
  // The second page starts at $0110, so its third entry is $0112.
  const std::vector<Cheat> found = {{"Found", 0x0112, 0, -1, 1, 0}};
  EXPECT_EQ(ListCheats(), found);
}

TEST_F(CheatMenuTest, SearchFiltersAskForTheirValues) {
  VEKUI_CheatSearchBegin();
  ram_[0x10] = 3;
  VEKUI_CheatSearchSetCurrentAsOriginal();
  // With 3 as the original, 5 is a rise of 2; the untouched bytes rise by 0 and drop out.
  ram_[0x10] = 5;
  // Filter 8 (increased by V2) asks for V2 only; the selection's default is the last filter.
  std::string out = Run("2\n3\nz\nd\n8\n2\nx\nx\n");
  EXPECT_NE(out.find("Invalid selection."), std::string::npos) << out;
  EXPECT_EQ(Count(out, "\nSearch Filter:\n1) O==V1 && C==V2\n"), 2);
  EXPECT_EQ(out.find("V1 ["), std::string::npos);
  EXPECT_NE(out.find("V2 [000]: "), std::string::npos);
  EXPECT_EQ(VEKUI_CheatSearchGetCount(), 1);
  // Empty answers reuse filter 8 and V2 = 2 from the run before, and the original is still 3, so
  // the byte matches again.
  out = Run("2\n3\n\n\nx\nx\n");
  EXPECT_NE(out.find("\nSelection [8]> V2 [002]: "), std::string::npos) << out;
  EXPECT_EQ(VEKUI_CheatSearchGetCount(), 1);
}

}  // namespace
