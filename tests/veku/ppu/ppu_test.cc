#include "veku/ppu/ppu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <vector>

#include "support/scratch_dir.h"
#include "veku/cart/cart.h"
#include "veku/cart/genie.h"
#include "veku/console/veku.h"
#include "veku/cpu/memory.h"
#include "veku/cpu/x6502.h"
#include "veku/drivers/driver.h"
#include "veku/ppu/machine.h"
#include "veku/ppu/palette.h"
#include "veku/ppu/ppu_internal.h"
#include "veku/ppu/ppu_state.h"
#include "veku/ppu/video.h"
#include "veku/state/state.h"
#include "veku/utils/side_files.h"

namespace {

using machine::At;
using machine::Read;
using machine::RunFrame;
using machine::Write;

// Dot of the frame at which line s starts (its first fetch position), NTSC, for the kook value
// the frame starts with. Line 0 starts after the pre-render line; the odd frame's short dot is
// taken right after line 0 starts.
int32 LineStart(int line, int kook) {
  constexpr int32 kLineZero = 341 + 12 + 6808 + 256 + 69;
  return kLineZero + 341 * line - (line ? kook : 0);
}

// The dot at which to schedule an access that should happen at position p to p + 5 (dots from
// the line start) of line s.
int32 LineDot(int line, int32 p) {
  return LineStart(line, ppu_state.kook) + p - machine::kAccessDelay;
}

constexpr uint8 kBackdrop = 0x0F;
constexpr uint8 kColour1 = 0x01;
constexpr uint8 kColour3 = 0x03;
constexpr uint8 kSpriteColour = 0x16;
constexpr uint8 kShown = 0x80;  // plain variant

uint8 Pixel(int x, int y) { return XBuf[y * 256 + x]; }

// A tile of one colour in pattern table 0 or 1.
void SolidTile(int table, int tile, int colour) {
  for (int row = 0; row < 8; ++row) {
    machine::chr[table * 0x1000 + tile * 16 + row] = (colour & 1) ? 0xFF : 0x00;
    machine::chr[table * 0x1000 + tile * 16 + 8 + row] = (colour & 2) ? 0xFF : 0x00;
  }
}

void FillNameTables(uint8 tile) {
  for (int t = 0; t < 2; ++t) {
    std::memset(NTARAM + t * 0x400, tile, 0x3C0);
    std::memset(NTARAM + t * 0x400 + 0x3C0, 0, 0x40);
  }
}

// Background of colour 1 everywhere, sprites parked off screen, rendering on from the next
// frame, scroll 0.
void SetUpScene(uint8 mask = 0x1E) {
  machine::PowerOnAndSkipDeadFrames();
  SolidTile(0, 1, 1);
  SolidTile(0, 2, 3);
  SolidTile(1, 1, 3);
  FillNameTables(1);
  PALRAM[0] = kBackdrop;
  PALRAM[1] = kColour1;
  PALRAM[3] = kColour3;
  PALRAM[0x13] = kSpriteColour;
  std::memset(SPRAM, 0xFF, sizeof SPRAM);
  PPU[1] = mask;
}

void PlaceSprite(int n, uint8 y, uint8 tile, uint8 attributes, uint8 x) {
  SPRAM[n * 4] = y;
  SPRAM[n * 4 + 1] = tile;
  SPRAM[n * 4 + 2] = attributes;
  SPRAM[n * 4 + 3] = x;
}

TEST(FrameTest, TwoDeadFramesAfterPowerOn) {
  machine::PowerOn();
  std::memset(XBuf, 0x11, 256 * 240);
  std::vector<uint8> status;
  for (int frame = 0; frame < 3; ++frame) {
    At(frame, 0, [] { Write(0x2000, 0x80); });
    for (int32 dot : {400, 3000, 7000}) At(frame, dot, [&] { status.push_back(Read(0x2002)); });
  }
  RunFrame();
  RunFrame();
  EXPECT_TRUE(machine::clock.nmi_vectors.empty());
  for (int i = 0; i < 6; ++i) EXPECT_FALSE(status[i] & 0x80) << i;
  for (int i = 0; i < 256 * 240; ++i) ASSERT_EQ(XBuf[i], 0x80) << i;
  RunFrame();
  EXPECT_EQ(machine::clock.nmi_vectors.size(), 1u);
  EXPECT_TRUE(status[6] & 0x80);
}

TEST(FrameTest, EveryOtherFrameIsOneDotShorter) {
  struct Case {
    const char* name;
    int pal;
    uint8 mask;
    int32 frame_dots;
  };
  const Case kCases[] = {
      {"NTSC, rendering off", 0, 0x00, 89342},
      {"NTSC, rendering on", 0, 0x18, 89342},
      {"PAL, rendering off", 1, 0x00, 106392},
      {"PAL, rendering on", 1, 0x18, 106392},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    machine::PowerOn();
    PAL = c.pal;
    VEKUPPU_SetVideoSystem(c.pal);
    RunFrame();
    RunFrame();
    PPU[1] = c.mask;
    for (int i = 0; i < 4; ++i) RunFrame();
    const std::vector<int32> dead_and_normal = {c.frame_dots,     c.frame_dots, c.frame_dots,
                                                c.frame_dots - 1, c.frame_dots, c.frame_dots - 1};
    EXPECT_EQ(machine::clock.frame_dots, dead_and_normal);
  }
  PAL = 0;
}

TEST(FrameTest, VerticalBlankFlagAndNmi) {
  machine::PowerOnAndSkipDeadFrames();
  PPU[0] = 0x80;
  std::vector<uint8> reads;
  for (int32 dot : {335, 341, 344}) At(0, dot, [&] { reads.push_back(Read(0x2002)); });
  // The next frame: the flag stays up to the pre-render line, which clears it with the others.
  At(1, 7155, [&] { reads.push_back(PPU[2]); });
  At(1, 7161, [&] { reads.push_back(PPU[2]); });
  RunFrame();
  PPU[2] |= 0x60;
  RunFrame();
  EXPECT_FALSE(reads[0] & 0x80);
  EXPECT_TRUE(reads[1] & 0x80);
  EXPECT_FALSE(reads[2] & 0x80) << "a second read in the same blank";
  EXPECT_EQ(reads[3] & 0xE0, 0xE0);
  EXPECT_EQ(reads[4] & 0xE0, 0x00);
  // The CPU takes the NMI before its next instruction: 7 cycles in, it fetches the vector.
  ASSERT_EQ(machine::clock.nmi_vectors.size(), 2u);
  EXPECT_GE(machine::clock.nmi_vectors[0] - 21, 353);
  EXPECT_LE(machine::clock.nmi_vectors[0] - 21, 358);
}

TEST(RegisterTest, StatusReadMixesLatchAndClearsFlagAndToggle) {
  machine::PowerOnAndSkipDeadFrames();
  PPU[2] = 0xE0;
  Write(0x2005, 0x00);  // first write: the toggle is now set
  Write(0x2002, 0x1F);  // only the latch
  EXPECT_EQ(Read(0x2002), 0xFF);
  EXPECT_EQ(Read(0x3FFA), 0x7F) << "mirror of $2002; the flag is clear now";
  Write(0x2005, 0x05);  // a first write again
  EXPECT_EQ(ppu_state.XOffset, 5);
  EXPECT_EQ(Read(0x2001), 0x05) << "write-only registers read back the latch";
}

TEST(RegisterTest, NmiEnableDuringVerticalBlank) {
  struct Case {
    const char* name;
    uint8 control, status, write;
    bool nmi;
  };
  const Case kCases[] = {
      {"enabled in vertical blank", 0x00, 0x80, 0x80, true},
      {"already enabled", 0x80, 0x80, 0x80, false},
      {"outside vertical blank", 0x00, 0x00, 0x80, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    machine::PowerOnAndSkipDeadFrames();
    PPU[0] = c.control;
    PPU[2] = c.status;
    X.pendingIrq = 0;
    Write(0x2000, c.write);
    EXPECT_EQ((X.pendingIrq & IRQ_NMI2) != 0, c.nmi);
  }
}

TEST(RegisterTest, VramReadsComeThroughTheBuffer) {
  machine::PowerOnAndSkipDeadFrames();
  Write(0x2006, 0x20);
  Write(0x2006, 0x00);
  Write(0x2007, 0xAB);
  Write(0x2007, 0xCD);
  Write(0x2006, 0x20);
  Write(0x2006, 0x00);
  EXPECT_EQ(Read(0x2007), 0x00) << "the old buffer";
  EXPECT_EQ(Read(0x2007), 0xAB);
  Write(0x2006, 0x3F);
  Write(0x2006, 0x00);
  EXPECT_EQ(Read(0x2007), 0xCD) << "a palette read returns the buffer";
  EXPECT_EQ(Read(0x2007), 0xCD) << "and leaves it";
  EXPECT_EQ(ppu_state.RefreshAddr, 0x3F02u);

  Write(0x2000, 0x04);
  Read(0x2007);
  EXPECT_EQ(ppu_state.RefreshAddr, 0x3F22u) << "step 32";

  // While lines are drawn with rendering on, a read takes the fine-Y step instead.
  PPU[1] = 0x08;
  ppu_state.scanline = 100;
  ppu_state.RefreshAddr = 0x2000;
  Read(0x2007);
  EXPECT_EQ(ppu_state.RefreshAddr, 0x3000u);
  ppu_state.scanline = 240;
  Read(0x2007);
  EXPECT_EQ(ppu_state.RefreshAddr, 0x3020u);
}

TEST(RegisterTest, PaletteWrites) {
  machine::PowerOnAndSkipDeadFrames();
  auto write_palette = [](uint32 address, uint8 value) {
    Write(0x2006, address >> 8);
    Write(0x2006, address & 0xFF);
    Write(0x2007, value);
  };
  write_palette(0x3F10, 0xFF);
  write_palette(0x3F04, 0x22);
  write_palette(0x3F1D, 0x15);
  write_palette(0x3F21, 0x2A);  // a mirror of $3F01
  for (int e : {0, 4, 8, 12}) EXPECT_EQ(PALRAM[e], 0x3F) << e;
  EXPECT_EQ(PALRAM[0x10], 0);
  EXPECT_EQ(PALRAM[0x1D], 0x15);
  EXPECT_EQ(PALRAM[0x01], 0x2A);
}

TEST(RegisterTest, SpriteMemoryAddressRule) {
  struct Case {
    uint8 start;
    std::vector<int> entries;  // where writes 1, 2, ... land; -1: nowhere
  };
  const Case kCases[] = {
      {0x10, {0, 1, 2, 3, 4, 5, 6, 7, 0x18, 0x19}},
      {0x13, {3, 4, 5, 6, 7, 0x18, 0x19}},
      {0x00, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      // Past $FF the address wraps below 8, where the ninth and later writes are dropped.
      {0xF8, {0, 1, 2, 3, 4, 5, 6, 7, -1, -1, -1, -1, -1, -1, -1, -1, 8}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.start);
    machine::PowerOnAndSkipDeadFrames();
    Write(0x2003, c.start);
    for (size_t i = 0; i < c.entries.size(); ++i) Write(0x2004, static_cast<uint8>(i + 1));
    std::vector<uint8> expected(256, 0);
    for (size_t i = 0; i < c.entries.size(); ++i) {
      if (c.entries[i] >= 0) expected[c.entries[i]] = i + 1;
    }
    EXPECT_EQ(std::vector<uint8>(SPRAM, SPRAM + 256), expected);
  }
}

TEST(RegisterTest, SpriteDmaGoesThroughTheSpriteMemoryPort) {
  machine::PowerOnAndSkipDeadFrames();
  for (int i = 0; i < 256; ++i) RAM[0x200 + i] = static_cast<uint8>(255 - i);
  Write(0x2003, 0);
  X.extraCycles = 0;
  Write(0x4014, 0x02);
  EXPECT_EQ(X.extraCycles, 512);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(SPRAM[i], 255 - i) << i;
}

TEST(RenderTest, PictureOfTheScene) {
  SetUpScene();
  PALRAM[0] = 0x2C;
  PPU[1] = 0x0E;  // background only, left column shown
  RunFrame();
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 256; ++x) ASSERT_EQ(Pixel(x, y), kShown | kColour1) << x << "," << y;
  }
  // The left column hidden shows the backdrop there.
  PPU[1] = 0x08;
  RunFrame();
  EXPECT_EQ(Pixel(7, 10), kShown | 0x2C);
  EXPECT_EQ(Pixel(8, 10), kShown | kColour1);
}

// A register or mapping change in mid-line is drawn from the tile that the line had not reached.
// A change at position p leaves tile steps up to p / 8 with the old settings: pixels up to
// 8 (p / 8 - 2).
TEST(RenderTest, MidLineChangesTakeEffectAtTheTileBoundary) {
  struct Case {
    const char* name;
    std::function<void()> change;
    int boundary;  // the first pixel drawn with the change
    uint8 after;   // the line's pixels from there on
  };
  static std::array<uint8, 0x400> other_page;
  const Case kCases[] = {
      {"rendering off", [] { Write(0x2001, 0x00); }, 80, kShown | kBackdrop},
      // Pattern changes show two tiles later: the shift registers hold two fetched tiles.
      {"background table", [] { Write(0x2000, 0x10); }, 96, kShown | kColour3},
      {"palette through $2006/$2007",
       [] {
         Write(0x2006, 0x3F);
         Write(0x2006, 0x01);
         Write(0x2007, 0x30);
       },
       80, kShown | 0x30},
      {"pattern page switched by a board",
       [] {
         VEKUPPU_LineUpdate();
         other_page.fill(0xFF);  // every tile colour 3
         VPage[0] = other_page.data();
       },
       96, kShown | kColour3},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SetUpScene(0x0E);
    constexpr int kLine = 100;
    // Positions 96-101 all lie in tile step 12.
    At(0, LineDot(kLine, 96), [&] { c.change(); });
    RunFrame();
    for (int x = 0; x < c.boundary; ++x) ASSERT_EQ(Pixel(x, kLine), kShown | kColour1) << x;
    for (int x = c.boundary; x < 256; ++x) ASSERT_EQ(Pixel(x, kLine), c.after) << x;
    EXPECT_EQ(Pixel(200, kLine - 1), kShown | kColour1) << "the line before is untouched";
  }
}

// The display switches hide a plane from the picture alone: the background's pixels still count
// for the sprite-0 hit, and a hidden background shows the backdrop or the chosen fill colour.
TEST(RenderTest, DisplaySwitchesHidePlanesButNotTheHit) {
  struct Case {
    bool sprites, bg;
    uint8 fill;
    uint8 background_pixel, sprite_pixel;
  };
  const Case kCases[] = {
      {true, true, 0xFF, kColour1, kSpriteColour},
      {true, false, 0xFF, kBackdrop, kSpriteColour},
      {true, false, 0x21, 0x21, kSpriteColour},
      {false, true, 0xFF, kColour1, kColour1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.sprites << c.bg << int{c.fill});
    SetUpScene();
    SolidTile(0, 3, 3);
    PlaceSprite(0, 99, 3, 0, 120);  // drawn on lines 100-107
    VEKUI_SetRenderPlanes(c.sprites, c.bg);
    gNoBGFillColor = c.fill;
    RunFrame();
    RunFrame();
    EXPECT_EQ(Pixel(50, 50), kShown | c.background_pixel);
    EXPECT_EQ(Pixel(124, 104), kShown | c.sprite_pixel);
    EXPECT_TRUE(PPU[2] & 0x40) << "sprite 0 hit";
  }
  VEKUI_SetRenderPlanes(true, true);
  gNoBGFillColor = 0xFF;
}

TEST(RenderTest, GreyscaleOnlyWhileRenderingIsOn) {
  SetUpScene();
  PALRAM[0] = 0x2A;
  PALRAM[1] = 0x2A;
  PPU[1] = 0x0F;  // greyscale, background
  RunFrame();
  EXPECT_EQ(Pixel(50, 50), kShown | 0x20);
  PPU[1] = 0x01;
  RunFrame();
  EXPECT_EQ(Pixel(50, 50), kShown | 0x2A);
}

TEST(RenderTest, EmphasisVariantAndDominantEmphasis) {
  SetUpScene(0x0E);
  VEKUGI game;
  game.type = GIT_CART;
  GameInfo = &game;
  VEKU_ResetPalette();  // the built-in colours
  // Lines 0-99 emphasis 3, 100-199 emphasis 5, the rest 7: 3 and 5 tie, the earlier wins.
  PPU[1] = 0x6E;
  // Written before the line is counted, in the dots after the line starts.
  At(0, LineDot(100, 6), [] { Write(0x2001, 0xAE); });
  At(0, LineDot(200, 6), [] { Write(0x2001, 0xEE); });
  RunFrame();
  EXPECT_EQ(Pixel(10, 50), 0x40 | kColour1);
  EXPECT_EQ(Pixel(10, 150), 0x40 | kColour1);
  EXPECT_EQ(Pixel(10, 220), 0xC0 | kColour1);
  // Slot 0x40 holds colour 0 under emphasis 3.
  uint8 r, g, b, er, eg, eb;
  VEKUD_GetPalette(0x80, &r, &g, &b);
  VEKUD_GetPalette(0x40, &er, &eg, &eb);
  EXPECT_EQ(er, r * 33390 >> 15);
  EXPECT_EQ(eg, g * 32112 >> 15);
  EXPECT_EQ(eb, b * 21397 >> 15);
  for (int32 count : ppu_scratch.deempcnt) EXPECT_EQ(count, 0) << "all eight restart";
  GameInfo = nullptr;
}

void ExpectHitAfterFrame(bool hit) {
  RunFrame();
  EXPECT_EQ((PPU[2] & 0x40) != 0, hit);
}

TEST(SpriteTest, SpriteZeroHit) {
  struct Case {
    const char* name;
    uint8 mask;
    uint8 background_tile;
    uint8 x;
    bool hit;
  };
  const Case kCases[] = {
      {"opaque over opaque", 0x1E, 1, 100, true},
      {"at X 255", 0x1E, 1, 255, false},
      {"over transparent background", 0x1E, 0, 100, false},
      {"background hidden in the left column", 0x1C, 1, 0, false},
      {"partly right of the hidden column", 0x1C, 1, 4, true},
      {"sprite hidden in the left column", 0x1A, 1, 0, true},
      {"background off", 0x16, 1, 100, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SetUpScene(c.mask);
    FillNameTables(c.background_tile);
    PlaceSprite(0, 50, 2, 0, c.x);
    ExpectHitAfterFrame(c.hit);
  }
}

TEST(SpriteTest, HitIsSeenOncePixelIsDrawn) {
  SetUpScene();
  PlaceSprite(0, 50, 2, 0, 100);
  std::vector<uint8> reads;
  // Sprite rows start one line below Y. Pixel 100 is drawn at position 116.
  for (int32 p : {110, 118}) At(0, LineDot(51, p), [&] { reads.push_back(Read(0x2002)); });
  RunFrame();
  EXPECT_FALSE(reads[0] & 0x40);
  EXPECT_TRUE(reads[1] & 0x40);
}

TEST(SpriteTest, SpriteRows) {
  struct Case {
    const char* name;
    uint8 control;
    uint8 y;
    int first_line, last_line;  // -1: none
  };
  const Case kCases[] = {
      {"8x8", 0x00, 20, 21, 28},
      {"8x16", 0x20, 20, 21, 36},
      {"Y 0: never on line 0", 0x00, 0, 1, 8},
      {"Y 239: below the picture", 0x00, 239, -1, -1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SetUpScene();
    SolidTile(1, 3, 3);  // the second tile of an 8x16 sprite with tile 2
    SolidTile(0, 3, 3);
    PPU[0] = c.control;
    PlaceSprite(5, c.y, 2, 0, 40);
    RunFrame();
    for (int line = 0; line < 240; ++line) {
      const bool in = line >= c.first_line && line <= c.last_line;
      EXPECT_EQ(Pixel(44, line), kShown | (in ? kSpriteColour : kColour1)) << line;
    }
  }
}

TEST(SpriteTest, OverflowAndLimit) {
  struct Case {
    const char* name;
    int sprites;
    bool limit;
    bool overflow;
    int drawn;
  };
  const Case kCases[] = {
      {"eight", 8, true, false, 8},
      {"nine with the limit", 9, true, true, 8},
      {"nine without the limit", 9, false, true, 9},
      {"twenty without the limit", 20, false, true, 20},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SetUpScene();
    VEKUI_DisableSpriteLimitation(c.limit ? 0 : 1);
    for (int n = 0; n < c.sprites; ++n) PlaceSprite(n + 1, 100, 2, 0, n * 12);
    RunFrame();
    EXPECT_EQ((PPU[2] & 0x20) != 0, c.overflow);
    int drawn = 0;
    for (int n = 0; n < c.sprites; ++n) drawn += Pixel(n * 12 + 1, 101) == (kShown | kSpriteColour);
    EXPECT_EQ(drawn, c.drawn);
  }
  VEKUI_DisableSpriteLimitation(1);
}

TEST(SpriteTest, PriorityAndFlip) {
  SetUpScene();
  // Sprite 1 behind the background, sprite 2 in front, overlapping: the lower entry wins.
  PlaceSprite(1, 30, 2, 0x20, 60);
  PlaceSprite(2, 30, 2, 0x01, 64);
  PALRAM[0x17] = 0x27;
  // The left half of a tile, flipped horizontally.
  for (int row = 0; row < 8; ++row) machine::chr[4 * 16 + row] = 0xF0;
  PALRAM[0x11] = 0x21;
  PlaceSprite(3, 60, 4, 0x40, 100);
  // Over a transparent background a sprite behind it shows.
  NTARAM[13 * 32 + 8] = 0;  // lines 104-111, pixels 64-71
  PlaceSprite(4, 100, 2, 0x20, 64);
  RunFrame();
  EXPECT_EQ(Pixel(62, 31), kShown | kColour1) << "behind an opaque background";
  EXPECT_EQ(Pixel(66, 31), kShown | kColour1) << "sprite 1 wins over sprite 2, and is behind";
  EXPECT_EQ(Pixel(70, 31), kShown | 0x27);
  EXPECT_EQ(Pixel(101, 61), kShown | kColour1);
  EXPECT_EQ(Pixel(105, 61), kShown | 0x21);
  EXPECT_EQ(Pixel(66, 103), kShown | kColour1);
  EXPECT_EQ(Pixel(66, 104), kShown | kSpriteColour);
}

TEST(HookTest, ScanlineHookOncePerLineInHorizontalBlank) {
  static std::vector<int32> dots;
  struct Case {
    const char* name;
    uint8 control, mask;
    size_t calls;
  };
  const Case kCases[] = {
      {"rendering on", 0x00, 0x18, 241},
      {"rendering off", 0x00, 0x00, 0},
      {"sprites and background at $1000", 0x18, 0x18, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SetUpScene(c.mask);
    PPU[0] = c.control;
    dots.clear();
    GameHBIRQHook = [] { dots.push_back(machine::FrameDot()); };
    const int kook = ppu_state.kook;
    RunFrame();
    ASSERT_EQ(dots.size(), c.calls);
    if (!c.calls) continue;
    // 10 dots into horizontal blank; the pre-render line's after its 256 fetch dots.
    const int32 expected[] = {7417, LineStart(0, kook) + 16 - kook + 266, LineStart(1, kook) + 282,
                              LineStart(239, kook) + 282};
    const int32 got[] = {dots[0], dots[1], dots[2], dots[240]};
    for (int i = 0; i < 4; ++i) {
      EXPECT_GE(got[i], expected[i]) << i;
      EXPECT_LE(got[i], expected[i] + 5) << i;
    }
  }
  GameHBIRQHook = nullptr;
}

// The background fetch calls the board's address hook with pattern addresses; a bank switch the
// hook makes reaches the next tile, not the one being fetched.
TEST(HookTest, PatternHookSwitchesForTheNextTile) {
  SetUpScene(0x0E);
  static std::array<uint8, 0x400> colour3_page;
  colour3_page.fill(0xFF);
  NTARAM[5 * 32 + 10] = 0x3F;  // row 5, tile 10: its pattern address $03F0-$03F7 is the trigger
  PPU_hook = [](uint32 a) {
    if (a >= 0x3F0 && a < 0x3F8) VPage[0] = colour3_page.data();
  };
  RunFrame();
  PPU_hook = nullptr;
  EXPECT_EQ(Pixel(80, 40), kShown | PALRAM[0]) << "tile $3F itself is blank";
  EXPECT_EQ(Pixel(72, 40), kShown | kColour1) << "tiles before it are untouched";
  EXPECT_EQ(Pixel(88, 40), kShown | kColour3) << "the next one sees the new page";
}

// The MMC5's extended attributes and split screen read only inside its CHR ROM and 1 KiB of
// extended RAM, whatever the bank bits say.
TEST(Mmc5Test, FetchesStayInsideChrAndExtendedRam) {
  struct Case {
    const char* name;
    uint8 chr_mode, split;
    uint8 expected;
  };
  const Case kCases[] = {
      {"extended attributes with upper bank bits", 1, 0x00, 0x25},
      {"split on the right of every tile", 0, 0xC0, 0x25},
      {"split with extended attributes", 1, 0x80, 0x25},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SetUpScene(0x0E);
    std::vector<uint8> chr(0x2000, 0);  // two 4 KiB banks
    // Tile $40 of bank 0 everywhere, palette 1; the split's attributes say palette 1 too.
    std::vector<uint8> exram(0x400, 0x40);
    for (int i = 0x3C0; i < 0x400; ++i) exram[i] = 0x55;
    for (int row = 0; row < 8; ++row) chr[0x40 * 16 + row] = 0xFF;
    PALRAM[5] = 0x25;
    MMC5Hack = 1;
    MMC5HackVROMPTR = chr.data();
    MMC5HackVROMMask = 1;
    MMC5HackExNTARAMPtr = exram.data();
    MMC5HackCHRMode = c.chr_mode;
    MMC5HackSPMode = c.split;
    MMC5HackSPPage = 0x3E;  // masked to bank 0
    MMC50x5130 = 3;
    FillNameTables(0x40);
    RunFrame();
    MMC5Hack = 0;
    EXPECT_EQ(Pixel(20, 20), kShown | c.expected);
    EXPECT_EQ(Pixel(250, 235), kShown | c.expected);
  }
}

// The bytes of the picture unit's state tables.
std::vector<uint8> SaveRows() {
  VEKUPPU_SaveState();
  std::vector<uint8> bytes;
  for (SFORMAT* table : {VEKUPPU_STATEINFO, VEKU_NEWPPU_STATEINFO}) {
    for (SFORMAT* row = table; row->location; ++row) {
      const auto* p = static_cast<const uint8*>(row->location);
      bytes.insert(bytes.end(), p, p + (row->sizeWord & STATE_SIZE_MASK));
    }
  }
  return bytes;
}

void LoadRows(const std::vector<uint8>& bytes) {
  size_t at = 0;
  for (SFORMAT* table : {VEKUPPU_STATEINFO, VEKU_NEWPPU_STATEINFO}) {
    for (SFORMAT* row = table; row->location; ++row) {
      const size_t size = row->sizeWord & STATE_SIZE_MASK;
      std::memcpy(row->location, bytes.data() + at, size);
      at += size;
    }
  }
  VEKUPPU_LoadState(kStateVersion);
}

// Between two frames, save; run other frames; load: the next frame comes out the same. The
// frame after the save starts with rendering off and turns it on in mid-line 0 (so its first
// tiles come from the shift registers as the last frame left them), and sprite 0 parked on line
// 239 hits on line 0.
TEST(StateTest, RestoredStateContinuesExactly) {
  SetUpScene();
  Write(0x2005, 3);  // fine X scroll
  Write(0x2005, 0);
  FillNameTables(2);
  std::memset(NTARAM + 0x400 + 0x3C0, 0xFF, 0x40);  // the last tiles a frame fetches: palette 3
  PALRAM[13] = 0x21;
  PALRAM[14] = 0x22;
  PALRAM[15] = 0x23;
  PlaceSprite(0, 239, 2, 0, 100);
  RunFrame();
  const std::vector<uint8> saved = SaveRows();
  const X6502 saved_cpu = X;
  const int64 saved_cycles = machine::clock.cycle_base;

  auto next_frame = [] {
    static uint8 status;
    At(0, 100, [] { Write(0x2001, 0x00); });
    At(0, LineDot(0, 60), [] { Write(0x2001, 0x1E); });
    // Sprite 0's pixel 100 is tested from position 117 on, pixel 107 from 124.
    At(0, LineDot(0, 117), [] { status = Read(0x2002); });
    RunFrame();
    std::vector<uint8> result(XBuf, XBuf + 256 * 240);
    result.push_back(status);
    const std::vector<uint8> rows = SaveRows();
    result.insert(result.end(), rows.begin(), rows.end());
    return result;
  };
  const std::vector<uint8> first = next_frame();
  EXPECT_TRUE(PPU[2] & 0x40);

  // Something else: blank tiles, other scroll, sprite 0 with only its last pixel opaque.
  FillNameTables(0);
  for (int row = 0; row < 8; ++row) machine::chr[4 * 16 + row] = 0x01;
  PlaceSprite(0, 239, 4, 0, 100);
  Write(0x2005, 0x36);
  RunFrame();
  RunFrame();

  LoadRows(saved);
  X = saved_cpu;
  machine::clock.cycle_base = saved_cycles;
  EXPECT_EQ(next_frame(), first);
}

// A new game starts clean: sprite 0 armed on the last line of the previous game's last frame
// does not hit in the new game's first frame.
TEST(StateTest, PowerOnForgetsThePreviousGame) {
  SetUpScene();
  Write(0x2005, 3);
  PlaceSprite(0, 239, 2, 0, 100);
  RunFrame();
  SetUpScene();
  EXPECT_EQ(ppu_state.XOffset, 0);
  RunFrame();
  EXPECT_FALSE(PPU[2] & 0x40);
}

// Indexes, shifts and run lengths that come from a state are brought into range.
TEST(StateTest, LoadBringsRestoredValuesIntoRange) {
  SetUpScene();
  std::vector<uint8> bytes = SaveRows();
  std::fill(bytes.begin(), bytes.end(), 0xFF);
  LoadRows(bytes);
  EXPECT_EQ(ppu_state.XOffset, 7);
  EXPECT_EQ(ppu_state.kook, 1);
  EXPECT_EQ(ppu_state.atlatch, 0xFu);
  EXPECT_EQ(ppu_state.sphitx, kNoSpriteHit);
  ppu_state.ppudead = 0;
  PlaceSprite(0, 50, 2, 0, 250);
  RunFrame();  // runs clean under the sanitizers
  EXPECT_EQ(machine::clock.frame_dots.back(), 89341);
}

// A frame whose picture is skipped leaves what a drawn frame leaves: every state byte, every value
// the CPU reads and every call a board's hook sees; and it leaves the picture as it was. The
// scenes are those in which the picture feeds back: sprite 0's hit, pixel by pixel. The plain
// path, without any shortcut, leaves the same and draws the same picture.
std::vector<uint32> seen;  // the reads of $2002 and the hooks' calls, in order

void ReadStatus() { seen.push_back(Read(0x2002)); }

// Tiles 0-7 with rows of their own, in name and attribute tables that vary from tile to tile,
// in a background palette of 16 colours.
void VariedTiles() {
  for (int i = 1; i < 16; ++i) PALRAM[i] = static_cast<uint8>(i * 3 + 1);
  for (int i = 0; i < 8 * 16; ++i) machine::chr[i] = static_cast<uint8>(i * 37 + 11);
  for (int i = 0; i < 0x800; ++i) NTARAM[i] = static_cast<uint8>((i * 5 + i / 32) & 7);
  for (int t = 0; t < 2; ++t) {
    for (int i = 0; i < 0x40; ++i) NTARAM[t * 0x400 + 0x3C0 + i] = static_cast<uint8>(i * 29 + t);
  }
}

// Puts the Game Genie's screen in front of the machine, as a power-on with it does: its program
// (NOPs and a jump back, as the machine's own) and its patterns, which differ from the game's,
// until a write of 0 to $8000 switches to the game's pages and handlers without a catch-up.
void StartGenieScreen() {
  static const test_support::ScratchDir dir;
  std::vector<uint8> image(0x1000 + 0x100, 0xEA);
  image[0xFF0] = 0x4C;  // JMP $EAEA, at the end of every 4 KiB that the program is seen in
  for (int i = 0; i < 0x100; ++i) image[0x1000 + i] = static_cast<uint8>(i * 23 + 7);
  test_support::ScratchDir::WriteBytes(dir.Path("gg.rom"), image);
  VEKUI_SetBaseDirectory(dir.Dir().string());
  const readfunc program = GetReadHandler(0x8000);
  OpenGenie();
  GeniePower();
  VEKUI_SetBaseDirectory("");
  SetReadHandler(0x8000, 0xFFFF, program);  // the game's, under the screen until it starts
}

struct UndrawnCase {
  const char* name;
  uint8 mask;
  std::function<void()> setup;  // after the scene is set up, before the first of three frames
};

const UndrawnCase kUndrawnCases[] = {
    {"sprite 0 hits, read before and after its pixel", 0x1E,
     [] {
       PlaceSprite(0, 50, 2, 0, 100);
       for (int32 p : {110, 118, 130}) At(0, LineDot(51, p), ReadStatus);
     }},
    {"sprite 0 partly under the hidden left column", 0x1C,
     [] {
       PlaceSprite(0, 80, 2, 0, 4);
       At(0, LineDot(81, 20), ReadStatus);
       At(0, LineDot(82, 0), ReadStatus);
     }},
    {"sprite 0 over a transparent background, then over an opaque one", 0x1E,
     [] {
       FillNameTables(0);
       NTARAM[61 / 8 * 32 + 21] = 1;  // line 61, tiles 21 and 22 opaque
       NTARAM[61 / 8 * 32 + 22] = 1;
       PlaceSprite(0, 60, 2, 0, 170);
       for (int32 p : {180, 186, 200}) At(0, LineDot(61, p), ReadStatus);
     }},
    {"rendering on in mid-line 0, sprite 0 armed from line 239", 0x1E,
     [] {
       Write(0x2005, 3);
       Write(0x2005, 0);
       FillNameTables(2);
       PlaceSprite(0, 239, 2, 0, 100);
       At(1, 100, [] { Write(0x2001, 0x00); });
       At(1, LineDot(0, 60), [] { Write(0x2001, 0x1E); });
       At(1, LineDot(0, 117), ReadStatus);
       At(1, LineDot(0, 125), ReadStatus);
     }},
    {"scroll, address and table writes in mid-line", 0x1E,
     [] {
       PlaceSprite(0, 120, 2, 0x40, 60);
       At(0, LineDot(100, 40), [] { Write(0x2005, 0x35); });
       At(0, LineDot(100, 90), [] { Write(0x2000, 0x10); });
       At(0, LineDot(110, 150), [] {
         Write(0x2006, 0x21);
         Write(0x2006, 0x47);
       });
       At(0, LineDot(115, 200), [] { Read(0x2007); });
       for (int line = 119; line < 124; ++line) At(0, LineDot(line, 90), ReadStatus);
     }},
    // The shift registers end each line, and the frame, with the last tiles fetched.
    {"varied tiles, rendering off in mid-line and on again", 0x1E,
     [] {
       VariedTiles();
       Write(0x2005, 5);
       Write(0x2005, 0);
       At(0, LineDot(120, 100), [] { Write(0x2001, 0x00); });
       At(0, LineDot(121, 60), [] { Write(0x2001, 0x1E); });
       At(0, LineDot(239, 150), [] { Write(0x2001, 0x00); });
       At(1, LineDot(239, 150), [] { Write(0x2001, 0x00); });
       At(1, LineDot(0, 60), [] { Write(0x2001, 0x1E); });
     }},
    {"tall flipped sprite 0 among nine on a line, with the limit", 0x1E,
     [] {
       SolidTile(1, 3, 3);
       SolidTile(0, 3, 3);
       VEKUI_DisableSpriteLimitation(0);
       At(0, 0, [] { Write(0x2000, 0x20); });
       PlaceSprite(0, 100, 2, 0xC0, 30);
       for (int n = 1; n < 9; ++n) PlaceSprite(n, 104, 2, 0, n * 20);
       for (int line = 100; line < 120; line += 3) At(0, LineDot(line, 120), ReadStatus);
     }},
    {"nine sprites on a line without the limit, eight on the next frame", 0x1E,
     [] {
       for (int n = 1; n < 10; ++n) PlaceSprite(n, 70, 2, 0, n * 20);
       At(1, 0, [] { PlaceSprite(9, 0xF0, 2, 0, 0); });
     }},
    {"background off, sprites on", 0x16,
     [] {
       PlaceSprite(0, 50, 2, 0, 100);
       At(0, LineDot(60, 0), ReadStatus);
     }},
    // A read of $2002 may leave its catch-up for later; what comes between it and the next
    // catch-up must not see the difference. The actions are in time order. Fine Y is 6 on line
    // 62, so that a $2007 write there lands in a name table.
    {"status reads around a $2007 write, a bank switch and a table switch in mid-line", 0x1E,
     [] {
       VariedTiles();
       PlaceSprite(0, 61, 2, 0, 120);
       for (int32 p : {40, 62}) At(0, LineDot(62, p), ReadStatus);
       At(0, LineDot(62, 80), [] { Write(0x2007, 0x05); });
       for (int32 p : {100, 140, 150}) At(0, LineDot(62, p), ReadStatus);
       At(0, LineDot(63, 150), ReadStatus);
       At(0, LineDot(63, 200), [] { Write(0x2000, 0x04); });
       for (int32 p : {205, 230}) At(0, LineDot(63, p), ReadStatus);
       At(0, LineDot(63, 240), [] { Write(0x2007, 0x06); });
       At(0, LineDot(63, 250), ReadStatus);
       At(0, LineDot(70, 40), ReadStatus);
       At(0, LineDot(70, 60), [] {
         VEKUPPU_LineUpdate();  // as a board does before it switches a pattern page
         VPage[0] = machine::chr.data() + 0x1000;
       });
       At(0, LineDot(70, 80), ReadStatus);
       At(0, LineDot(70, 120), [] {
         VEKUPPU_LineUpdate();
         vnapage[0] = vnapage[1] = NTARAM + 0x400;
       });
       At(0, LineDot(70, 150), ReadStatus);
       At(0, LineDot(75, 0), [] {
         VEKUPPU_LineUpdate();
         VPage[0] = machine::chr.data();
         vnapage[0] = NTARAM;
       });
     }},
    // Some switches of pattern pages make no catch-up. What a status read left for later was
    // due from the pages before them, as were an unseen line's last fetches, which the state
    // keeps in the shift registers after line 239.
    {"status reads and the last line's fetches before page switches without a catch-up", 0x1E,
     [] {
       VariedTiles();
       PlaceSprite(0, 61, 2, 0, 120);
       uint8* const other = machine::chr.data() + 0x1000;
       for (int frame = 0; frame < 3; ++frame) {
         At(frame, LineDot(62, 40), ReadStatus);
         At(frame, LineDot(62, 60), [other] { setvram1(0x0000, other); });
         At(frame, LineDot(62, 100), ReadStatus);
         At(frame, LineDot(70, 40), ReadStatus);
         At(frame, LineDot(70, 60), [] { setvram8(machine::chr.data()); });
         At(frame, LineDot(70, 80), ReadStatus);
         At(frame, LineDot(75, 40), ReadStatus);
         At(frame, LineDot(75, 60), [other] { setvram4(0x0000, other); });
         At(frame, LineDot(239, 290), [] { setvram8(machine::chr.data()); });
       }
     }},
    // The picture compared is the last frame's.
    {"status reads before the Game Genie's screen leaves for the game's pages", 0x1E,
     [] {
       VariedTiles();
       StartGenieScreen();
       PlaceSprite(0, 61, 2, 0, 120);
       At(2, LineDot(62, 40), ReadStatus);
       At(2, LineDot(62, 60), [] { Write(0x8000, 0); });
       At(2, LineDot(62, 100), ReadStatus);
     }},
    // The tile under sprite 0's right half is drawn only after its left half was tested.
    {"sprite 0 over two tiles, reads while only the transparent one is drawn", 0x1E,
     [] {
       FillNameTables(0);
       NTARAM[81 / 8 * 32 + 13] = 1;
       PlaceSprite(0, 80, 2, 0, 100);
       for (int32 p : {110, 122, 128, 134, 140}) At(0, LineDot(81, p), ReadStatus);
     }},
    // Sprite evaluation keeps per-line counts, which sprite memory writes in mid-frame change.
    {"sprites moved through $2004 while lines are drawn", 0x1E,
     [] {
       PlaceSprite(0, 200, 2, 0, 100);
       PlaceSprite(1, 40, 2, 0, 30);
       At(0, LineDot(50, 100), [] {
         Write(0x2003, 4);
         Write(0x2004, 120);  // sprite 1 to line 121
         Write(0x2003, 0);
         Write(0x2004, 150);  // sprite 0 to line 151, where it hits
       });
       At(0, LineDot(151, 200), ReadStatus);
     }},
    {"sprites in front and behind, in the hidden left column and at the right edge", 0x1A,
     [] {
       NTARAM[5 * 32 + 2] = 0;  // lines 40-47, pixels 16-23 transparent
       PlaceSprite(1, 20, 2, 0, 3);
       PlaceSprite(2, 40, 2, 0x20, 12);
       PlaceSprite(3, 40, 2, 0, 252);
     }},
    // Line 239's last fetch stays in the shift registers, which the state keeps.
    {"status reads where the end-of-line fine-Y step falls due, a $2007 write after them", 0x1E,
     [] {
       VariedTiles();
       Write(0x2005, 3);
       Write(0x2005, 5);
       for (int frame = 0; frame < 3; ++frame) {
         for (int line : {94, 95, 239}) {
           for (int32 p : {250, 256, 262, 266}) At(frame, LineDot(line, p), ReadStatus);
           if (line != 239) At(frame, LineDot(line, 270), [] { Write(0x2007, 0x07); });
         }
       }
     }},
    // An undrawn line leaves its last fetches to be made later; what they read may change after
    // the line. With tables 0 and 1 one table and the scroll 2 lines down, line 239's last two
    // fetches read the name bytes that a $2007 write in its horizontal blank lands on.
    {"a $2007 write and a bank switch after the last line's fetches", 0x1E,
     [] {
       VariedTiles();
       vnapage[1] = NTARAM;
       vnapage[2] = vnapage[3] = NTARAM + 0x400;
       Write(0x2005, 0);
       Write(0x2005, 2);
       At(0, LineDot(239, 290), [] { Write(0x2007, 0x05); });
       At(1, LineDot(239, 290), [] {
         VEKUPPU_LineUpdate();
         VPage[0] = machine::chr.data() + 0x1000;
       });
       At(2, 0, [] {
         VEKUPPU_LineUpdate();
         VPage[0] = machine::chr.data();
       });
     }},
    {"scroll writes between undrawn lines, rendering off until sprite 0's line", 0x1E,
     [] {
       VariedTiles();
       At(0, LineDot(100, 300), [] {
         Write(0x2006, 0x0B);
         Write(0x2006, 0x65);
       });
       At(0, LineDot(130, 300), [] {
         Write(0x2005, 0x1B);
         Write(0x2005, 0x30);
       });
       PlaceSprite(0, 149, 3, 0, 4);
       At(0, LineDot(149, 300), [] { Write(0x2001, 0x00); });
       At(0, LineDot(150, 30), [] { Write(0x2001, 0x1E); });
       for (int32 p : {36, 44, 52}) At(0, LineDot(150, p), ReadStatus);
     }},
    {"a board's scanline and pattern hooks", 0x1E,
     [] {
       PlaceSprite(0, 30, 2, 0, 100);
       PlaceSprite(1, 40, 2, 0, 50);
       GameHBIRQHook = [] { seen.push_back(0x10000000 | machine::FrameDot()); };
       PPU_hook = [](uint32 a) { seen.push_back(0x20000000 | a); };
       At(0, LineDot(31, 120), ReadStatus);
     }},
};

std::vector<std::vector<uint8>> RunThreeFrames(const UndrawnCase& c, bool skip_picture,
                                               bool plain = false) {
  SetUpScene(c.mask);
  VEKUPPU_UsePlainPath(plain);
  seen.clear();
  c.setup();
  std::fill(XBuf, XBuf + kVideoBufferSize, 0x3C);
  VEKUPPU_SkipPicture(skip_picture);
  std::vector<std::vector<uint8>> observed;
  for (int frame = 0; frame < 3; ++frame) {
    RunFrame();
    observed.push_back(SaveRows());
  }
  VEKUPPU_SkipPicture(false);
  VEKUPPU_UsePlainPath(false);
  observed.emplace_back(seen.begin(), seen.end());
  for (uint32 v : seen) observed.back().push_back(static_cast<uint8>(v >> 8));
  GameHBIRQHook = nullptr;
  PPU_hook = nullptr;
  VEKUI_DisableSpriteLimitation(1);
  CloseGenie();
  return observed;
}

TEST(UndrawnFrameTest, LeavesWhatADrawnFrameLeavesAndNoPicture) {
  for (const UndrawnCase& c : kUndrawnCases) {
    SCOPED_TRACE(c.name);
    // The plain path draws even when the picture is skipped.
    const auto plain = RunThreeFrames(c, true, true);
    const std::vector<uint8> plain_picture(XBuf, XBuf + 256 * 240);
    const auto drawn = RunThreeFrames(c, false);
    EXPECT_EQ(std::vector<uint8>(XBuf, XBuf + 256 * 240), plain_picture);
    EXPECT_NE(std::count(XBuf, XBuf + 256 * 240, 0x3C), 256 * 240) << "the drawn frame drew";
    const auto undrawn = RunThreeFrames(c, true);
    EXPECT_EQ(std::count(XBuf, XBuf + kVideoBufferSize, 0x3C), kVideoBufferSize);
    ASSERT_EQ(drawn.size(), plain.size());
    ASSERT_EQ(undrawn.size(), plain.size());
    for (size_t i = 0; i < plain.size(); ++i) {
      EXPECT_EQ(drawn[i], plain[i]) << i;
      EXPECT_EQ(undrawn[i], plain[i]) << i;
    }
  }
}

// What viewers and debuggers read: the scroll position, a tile's palette, the plain read of
// picture-unit memory and the CHR ROM offset behind a pattern address.
TEST(ViewerTest, ScrollAttributesReadsAndChrOffsets) {
  machine::PowerOn();
  ppu_state.RefreshAddr = (6 << 12) | 0x800 | 0x400 | (3 << 5) | 5;  // fine Y 6, both tables
  ppu_state.XOffset = 2;
  int x = 0, y = 0;
  ppu_getScroll(x, y);
  EXPECT_EQ(x, 256 + 5 * 8 + 2);
  EXPECT_EQ(y, 240 + 3 * 8 + 6);
  ppu_state.ppur.latchCoarseX = 7;
  ppu_state.ppur.latchNtH = 1;
  ppu_state.ppur.fineX = 3;
  ppu_state.ppur.latchCoarseY = 2;
  ppu_state.ppur.latchNtV = 0;
  ppu_state.ppur.latchFineY = 1;
  newppu = 1;
  ppu_getScroll(x, y);
  newppu = 0;
  EXPECT_EQ(x, 7 * 8 + 256 + 3);
  EXPECT_EQ(y, 2 * 8 + 1);

  // Tiles (4, 4) to (7, 7) share one attribute byte, a quadrant of 2 x 2 tiles to each pair of
  // bits.
  NTARAM[0x400 + 0x3C0 + 8 + 1] = 0xCC;
  EXPECT_EQ(VEKUPPU_GetAttr(1, 4, 4), 0);
  EXPECT_EQ(VEKUPPU_GetAttr(1, 6, 5), 3);
  EXPECT_EQ(VEKUPPU_GetAttr(1, 5, 6), 0);
  EXPECT_EQ(VEKUPPU_GetAttr(1, 7, 7), 3);

  static std::vector<uint32> hooked;
  hooked.clear();
  PPU_hook = [](uint32 a) { hooked.push_back(a); };
  machine::chr[0x123] = 0x5A;
  NTARAM[0x405] = 0x6B;
  PALRAM[0] = 0x0F;
  PALRAM[0x11] = 0x2A;
  UPALRAM[0] = 0x11;
  EXPECT_EQ(FVEKUX_PPURead_Default(0x0123), 0x5A);
  EXPECT_EQ(FVEKUX_PPURead_Default(0x2405), 0x6B);
  EXPECT_EQ(FVEKUX_PPURead_Default(0x3F11), 0x2A);
  EXPECT_EQ(FVEKUX_PPURead_Default(0x3F04), 0x11);
  EXPECT_EQ(FVEKUX_PPURead_Default(0x3F10), 0x0F);
  ppu_state.PPU[1] = 0x01;  // greyscale
  EXPECT_EQ(FVEKUX_PPURead_Default(0x3F11), 0x20);
  ppu_state.PPU[1] = 0;
  PPU_hook = nullptr;
  EXPECT_EQ(hooked, (std::vector<uint32>{0x0123, 0x2405, 0x3F11, 0x3F04, 0x3F10, 0x3F11}));

  static std::array<uint8, 0x2000> rom;
  SetupCartCHRMapping(0, rom.data(), rom.size(), 0);
  VPage[0] = rom.data() + 0x1C00;  // the last 1 KiB bank at $0000; $0400 still elsewhere
  EXPECT_EQ(GetCHRAddress(0x0010), 0x1C10);
  EXPECT_EQ(GetCHRAddress(0x0410), -1);
  EXPECT_EQ(GetCHRAddress(0x2000), -1);
  SetupCartCHRMapping(0, rom.data(), rom.size(), 1);
  EXPECT_EQ(GetCHRAddress(0x0010), -1);  // CHR RAM has no ROM offset
  SetupCartCHRMapping(0, nullptr, 0, 0);
}

}  // namespace
