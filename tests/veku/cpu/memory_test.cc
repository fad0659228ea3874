#include "veku/cpu/memory.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "veku/cpu/x6502.h"

namespace {

std::array<uint8, 0x800> ram;

uint8 ReadOne(uint32 /*a*/) { return 1; }
uint8 ReadTwo(uint32 /*a*/) { return 2; }
void WriteOne(uint32 /*a*/, uint8 /*v*/) {}

// The console's map as power-on lays it: open bus, then RAM and its mirrors.
class AddressSpace : public testing::Test {
 protected:
  void SetUp() override {
    X6502_Init();
    ram.fill(0);
    RAM = ram.data();
    SetReadHandler(0, 0xFFFF, ANull);
    SetWriteHandler(0, 0xFFFF, BNull);
    SetReadHandler(0, 0x7FF, ARAML);
    SetWriteHandler(0, 0x7FF, BRAML);
    SetReadHandler(0x800, 0x1FFF, ARAMH);
    SetWriteHandler(0x800, 0x1FFF, BRAMH);
  }
  void TearDown() override {
    FlushGenieRW();
    RAM = nullptr;
  }

  static uint8 Read(uint32 a) { return ARead[a](a); }
  static void Write(uint32 a, uint8 v) { BWrite[a](a, v); }
};

TEST_F(AddressSpace, RamAppearsFourTimes) {
  const struct {
    uint32 address;
    uint32 ram_index;
  } kCases[] = {{0x0000, 0},     {0x0800, 0},     {0x1000, 0},    {0x1800, 0},
                {0x07FF, 0x7FF}, {0x1FFF, 0x7FF}, {0x1234, 0x234}};
  for (const auto& c : kCases) {
    Write(c.address, 0x5A);
    EXPECT_EQ(ram[c.ram_index], 0x5A) << "write " << c.address;
    ram[c.ram_index] = 0xA5;
    EXPECT_EQ(Read(c.address), 0xA5) << "read " << c.address;
  }
}

// Open bus answers with the last byte the CPU read: for an absolute load, its operand's high
// byte.
TEST_F(AddressSpace, UnclaimedAddressesAreOpenBus) {
  const uint8 kProgram[] = {
      0xAD, 0x00, 0x50,  // LDA $5000
      0xAE, 0x34, 0x81,  // LDX $8134
      0x8D, 0x00, 0x60,  // STA $6000 (ignored)
      0xAC, 0x00, 0x60,  // LDY $6000
  };
  std::copy(std::begin(kProgram), std::end(kProgram), ram.begin() + 0x200);
  X6502_Power();
  X.pendingIrq = 0;
  X.PC = 0x200;
  X6502_RunDebug(100);  // 4 instructions of 4 cycles: 16 cycles, 48 dots
  EXPECT_EQ(X.A, 0x50);
  EXPECT_EQ(X.X, 0x81);
  EXPECT_EQ(X.Y, 0x60);
}

TEST_F(AddressSpace, HandlersCoverTheirRangeOnly) {
  SetReadHandler(0x8000, 0x7FFF, ReadOne);  // an empty range
  EXPECT_EQ(GetReadHandler(0x8000), ANull);
  EXPECT_EQ(GetReadHandler(0x7FFF), ANull);

  SetReadHandler(0x4016, 0x4017, ReadOne);
  EXPECT_EQ(GetReadHandler(0x4015), ANull);
  EXPECT_EQ(GetReadHandler(0x4016), ReadOne);
  EXPECT_EQ(GetReadHandler(0x4017), ReadOne);
  EXPECT_EQ(GetReadHandler(0x4018), ANull);

  // Null installs open bus; later installations win address by address.
  SetReadHandler(0x0100, 0x0100, nullptr);
  SetWriteHandler(0x0100, 0x0100, nullptr);
  EXPECT_EQ(GetReadHandler(0x0100), ANull);
  EXPECT_EQ(GetWriteHandler(0x0100), BNull);
  EXPECT_EQ(GetReadHandler(0x0101), ARAML);

  // A range past either end of the address space stops at it.
  SetReadHandler(0xFFF0, 0x1FFFF, ReadTwo);
  SetWriteHandler(-16, 0x000F, WriteOne);
  EXPECT_EQ(GetReadHandler(0xFFFF), ReadTwo);
  EXPECT_EQ(GetWriteHandler(0x0000), WriteOne);
  EXPECT_EQ(GetWriteHandler(0x0010), BRAML);
}

// While the Game Genie wraps the cartridge, handlers for $8000-$FFFF go into the shadow tables
// and reach the CPU only when they are flushed.
TEST_F(AddressSpace, ShadowTablesHoldTheCartridgeSpaceUntilFlushed) {
  SetReadHandler(0x8000, 0xFFFF, ReadOne);
  ASSERT_TRUE(AllocGenieRW());
  EXPECT_EQ(RWWrap, 1);
  EXPECT_EQ(GetReadHandler(0x8000), ANull);  // a fresh shadow is open bus
  EXPECT_EQ(GetWriteHandler(0xFFFF), BNull);

  SetReadHandler(0x8000, 0xFFFF, ReadTwo);
  SetWriteHandler(0x8000, 0x8000, WriteOne);
  SetReadHandler(0x7000, 0x7FFF, ReadTwo);  // below $8000: live at once
  EXPECT_EQ(ARead[0x9000], ReadOne);
  EXPECT_EQ(GetReadHandler(0x9000), ReadTwo);
  EXPECT_EQ(ARead[0x7000], ReadTwo);

  // A second allocation, as at a second power-on, keeps what the shadow holds.
  readfunc* const shadow = AReadG;
  ASSERT_TRUE(AllocGenieRW());
  EXPECT_EQ(AReadG, shadow);
  EXPECT_EQ(GetReadHandler(0x9000), ReadTwo);

  FlushGenieRW();
  EXPECT_EQ(RWWrap, 0);
  EXPECT_EQ(AReadG, nullptr);
  EXPECT_EQ(BWriteG, nullptr);
  EXPECT_EQ(ARead[0x9000], ReadTwo);
  EXPECT_EQ(BWrite[0x8000], WriteOne);
  EXPECT_EQ(BWrite[0x8001], BNull);
  FlushGenieRW();  // nothing left to flush
  EXPECT_EQ(ARead[0x9000], ReadTwo);
}

}  // namespace
