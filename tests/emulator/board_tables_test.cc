// Every board that a table row selects loads, starts the program at the image's reset vector,
// runs it, and registers each state tag once.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "support/ines_image.h"
#include "support/scratch_dir.h"
#include "support/unif_image.h"
#include "veku/console/veku.h"
#include "veku/cpu/memory.h"
#include "veku/cpu/x6502.h"
#include "veku/loaders/ines.h"
#include "veku/loaders/unif.h"
#include "veku/state/state.h"

namespace {

using test_support::ImageRecipe;
using test_support::InesImage;
using test_support::ScratchDir;

struct Row {
  std::string name;
  std::vector<uint8> image;
};

std::vector<Row> BuiltRows() {
  std::vector<Row> rows;
  auto add_ines = [&rows](int mapper, const std::string& name) {
    InesImage image(ImageRecipe{.mapper = mapper, .prg_kib = 256, .chr_kib = 128});
    image.PlaceTopInEveryBank(test_support::RestoreProgram());
    rows.push_back({name, image.Bytes()});
  };
  for (const BoardMapping* row = bmap; !IsEndRow(*row); ++row) {
    if (row->init != nullptr) add_ines(row->number, "ines_" + std::to_string(row->number));
  }
  for (int n = 0; n < 256; ++n) {
    if (iNESIsOldStyleMapper(n) && MapInitTab[n] != nullptr) {
      add_ines(n, "old_style_" + std::to_string(n));
    }
  }
  for (const UnifBoardMapping* row = unif::bmap; row->name != nullptr; ++row) {
    if (row->init == nullptr) continue;
    std::vector<uint8> prg;
    // 32 KiB of 2 KiB copies of the program, so that every bank shows it at the top.
    const std::vector<uint8> top = test_support::RestoreProgram2K();
    for (int i = 0; i < 16; ++i) prg.insert(prg.end(), top.begin(), top.end());
    // Some boards map the top of the address space from a chip other than PRG0: give them eight.
    rows.push_back({std::string("unif_") + row->name, test_support::UnifImage(row->name, prg, 8)});
  }
  return rows;
}

// The tags of the registry's chunk (type 16) of a raw state stream.
std::vector<std::string> RegistryTags(const std::vector<uint8>& state) {
  std::vector<std::string> tags;
  size_t pos = 0;
  auto u32 = [&state](size_t at) {
    return uint32{state[at]} | uint32{state[at + 1]} << 8 | uint32{state[at + 2]} << 16 |
           uint32{state[at + 3]} << 24;
  };
  while (pos + 5 <= state.size()) {
    const uint8 type = state[pos];
    const uint32 length = u32(pos + 1);
    const size_t end = pos + 5 + length;
    if (type == 16) {
      for (size_t entry = pos + 5; entry + 8 <= end; entry += 8 + u32(entry + 4)) {
        tags.emplace_back(reinterpret_cast<const char*>(&state[entry]), 4);
      }
    }
    pos = end;
  }
  return tags;
}

class BoardTablesTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(VEKUI_Initialize()); }
};

TEST_F(BoardTablesTest, EveryBuiltRowLoadsRunsAndTagsEachEntryOnce) {
  ScratchDir dir;
  // The program's reset routine, as the image's vector names it.
  const std::vector<uint8> top = test_support::RestoreProgram();
  const uint16 reset = static_cast<uint16>(top[0xFFC] | top[0xFFD] << 8);
  const uint16 reset_2k = [] {
    const std::vector<uint8> small = test_support::RestoreProgram2K();
    return static_cast<uint16>(small[0x7FC] | small[0x7FD] << 8);
  }();
  for (const Row& row : BuiltRows()) {
    SCOPED_TRACE(row.name);
    const std::string path = dir.Make("game.bin", std::string(row.image.begin(), row.image.end()));
    if (VEKUI_LoadGame(path.c_str()) == nullptr) {
      ADD_FAILURE() << "does not load";
      continue;
    }
    uint16 vector_reset = 0, vector_irq = 0, vector_nmi = 0;
    VEKUI_GetIVectors(&vector_reset, &vector_irq, &vector_nmi);
    EXPECT_EQ(vector_reset, row.name.rfind("unif_", 0) == 0 ? reset_2k : reset);

    uint8* frame = nullptr;
    int32* sound = nullptr;
    int32 count = 0;
    for (int i = 0; i < 30; ++i) VEKUI_Emulate(&frame, &sound, &count, 2);
    // The program counts frames in its NMI once it has waited for the picture unit.
    EXPECT_GT(RAM[0], 0) << "the program does not run";

    std::vector<uint8> state;
    ASSERT_TRUE(VEKUSS_SaveRAW(&state));
    const std::vector<std::string> tags = RegistryTags(state);
    EXPECT_EQ(std::set<std::string>(tags.begin(), tags.end()).size(), tags.size());
    VEKUI_CloseGame();
  }
}

}  // namespace
