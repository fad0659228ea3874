#include <gtest/gtest.h>

#include <array>

#include "support/loaded_board.h"

namespace {

using Prg = std::array<int, 4>;
constexpr Image kImage = {.prg_kib = 256, .chr_kib = 256};

// The loader's old-style power: its default layout, then the board's init.
void (*old_style_init)() = nullptr;
void OldStylePower() {
  SetReadHandler(0x8000, 0xFFFF, CartBR);
  setprg16(0x8000, 0);
  setprg16(0xC000, kLastBank);
  setchr8(0);
  old_style_init();
}
void OldStyleBoard(CartInfo* info) { info->powerFn = OldStylePower; }

class OldStyleTest : public LoadedBoard {
 protected:
  void LoadOld(void (*init)()) {
    old_style_init = init;
    Load(OldStyleBoard, kImage);
  }
  static void Lines(int n) {
    for (int i = 0; i < n; ++i) GameHBIRQHook();
  }
};

TEST_F(OldStyleTest, Mapper64Banks) {
  LoadOld(Mapper64_init);
  EXPECT_EQ(Mapped(), (Mapping{{31, 31, 31, 31}, {254, 255, 254, 255, 255, 255, 255, 255}, 'V'}));
  WriteAll({{0x8000, 6},
            {0x8001, 3},
            {0x8000, 15},
            {0x8001, 5},
            {0x8000, 0x28},
            {0x8001, 9},
            {0x8000, 0x20},
            {0x8001, 4},
            {0x8000, 0x22},
            {0x8001, 12},
            {0xA000, 1}});
  EXPECT_EQ(Mapped(), (Mapping{{3, 31, 5, 31}, {4, 9, 255, 255, 12, 255, 255, 255}, 'H'}));
  ExpectRestores({{0x8000, 6}, {0x8001, 0}, {0xA000, 0}});
  // Register 12 does not exist: the write stores nothing but the banks are mapped again.
  WriteAll({{0x8000, 0x0C}, {0x8001, 7}});
  EXPECT_EQ(Mapped().chr, (std::array<int, 8>{4, 5, 254, 255, 12, 255, 255, 255}));
}

TEST_F(OldStyleTest, Mapper64LineCounterFiresOnTheStepBelowZero) {
  LoadOld(Mapper64_init);
  WriteAll({{0xC000, 0}, {0xC001, 0}, {0xE001, 0}});
  Lines(1);
  EXPECT_TRUE(IrqRaised());
  Write(0xE000, 0);
  EXPECT_FALSE(IrqRaised());
  WriteAll({{0xC000, 5}, {0xC001, 0}, {0xE001, 0}});
  Lines(5);
  ExpectRestores({{0xC000, 1}, {0xC001, 0}});
  EXPECT_FALSE(IrqRaised());
  scanline = 240;  // the line after the picture does not count
  Lines(1);
  scanline = 0;
  EXPECT_FALSE(IrqRaised());
  Lines(1);
  EXPECT_TRUE(IrqRaised());
}

TEST_F(OldStyleTest, Mapper64CycleCounterCountsFours) {
  LoadOld(Mapper64_init);
  WriteAll({{0xC000, 3}, {0xC001, 1}, {0xE001, 0}});
  MapIRQHook(7);
  ExpectRestores({{0xC000, 9}, {0xC001, 0}});  // the three cycles left over are kept
  MapIRQHook(8);
  EXPECT_FALSE(IrqRaised());
  MapIRQHook(1);
  EXPECT_TRUE(IrqRaised());
  // Cycle mode ignores lines: armed again from the latch, ten lines neither raise the interrupt
  // nor take a step off the sixteen cycles the count needs.
  WriteAll({{0xE000, 0}, {0xE001, 0}});
  Lines(10);
  EXPECT_FALSE(IrqRaised());
  MapIRQHook(15);
  EXPECT_FALSE(IrqRaised());
  MapIRQHook(1);
  EXPECT_TRUE(IrqRaised());
}

struct Case166 {
  const char* name;
  void (*init)();
  Writes writes;
  Prg prg;
};

TEST_F(OldStyleTest, Mappers166And167) {
  const Case166 cases[] = {
      {"167 power-on", Mapper167_init, {}, {0, 1, 0, 1}},
      {"166 power-on", Mapper166_init, {}, {0, 1, 14, 15}},
      {"166 pair", Mapper166_init, {{0xA000, 8}, {0xC000, 5}}, {8, 9, 10, 11}},
      {"167 pair", Mapper167_init, {{0xA000, 8}, {0xC000, 5}}, {10, 11, 8, 9}},
      {"166 fixed first", Mapper166_init, {{0xA000, 4}, {0xE000, 3}}, {30, 31, 6, 7}},
      {"166 outer", Mapper166_init, {{0x8000, 0x10}, {0xC000, 1}}, {2, 3, 14, 15}},
  };
  for (const Case166& c : cases) {
    SCOPED_TRACE(c.name);
    LoadOld(c.init);
    WriteAll(c.writes);
    EXPECT_EQ(Mapped().prg, c.prg);
    ExpectRestores({{0x8000, 1}, {0xE000, 2}});
  }
}

}  // namespace
