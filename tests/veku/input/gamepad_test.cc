#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "veku/console/veku.h"
#include "veku/cpu/memory.h"
#include "veku/cpu/x6502.h"
#include "veku/input/input.h"
#include "veku/loaders/vsuni.h"

namespace {

// Both ports read the same word, as the host sets them up: byte 0 pad 1, byte 1 pad 2, bytes 2
// and 3 pads 3 and 4.
class GamepadTest : public testing::Test {
 protected:
  void SetUp() override { Attach(); }

  void TearDown() override {
    delete GameInfo;
    GameInfo = nullptr;
    VEKUI_SetInputFourscore(false);
    VEKUI_SetInputFC(SIFC_NONE, nullptr, 0);
    replaceP2StartWithMicrophone = 0;
    vekuindbg = 0;
  }

  void Attach() {
    VEKUI_SetInput(0, SI_GAMEPAD, &word_, 0);
    VEKUI_SetInput(1, SI_GAMEPAD, &word_, 0);
    InitializeInput();
  }

  // A new frame with these pads, then the strobe that restarts both sequences.
  void Frame(uint32 word) {
    word_ = word;
    VEKU_UpdateInput();
    Write(1);
    Write(0);
  }

  static void Write(uint8 v) { BWrite[0x4016](0x4016, v); }
  static uint8 Read(int port) { return ARead[0x4016 + port](0x4016 + port); }

  // Bit 0 of the next n reads of a port.
  static std::string Bits(int port, int n) {
    std::string bits;
    for (int i = 0; i < n; ++i) bits += (Read(port) & 1) ? '1' : '0';
    return bits;
  }

  uint32 word_ = 0;
};

TEST_F(GamepadTest, ShiftsButtonsOutAFirstThenOnes) {
  struct Case {
    uint32 word;
    std::string pad1, pad2;
  };
  const Case kCases[] = {
      {0x81, "10000001", "00000000"},  // A and Right
      {0x5A, "01011010", "00000000"},
      {0x3C00, "00000000", "00111100"},      // pad 2 from byte 1
      {0xFFFF0000, "00000000", "00000000"},  // pads 3 and 4 need the adapter
  };
  for (const Case& c : kCases) {
    Frame(c.word);
    EXPECT_EQ(Bits(0, 8), c.pad1) << c.word;
    EXPECT_EQ(Bits(1, 8), c.pad2) << c.word;
    EXPECT_EQ(Bits(0, 248), std::string(248, '1')) << c.word;
  }
}

TEST_F(GamepadTest, CounterWrapsAfter256Reads) {
  Frame(0x81);
  Bits(0, 256);
  EXPECT_EQ(Bits(0, 8), "10000001");
}

TEST_F(GamepadTest, TopBitsAreOpenBusAndReadsClearTheLagFlag) {
  Frame(0x01);
  X.dataBus = 0x40;  // as after LDA $4016: the operand's high byte
  lagFlag = 1;
  EXPECT_EQ(Read(0), 0x41);
  EXPECT_EQ(lagFlag, 0);
  X.dataBus = 0xFF;
  EXPECT_EQ(Read(0), 0xC0);
  lagFlag = 1;
  Read(1);
  EXPECT_EQ(lagFlag, 0);
}

TEST_F(GamepadTest, OnlyAFallingEdgeRestarts) {
  struct Case {
    const char* name;
    std::vector<uint8> writes;
    bool restarts;
  };
  const Case kCases[] = {
      {"0 twice", {0, 0}, false},
      {"1 alone", {1}, false},
      {"1 held", {1, 1}, false},
      {"1 then 0", {1, 0}, true},
      {"bit 0 only", {0xFE, 0xFF, 0xFE}, true},
  };
  for (const Case& c : kCases) {
    Frame(0x01);
    Bits(0, 3);  // A already gone
    for (uint8 v : c.writes) Write(v);
    EXPECT_EQ(Bits(0, 1), c.restarts ? "1" : "0") << c.name;
  }
}

TEST_F(GamepadTest, DebuggerReadsDoNotAdvance) {
  Frame(0x02);
  vekuindbg = 1;
  EXPECT_EQ(Bits(0, 3), "000");
  vekuindbg = 0;
  EXPECT_EQ(Bits(0, 2), "01");
}

TEST_F(GamepadTest, FourPlayerAdapterOnThePorts) {
  VEKUI_SetInputFourscore(true);
  Frame(0x00000001);  // pads 3 and 4 zero
  std::string expected0 = "10000000" + std::string(8, '0') + "00010000" + std::string(8, '0');
  std::string expected1 = std::string(16, '0') + "00100000" + std::string(8, '0');
  EXPECT_EQ(Bits(0, 32), expected0);
  EXPECT_EQ(Bits(1, 32), expected1);

  Frame(0x81422481);  // pad 3 0x42 after pad 1 0x81, pad 4 0x81 after pad 2 0x24
  EXPECT_EQ(Bits(0, 16), "1000000101000010");
  EXPECT_EQ(Bits(1, 16), "0010010010000001");
  // 256 reads in all: the counter wraps and pads 1 and 2 come round again, where a counter that
  // stopped or kept going would give the 0s that follow the signature.
  Bits(0, 240);
  Bits(1, 240);
  EXPECT_EQ(Bits(0, 8), "10000001");
  EXPECT_EQ(Bits(1, 8), "00100100");
}

TEST_F(GamepadTest, FamicomFourPlayerAdapterOnTheExpansionPort) {
  VEKUI_SetInputFC(SIFC_4PLAYER, nullptr, 0);
  Frame(0x01040000);  // pad 3 Select, pad 4 A
  std::string port0, port1;
  for (int i = 0; i < 10; ++i) {
    port0 += static_cast<char>('0' + (Read(0) & 3));
    port1 += static_cast<char>('0' + (Read(1) & 3));
  }
  // Bit 0 the pads on the ports (none held, then 1s), bit 1 pads 3 and 4 (then 1s).
  EXPECT_EQ(port0, "0020000033");
  EXPECT_EQ(port1, "2000000033");
}

TEST_F(GamepadTest, VsUniSystemPorts) {
  GameInfo = new VEKUGI();
  GameInfo->type = GIT_VSUNI;
  Attach();
  vsdip = 0xA7;
  coinon = 0;
  Frame(0x0101);
  X.dataBus = 0xC0;  // no open-bus bits on these ports
  EXPECT_EQ(Read(0), 0x01 | ((0xA7 & 3) << 3));
  EXPECT_EQ(Read(1), (0xA7 & 0xFC) | 1);
  Bits(0, 7);
  EXPECT_EQ(Bits(0, 4), "1111");  // past the eighth read
  VEKU_VSUniCoin();
  VEKU_UpdateInput();  // one frame of the coin is used up
  EXPECT_EQ(coinon, 5);
  EXPECT_EQ(Read(0) & 0x04, 0x04);
  vsdip = 0;
}

// Bits 0 and 2 of the next n reads of a port, as digits.
std::string MicrophoneBits(int port, int n) {
  std::string bits;
  for (int i = 0; i < n; ++i) {
    bits += static_cast<char>('0' + (ARead[0x4016 + port](0x4016 + port) & 5));
  }
  return bits;
}

TEST_F(GamepadTest, PadTwoStartAsTheMicrophone) {
  X.dataBus = 0;
  Frame(0x0800);  // pad 2 Start
  EXPECT_EQ(MicrophoneBits(1, 8), "00010000");

  replaceP2StartWithMicrophone = 1;
  Frame(0x0800);
  // While Start is held every read flips the microphone bit, and the read that would deliver
  // Start gives 0 instead.
  EXPECT_EQ(MicrophoneBits(1, 8), "40404040");
  EXPECT_EQ(MicrophoneBits(0, 2), "40");  // a read of either port flips it
  Frame(0x0000);
  EXPECT_EQ(MicrophoneBits(1, 4), "0000");
}

}  // namespace
