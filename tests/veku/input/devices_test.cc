// The input devices as a game sees them: each answers a scripted sequence of $4016 writes and
// $4016/$4017 reads after the driver hands it a frame's data.
#include "veku/input/devices.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "veku/console/veku.h"
#include "veku/cpu/memory.h"
#include "veku/cpu/x6502.h"
#include "veku/input/input.h"

namespace {

class DevicesTest : public testing::Test {
 protected:
  void SetUp() override {
    X.dataBus = 0;
    LastStrobe = 0;
    timestampbase = 100000;  // far from power-on, so that "no light lately" holds
  }
  void TearDown() override {
    VEKUI_SetInput(0, SI_NONE, nullptr, 0);
    VEKUI_SetInput(1, SI_NONE, nullptr, 0);
    VEKUI_SetInputFC(SIFC_NONE, nullptr, 0);
    InitializeInput();
    timestampbase = 0;
  }

  void Port(int port, ESI type, void* data) {
    VEKUI_SetInput(port, type, data, 0);
    InitializeInput();
  }
  void Expansion(ESIFC type, void* data) {
    VEKUI_SetInput(0, SI_NONE, nullptr, 0);
    VEKUI_SetInput(1, SI_NONE, nullptr, 0);
    VEKUI_SetInputFC(type, data, 0);
    InitializeInput();
  }

  static void Frame() { VEKU_UpdateInput(); }
  static void Write(uint8 v) { BWrite[0x4016](0x4016, v); }
  static void Strobe() {
    Write(1);
    Write(0);
  }
  static uint8 Read(int port) { return ARead[0x4016 + port](0x4016 + port); }
  // One character per read: whether the given bit was set.
  static std::string Bits(int port, int n, int bit) {
    std::string s;
    for (int i = 0; i < n; ++i) s += (Read(port) >> bit) & 1 ? '1' : '0';
    return s;
  }
};

TEST_F(DevicesTest, PortPaddleSendsItsInvertedPositionHighBitFirst) {
  const struct {
    uint32 x;
    std::string bits;
  } kCases[] = {
      {0, "100111011"},    // NOT 98, then ones
      {400, "000011011"},  // NOT 242
      {120, "010101011"},  // NOT 170: 120 x 144 / 240 + 98
  };
  for (const auto& c : kCases) {
    uint32 data[3] = {c.x, 0, 1};
    Port(1, SI_ARKANOID, data);
    Frame();
    Strobe();
    EXPECT_EQ(Bits(1, 9, 4), c.bits) << c.x;
    EXPECT_EQ(Read(1) & 0x08, 0x08);  // the button
  }
}

TEST_F(DevicesTest, ExpansionPaddleUsesBitOne) {
  uint32 data[3] = {0, 0, 0};
  Expansion(SIFC_ARKANOID, data);
  Frame();
  Strobe();
  EXPECT_EQ(Bits(1, 9, 1), "100111011");
  EXPECT_EQ(Read(0) & 2, 0);
  data[2] = 1;
  Frame();
  EXPECT_EQ(Read(0) & 2, 2);
}

TEST_F(DevicesTest, ZapperKeepsItsFirstAimAndReadsTheTriggerForFiveFrames) {
  uint32 data[3] = {40, 50, 1};
  Port(0, SI_ZAPPER, data);
  std::string trigger;
  for (int frame = 0; frame < 8; ++frame) {
    if (frame == 1) data[0] = 200;  // moved while held
    Frame();
    trigger += Read(0) & 0x10 ? '1' : '0';
  }
  EXPECT_EQ(trigger, "11111000");
  EXPECT_EQ(ZD[0].x, 40u);
  EXPECT_EQ(Read(0) & 0x08, 0x08);  // no light seen
  data[2] = 0;
  Frame();
  data[2] = 1;
  Frame();
  EXPECT_EQ(ZD[0].x, 200u);
}

TEST_F(DevicesTest, VsZapperAnswersOnItsFifthRead) {
  VEKUGI* previous = GameInfo;
  VEKUGI vs;
  vs.type = GIT_VSUNI;
  GameInfo = &vs;
  uint32 data[3] = {0, 0, 0};
  Port(0, SI_ZAPPER, data);
  Frame();
  Strobe();
  EXPECT_EQ(Bits(0, 8, 0), "00001000");
  GameInfo = previous;
}

TEST_F(DevicesTest, PowerPadSidesWireTheButtonsApart) {
  const struct {
    ESI side;
    uint32 buttons;
    std::string bit3, bit4;
  } kCases[] = {
      {SI_POWERPADB, 0x001, "010000001111", "000011111111"},  // button 0 at position 1
      {SI_POWERPADA, 0x001, "000000001111", "100011111111"},  // button 0 on the second stream
      {SI_POWERPADA, 0x004, "100000001111", "000011111111"},
  };
  for (const auto& c : kCases) {
    uint32 buttons = c.buttons;
    Port(0, c.side, &buttons);
    Frame();
    Strobe();
    std::string bit3, bit4;
    for (int i = 0; i < 12; ++i) {
      const uint8 v = Read(0);
      bit3 += v & 0x08 ? '1' : '0';
      bit4 += v & 0x10 ? '1' : '0';
    }
    EXPECT_EQ(bit3, c.bit3) << c.buttons;
    EXPECT_EQ(bit4, c.bit4) << c.buttons;
  }
}

TEST_F(DevicesTest, FamilyBasicKeyboardStepsRowsOnTheWriteSequence) {
  std::array<uint8, 72> keys{};
  keys[7 - 1] = 1;  // row 1, first key of half 0
  Expansion(SIFC_FKB, keys.data());
  Frame();
  Write(0x04);
  EXPECT_EQ(Read(1) & 0x1E, 0x1E);  // row 0: nothing pressed
  Write(0x06);
  Write(0x04);
  EXPECT_EQ(Read(1) & 0x1E, 0x1C);  // row 1
  Write(0x06);                      // half 1 of row 1
  EXPECT_EQ(Read(1) & 0x1E, 0x1E);
  EXPECT_EQ(Read(0) & 0x1E, 0);  // only $4017 carries keys
}

TEST_F(DevicesTest, SuborKeyboard) {
  std::array<uint8, 96> keys{};
  keys[76 - 1] = 1;  // row 0, half 1, fourth key
  Expansion(SIFC_SUBORKB, keys.data());
  Frame();
  Write(0x02);
  EXPECT_EQ(Read(1) & 0x1E, 0x0E);
}

TEST_F(DevicesTest, FamilyTrainerGroups) {
  uint32 buttons = 0x421;  // one button in each group of four
  for (ESIFC side : {SIFC_FTRAINERA, SIFC_FTRAINERB}) {
    Expansion(side, &buttons);
    Frame();
    std::vector<uint8> got;
    for (uint8 v : {0x06, 0x05, 0x03, 0x07}) {
      Write(v);
      got.push_back(Read(1) & 0x1E);
    }
    if (side == SIFC_FTRAINERA) {
      EXPECT_EQ(got, (std::vector<uint8>{0x16, 0x1A, 0x1C, 0x1E}));
    } else {
      EXPECT_EQ(got, (std::vector<uint8>{0x1A, 0x16, 0x0E, 0x1E}));
    }
  }
}

TEST_F(DevicesTest, OekaKidsShiftsItsWordOutOnRisingEdges) {
  uint32 data[3] = {0, 100, 1};
  Expansion(SIFC_OEKAKIDS, data);
  Frame();
  Write(0);  // latch: bits 0, 1, 3-6, 8, 13 set
  Write(1);
  EXPECT_EQ(Read(1) & 0x0C, 0x04);
  std::string bits;  // bit 18 after each shift, so the word from bit 17 down
  for (int i = 0; i < 18; ++i) {
    Write(3);
    bits += (Read(1) & 0x08) ? '0' : '1';
    Write(1);
  }
  EXPECT_EQ(bits, "000010000101111011");
}

TEST_F(DevicesTest, HyperShotMahjongQuizAndTopRider) {
  uint8 shot = 0x05;
  Expansion(SIFC_HYPERSHOT, &shot);
  Frame();
  Strobe();
  EXPECT_EQ(Read(1) & 0x1E, 0x0A);

  uint32 mahjong = 0x3F << 14;
  Expansion(SIFC_MAHJONG, &mahjong);
  Frame();
  Write(0x06);
  EXPECT_EQ(Bits(1, 8, 1), "00111111");  // seven bits, high bit first

  uint8 quiz = 0x3D;
  Expansion(SIFC_QUIZKING, &quiz);
  Frame();
  Strobe();
  std::vector<uint8> got;
  got.reserve(3);
  for (int i = 0; i < 3; ++i) got.push_back((Read(1) >> 2) & 7);
  EXPECT_EQ(got, (std::vector<uint8>{5, 7, 7}));

  uint8 bike = 0x83;
  Expansion(SIFC_TOPRIDER, &bike);
  Frame();
  Write(0);
  EXPECT_EQ(Bits(1, 10, 3), "1100000111");
  EXPECT_EQ(Read(1) & 0x10, 0);
}

// The bits of bit 2 (set for 0) after the framing reads, as the bytes they form.
std::string ReadBarcode(int max_reads) {
  std::string bytes;
  int reads = 0;
  while (reads < max_reads) {
    const uint8 first = ARead[0x4017](0x4017);  // sequence start or byte start
    ++reads;
    if (!(first & 4)) break;
    if (bytes.empty() && reads == 1) {
      ARead[0x4017](0x4017);
      ++reads;
    }
    uint8 byte = 0;
    for (int i = 0; i < 8; ++i) byte |= (ARead[0x4017](0x4017) & 4 ? 0 : 1) << i;
    reads += 8;
    bytes += static_cast<char>(byte);
    ARead[0x4017](0x4017);  // between bytes
    ++reads;
  }
  return bytes;
}

TEST_F(DevicesTest, BarcodeSendsCodeAndTrailerThenStops) {
  std::array<uint8, 32> data{};
  data[0] = 1;
  std::memcpy(&data[1], "4901234567894", 13);
  Expansion(SIFC_BWORLD, data.data());
  Frame();
  EXPECT_EQ(data[0], 0);  // taken
  EXPECT_EQ(ReadBarcode(400), "4901234567894SUNSOFT");
  EXPECT_EQ(ARead[0x4017](0x4017) & 4, 0);  // silent until the next code

  data[0] = 1;
  std::memcpy(&data[1], "49012345678941234", 17);  // cut at 13
  Frame();
  EXPECT_EQ(ReadBarcode(400), "4901234567894SUNSOFT");
}

TEST_F(DevicesTest, MouseSendsButtonsAndDirection) {
  INPUTC* mouse = VEKU_InitMouse(0);
  uint32 data[3] = {10, 10, 1};
  mouse->Update(0, data, 0);
  data[0] = 5;
  data[1] = 20;
  mouse->Update(0, data, 0);  // left and down
  mouse->Strobe(0);
  std::string bits;
  for (int i = 0; i < 9; ++i) bits += mouse->Read(0) ? '1' : '0';
  EXPECT_EQ(bits, "101110001");
}

TEST_F(DevicesTest, OverlaysAreClippedToTheFrame) {
  std::vector<uint8> frame(256 * 240, 0x85);
  VEKU_DrawGunSight(frame.data(), 0, 239);
  EXPECT_EQ(frame[233 * 256 + 0], 0);            // the top of the vertical stroke
  EXPECT_EQ(frame[239 * 256 + 0], 0x80 | 0x3A);  // the inverted centre
  EXPECT_EQ(frame[239 * 256 + 5], 1);            // the right arm
  EXPECT_EQ(frame[239 * 256 + 6], 0);
  VEKU_DrawCursor(frame.data(), 250, 230);
  EXPECT_EQ(frame[230 * 256 + 250], 0x80);
  EXPECT_EQ(frame[239 * 256 + 255], 0x81);
  const std::vector<uint8> before = frame;
  VEKU_DrawCursor(frame.data(), 256, 0);
  VEKU_DrawCursor(frame.data(), 0, 240);
  EXPECT_EQ(frame, before);
}

}  // namespace
