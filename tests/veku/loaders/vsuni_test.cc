#include "veku/loaders/vsuni.h"

#include <gtest/gtest.h>

#include <vector>

#include "veku/console/veku.h"
#include "veku/cpu/memory.h"
#include "veku/cpu/x6502.h"
#include "veku/input/input.h"
#include "veku/ppu/palette.h"
#include "veku/state/state.h"

namespace {

constexpr uint64 kGumshoe = 0xb8500780bf69ce29ULL;
constexpr uint64 kTetris = 0x531a5e8eea4ce157ULL;
constexpr uint64 kIceClimber = 0xd21e999513435e2aULL;
constexpr uint64 kTkoBoxing = 0x6e1ee06171d8ce3aULL;
constexpr uint64 kRbiBaseball = 0x6a02d345812938afULL;
constexpr uint64 kSuperXevious = 0x2d396247cf58f9faULL;
constexpr uint64 kNinja = 0xb26a2c31474099c0ULL;

// Stand-ins for the picture unit's registers, so that the patches can be seen to wrap them.
uint8 last_register = 0xFF;
uint8 last_value = 0;
// 0xE5 has bits set both in the top two, which the Gumshoe patch keeps, and in the lower six,
// which it replaces, so a patched read (0xDC) differs clearly from an unpatched one.
uint8 StatusRead(uint32 /*A*/) { return 0xE5; }
void RegisterWrite(uint32 A, uint8 V) {
  last_register = static_cast<uint8>(A & 7);
  last_value = V;
}

class VsUniTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameInfo = new VEKUGI();
    // -1 means "not chosen yet", which lets the tests tell a port that the table set from one it
    // left alone.
    GameInfo->input[0] = GameInfo->input[1] = -1;
    GameInfo->expansionInput = -1;
    pale = 0;
    SetReadHandler(0, 0xFFFF, nullptr);
    SetWriteHandler(0, 0xFFFF, nullptr);
    SetReadHandler(0x2002, 0x2002, StatusRead);
    SetWriteHandler(0x2000, 0x2001, RegisterWrite);
    // The value that reads return where no handler answers, the open bus; the tests look for 0x42
    // there.
    X.dataBus = 0x42;
  }
  void TearDown() override {
    delete GameInfo;
    GameInfo = nullptr;
    pale = 0;
  }

  // Checks the key as the iNES loader does; returns whether it matched.
  bool Check(uint64 key) {
    // 7 and 9 are markers that none of the tested rows uses. A mapper still at 7 means no match,
    // so a row for board 7 could not be tested through this helper.
    mapper_ = 7;
    mirroring_ = 9;
    VEKU_VSUniCheck(key, &mapper_, &mirroring_);
    return mapper_ != 7;
  }

  int32 mapper_ = 0;
  uint8 mirroring_ = 0;
};

TEST_F(VsUniTest, UnknownImagesKeepTheirBoardAndKind) {
  EXPECT_FALSE(Check(0x0123456789ABCDEFULL));
  EXPECT_EQ(mirroring_, 9);
  EXPECT_EQ(GameInfo->type, GIT_CART);
  EXPECT_EQ(GameInfo->input[0], -1);
}

TEST_F(VsUniTest, TheTableSetsBoardMirroringControllersAndSwitches) {
  const struct {
    uint64 key;
    int32 mapper;
    uint8 mirroring;
    int32 port0, port1;
    uint8 dip;
    uint8 palette;
  } kCases[] = {
      {kGumshoe, 99, 2, SI_ZAPPER, SI_NONE, 0x00, 0},
      {kTetris, 99, 2, SI_GAMEPAD, SI_GAMEPAD, 0x20, 0},  // switch 5 preset
      {kIceClimber, 99, 2, SI_GAMEPAD, SI_GAMEPAD, 0x00, 4},
      {kSuperXevious, 206, 0, SI_GAMEPAD, SI_GAMEPAD, 0x00, 1},
      {kTkoBoxing, 4, 1, SI_GAMEPAD, SI_GAMEPAD, 0x00, 3},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.mapper);
    // Starts with all switches on, so a row whose preset is 0 has to write it.
    vsdip = 0xFF;
    pale = 0;
    ASSERT_TRUE(Check(c.key));
    EXPECT_EQ(mapper_, c.mapper);
    EXPECT_EQ(mirroring_, c.mirroring);
    EXPECT_EQ(GameInfo->type, GIT_VSUNI);
    EXPECT_EQ(GameInfo->expansionInput, SIFC_NONE);
    EXPECT_EQ(GameInfo->input[0], c.port0);
    EXPECT_EQ(GameInfo->input[1], c.port1);
    EXPECT_EQ(vsdip, c.dip);
    EXPECT_EQ(pale, c.palette);
  }
}

TEST_F(VsUniTest, GumshoeStatusAndSwappedControlRegisters) {
  ASSERT_TRUE(Check(kGumshoe));
  VEKU_VSUniPower();
  // The top two bits come from the wrapped read and the rest from the game's fixed value: 0xC0 |
  // 0x1C = 0xDC.
  EXPECT_EQ(ARead[0x2002](0x2002), (0xE5 & 0xC0) | 0x1C);
  // The two control registers trade places: a write to $2000 arrives at register 1, and one to
  // $2001 at register 0, with the value unchanged.
  BWrite[0x2000](0x2000, 0x11);
  EXPECT_EQ(last_register, 1);
  EXPECT_EQ(last_value, 0x11);
  BWrite[0x2001](0x2001, 0x22);
  EXPECT_EQ(last_register, 0);
  EXPECT_EQ(last_value, 0x22);
}

TEST_F(VsUniTest, OtherVariantsLeaveTheStatus) {
  ASSERT_TRUE(Check(kNinja));  // variant 6: swapped registers only
  VEKU_VSUniPower();
  EXPECT_EQ(ARead[0x2002](0x2002), 0xE5);
  BWrite[0x2000](0x2000, 0x11);
  EXPECT_EQ(last_register, 1);
}

TEST_F(VsUniTest, ResponseRegisterWrapsAfter32Reads) {
  ASSERT_TRUE(Check(kTkoBoxing));
  VEKU_VSUniPower();
  EXPECT_EQ(ARead[0x5E00](0x5E00), 0x42);  // open bus, and back to entry 0
  std::vector<uint8> got;
  got.reserve(33);
  // The response list has 32 entries and each read moves on by one, so the 33rd read returns the
  // first entry again. Reading $5E00 goes back to entry 0 from anywhere.
  for (int i = 0; i < 33; ++i) got.push_back(ARead[0x5E01](0x5E01));
  EXPECT_EQ(got[0], 0xFF);
  EXPECT_EQ(got[1], 0xBF);
  EXPECT_EQ(got[31], 0x00);
  EXPECT_EQ(got[32], 0xFF);
  ARead[0x5E00](0x5E00);
  EXPECT_EQ(ARead[0x5E01](0x5E01), 0xFF);

  ASSERT_TRUE(Check(kRbiBaseball));
  VEKU_VSUniPower();
  ARead[0x5E00](0x5E00);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ARead[0x5E01](0x5E01), 0);
  EXPECT_EQ(ARead[0x5E01](0x5E01), 0xB4);
}

TEST_F(VsUniTest, SuperXeviousProtection) {
  ASSERT_TRUE(Check(kSuperXevious));
  VEKU_VSUniPower();
  // Power-on does not reset the toggle, so start from wherever it is.
  if (ARead[0x5678](0x5678) == 0x00) ARead[0x5567](0x5567);
  EXPECT_EQ(ARead[0x5678](0x5678), 0x01);
  EXPECT_EQ(ARead[0x578F](0x578F), 0x89);
  EXPECT_EQ(ARead[0x54FF](0x54FF), 0x05);
  // Reading $5567 flips the toggle as well as returning a value, so it changes what $5678 and
  // $578F give next: 0x01 and 0x89 before, 0x00 and 0xD1 after. The order of these reads is
  // therefore part of the test.
  EXPECT_EQ(ARead[0x5567](0x5567), 0x37);
  EXPECT_EQ(ARead[0x5678](0x5678), 0x00);
  EXPECT_EQ(ARead[0x578F](0x578F), 0xD1);
  EXPECT_EQ(ARead[0x5567](0x5567), 0x3E);
  EXPECT_EQ(ARead[0x5400](0x5400), 0x42);
}

TEST_F(VsUniTest, SwapExchangesAllButSelectAndStart) {
  ASSERT_TRUE(Check(kIceClimber));
  uint8 pad0 = 0x08 | 0x10;  // Start and Up
  uint8 pad1 = 0x80;         // Right
  VEKU_VSUniSwap(&pad0, &pad1);
  // Pad 0 keeps its own Start (0x08) and takes Right (0x80) from pad 1, which gets Up (0x10) in
  // return.
  EXPECT_EQ(pad0, 0x08 | 0x80);
  EXPECT_EQ(pad1, 0x10);

  ASSERT_TRUE(Check(kTetris));  // not wired that way
  pad0 = 0x11;
  pad1 = 0x22;
  VEKU_VSUniSwap(&pad0, &pad1);
  EXPECT_EQ(pad0, 0x11);
  EXPECT_EQ(pad1, 0x22);
}

TEST_F(VsUniTest, CoinAndSwitchesReachTheControllerReads) {
  ASSERT_TRUE(Check(kTetris));
  uint32 pads = 0;
  VEKUI_SetInput(0, SI_GAMEPAD, &pads, 0);
  VEKUI_SetInput(1, SI_GAMEPAD, &pads, 0);
  InitializeInput();
  VEKU_VSUniPower();
  EXPECT_EQ(coinon, 0);
  VEKU_DoSimpleCommand(7);   // coin
  VEKU_DoSimpleCommand(8);   // switch 0
  VEKU_DoSimpleCommand(15);  // switch 7
  // Commands 8 to 15 flip switches 0 to 7: the preset 0x20 with 0x01 and 0x80 added gives 0xA1.
  EXPECT_EQ(vsdip, 0xA1);
  // $4016 carries the coin in bit 2 and switches 0 and 1 in bits 3 and 4; $4017 carries switches 2
  // to 7 in their own places.
  EXPECT_EQ(ARead[0x4016](0x4016) & 0x1C, 0x04 | 0x08);
  EXPECT_EQ(ARead[0x4017](0x4017) & 0xFC, 0xA0);
  // A coin sets coinon to 6 and each input update counts it down, so the bit is gone after six
  // frames.
  for (int frame = 0; frame < 6; ++frame) VEKU_UpdateInput();
  EXPECT_EQ(ARead[0x4016](0x4016) & 0x04, 0);
  VEKU_VSUniPower();
  EXPECT_EQ(vsdip, 0xA1);  // power keeps the switches
  // The ports were given a pointer to the local pads, so they are unplugged before it goes out of
  // scope.
  VEKUI_SetInput(0, SI_NONE, nullptr, 0);
  VEKUI_SetInput(1, SI_NONE, nullptr, 0);
}

TEST_F(VsUniTest, SettingASwitchTogglesItOnlyWhenItDiffers) {
  ASSERT_TRUE(Check(kTetris));  // switch 5 preset
  const struct {
    int n;
    int state;
    uint8 dips;
  } kCases[] = {{5, 1, 0x20}, {5, 0, 0x00}, {5, 0, 0x00}, {0, 1, 0x01}, {7, 2, 0x81}};
  for (const auto& c : kCases) {
    VEKUI_VSUniSetDIP(c.n, c.state);
    EXPECT_EQ(VEKUI_VSUniGetDIPs(), c.dips) << c.n << " " << c.state;
  }
}

TEST_F(VsUniTest, StateHoldsSwitchesCoinAndProtectionPositions) {
  ASSERT_TRUE(Check(kTkoBoxing));
  VEKU_VSUniPower();
  ResetExState(nullptr, nullptr);
  AddExState(VEKUVSUNI_STATEINFO, STATE_SIZE_LINK, 0, nullptr);
  vsdip = 0x5A;
  VEKU_VSUniCoin();
  ARead[0x5E00](0x5E00);
  ARead[0x5E01](0x5E01);
  ARead[0x5E01](0x5E01);  // the next read is entry 2
  std::vector<uint8> state;
  ASSERT_TRUE(VEKUSS_SaveRAW(&state));
  vsdip = 0;
  coinon = 0;
  // Moves the response list back to entry 0, so the read after loading returns entry 2 only if the
  // state held the position.
  ARead[0x5E00](0x5E00);
  ASSERT_TRUE(VEKUSS_LoadRAW(&state));
  EXPECT_EQ(vsdip, 0x5A);
  EXPECT_EQ(coinon, 6);
  EXPECT_EQ(ARead[0x5E01](0x5E01), 0xB7);
  // The list of state entries is global, so the link is removed for the tests that follow.
  ResetExState(nullptr, nullptr);
}

TEST_F(VsUniTest, DipPanel) {
  std::vector<uint8> frame(256 * 240, 0x30);
  VEKU_VSUniDraw(frame.data());
  // Pixels are indexed as row * 256 + column, here row 12, column 164, inside the panel.
  EXPECT_EQ(frame[12 * 256 + 164], 0x30);  // hidden
  vsdip = 0x01;
  VEKUI_VSUniToggleDIPView();
  VEKU_VSUniDraw(frame.data());
  // The view setting is a global toggle; flipping it twice leaves it hidden as before.
  VEKUI_VSUniToggleDIPView();
  EXPECT_EQ(frame[12 * 256 + 164], 0);
  EXPECT_EQ(frame[17 * 256 + 170], 0);  // switch 0 on: knob at the top
  EXPECT_EQ(frame[27 * 256 + 170], 1);
  EXPECT_EQ(frame[17 * 256 + 178], 1);  // switch 1 off: knob at the bottom
  EXPECT_EQ(frame[27 * 256 + 178], 0);
}

}  // namespace
