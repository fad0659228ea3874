// The small latch and register-file boards, the UNIF-only small boards and the boards that no
// table row selects: writes map the banks the board's rule gives, and a saved state brings them
// back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/cart_machine.h"
#include "support/loaded_board.h"
#include "support/numbered_banks.h"
#include "veku/input/input.h"

namespace {

using Chr = std::array<int, 8>;
constexpr Chr Chr8(int bank) {
  return {bank * 8,     bank * 8 + 1, bank * 8 + 2, bank * 8 + 3,
          bank * 8 + 4, bank * 8 + 5, bank * 8 + 6, bank * 8 + 7};
}
// Builds the CHR view from two independent 4 KiB banks: Chr4(4, 5) is pieces 16 to 19 and then 20
// to 23.
constexpr Chr Chr4(int lo, int hi) {
  return {lo * 4, lo * 4 + 1, lo * 4 + 2, lo * 4 + 3, hi * 4, hi * 4 + 1, hi * 4 + 2, hi * 4 + 3};
}

constexpr Image k128 = {.prg_kib = 128, .chr_kib = 128};
constexpr Image k256 = {.prg_kib = 256, .chr_kib = 256};
// 512 KiB of CHR gives piece numbers above 255, which the rows for 112 and 156 need to show their
// ninth bank bit: 256 + 1 = 257 and 256 + 5 = 261.
constexpr Image k512Chr = {.prg_kib = 128, .chr_kib = 512};

// PRG entries are 8 KiB bank numbers, so a 16 KiB bank n appears as 2n and 2n + 1. On 188, 0x15
// has bit 4 set and selects bank 5 (10, 11), while 0x03 has it clear and selects 8 + 3 = 11 (22,
// 23). On 216 the bank comes from the address: $800B has bit 0 set for PRG bank 1, and bits 1 to 3
// give CHR bank 5. On AX5705, PRG value 0x02 becomes 8 because bits 1 and 3 trade places.
const BoardCase kCases[] = {
    // Latches.
    {"132 CHR from $4102",
     UNL22211_Init,
     k128,
     {{0x4102, 0x05}, {0x8000, 0}},
     {{4, 5, 6, 7}, Chr8(1), 'V'}},
    {"172 CHR from the command and $4102",
     Mapper172_Init,
     k128,
     {{0x4102, 0}, {0x8000, 0x28}},
     {{0, 1, 2, 3}, Chr8(1), 'V'}},
    {"99 strobe", Mapper99_Init, k128, {{0x4016, 4}}, {{4, 1, 2, 3}, Chr8(1), 'V'}},
    {"108 top of the range", Mapper108_Init, k128, {{0xF000, 5}}, {{12, 13, 14, 15}, Chr8(0), 'V'}},
    {"120 only $41FF",
     Mapper120_Init,
     k128,
     {{0x4100, 1}, {0x41FF, 3}},
     {{8, 9, 10, 11}, Chr8(0), 'V'}},
    {"168 PRG from the top bits",
     Mapper168_Init,
     {.prg_kib = 128, .chr_kib = 0},
     {{0xB000, 0xC5}},
     {{6, 7, 14, 15}, {0, 0, 0, 0, 0, 0, 0, 0}, 'V'}},
    {"177 PRG and mirroring",
     Mapper177_Init,
     {.prg_kib = 256, .chr_kib = 8},
     {{0x8000, 0x23}},
     {{12, 13, 14, 15}, Chr8(0), 'H'}},
    {"188 register 0 on 256 KiB",
     Mapper188_Init,
     {.prg_kib = 256, .chr_kib = 8},
     {},
     {{16, 17, 14, 15}, Chr8(0), 'V'}},
    {"188 bit 4 set",
     Mapper188_Init,
     {.prg_kib = 256, .chr_kib = 8},
     {{0x8000, 0x15}},
     {{10, 11, 14, 15}, Chr8(0), 'V'}},
    {"188 bit 4 clear",
     Mapper188_Init,
     {.prg_kib = 256, .chr_kib = 8},
     {{0x8000, 0x03}},
     {{22, 23, 14, 15}, Chr8(0), 'V'}},
    {"216 address bits",
     Mapper216_Init,
     {.prg_kib = 64, .chr_kib = 64},
     {{0x800B, 0}},
     {{4, 5, 6, 7}, Chr8(5), 'V'}},
    {"244 permuted PRG and CHR",
     Mapper244_Init,
     {.prg_kib = 128, .chr_kib = 64},
     {{0x8000, 0x31}, {0x8000, 0x1B}},
     {{4, 5, 6, 7}, Chr8(3), 'V'}},
    {"244 $28 is CHR 0 and keeps PRG",
     Mapper244_Init,
     {.prg_kib = 128, .chr_kib = 64},
     {{0x8000, 0x31}, {0x8000, 0x1B}, {0x8000, 0x28}},
     {{4, 5, 6, 7}, Chr8(0), 'V'}},
    // Register files.
    {"34 $8000", Mapper34_Init, k128, {{0x8000, 2}}, {{8, 9, 10, 11}, Chr4(0, 1), 'V'}},
    {"34 $7FFD-$7FFF",
     Mapper34_Init,
     k128,
     {{0x7FFD, 3}, {0x7FFE, 4}, {0x7FFF, 5}},
     {{12, 13, 14, 15}, Chr4(4, 5), 'V'}},
    {"82 swapped CHR halves",
     Mapper82_Init,
     k128,
     {{0x7EF6, 2}, {0x7EF0, 4}, {0x7EF2, 9}, {0x7EFA, 0x0C}},
     {{3, 0, 0, 15}, {9, 0, 0, 0, 4, 5, 0, 1}, 'H'}},
    {"88 leaves the mirroring",
     Mapper88_Init,
     k128,
     {{0x8000, 0x46}, {0x8001, 3}, {0x8000, 0x00}, {0x8001, 4}},
     {{3, 0, 14, 15}, {4, 5, 0, 1, 64, 64, 64, 64}, 'V'}},
    {"154 upper one-screen table",
     Mapper154_Init,
     k128,
     {{0x8000, 0x46}, {0x8001, 3}},
     {{3, 0, 14, 15}, {0, 1, 0, 1, 64, 64, 64, 64}, '1'}},
    {"112 registers",
     Mapper112_Init,
     k512Chr,
     {{0x8000, 0}, {0xA000, 5}, {0xE000, 1}, {0xC000, 0x10}, {0x8000, 4}, {0xA000, 1}},
     {{5, 0, 14, 15}, {0, 1, 0, 1, 257, 0, 0, 0}, 'H'}},
    {"151 registers by address",
     Mapper151_Init,
     k128,
     {{0xA000, 3}, {0xE000, 2}, {0xF000, 3}},
     {{0, 3, 0, 15}, Chr4(2, 3), 'V'}},
    {"156 one-screen until $C014",
     Mapper156_Init,
     k512Chr,
     {{0xC010, 3}, {0xC000, 5}, {0xC004, 1}},
     {{6, 7, 14, 15}, {261, 0, 0, 0, 0, 0, 0, 0}, '0'}},
    {"156 after $C014", Mapper156_Init, k512Chr, {{0xC014, 0}}, {{0, 1, 14, 15}, {}, 'V'}},
    {"175 PRG waits for $FFFC", Mapper175_Init, k128, {{0xA000, 3}}, {{0, 1, 0, 7}, Chr8(3), 'V'}},
    {"178 power", Mapper178_Init, k256, {}, {{0, 1, 2, 3}, Chr8(0), 'H'}},
    {"178 outer bank",
     Mapper178_Init,
     k256,
     {{0x4800, 2}, {0x4801, 5}, {0x4802, 1}},
     {{26, 27, 30, 31}, Chr8(0), 'V'}},
    {"186", Mapper186_Init, k128, {{0x4201, 3}}, {{6, 7, 0, 1}, Chr8(0), 'V'}},
    {"193",
     Mapper193_Init,
     k128,
     {{0x6003, 5}, {0x6000, 8}, {0x6001, 6}, {0x6002, 9}},
     {{5, 13, 14, 15}, {8, 9, 10, 11, 6, 7, 8, 9}, 'V'}},
    {"206 halves the 2 KiB registers",
     DEIROM_Init,
     k128,
     {{0x8000, 6}, {0x8001, 3}, {0x8000, 0}, {0x8001, 0x0A}},
     {{3, 0, 14, 15}, {10, 11, 0, 1, 0, 0, 0, 0}, 'V'}},
    {"246 power and registers",
     Mapper246_Init,
     k128,
     {{0x6001, 2}, {0x6004, 3}},
     {{15, 2, 15, 15}, {6, 7, 0, 1, 0, 1, 0, 1}, 'V'}},
    // UNIF-only and unlisted boards on chip 0.
    {"BB $9000 changes only CHR",
     UNLBB_Init,
     k128,
     {{0x9000, 3}},
     {{12, 13, 14, 15}, Chr8(1), 'V'}},
    {"DREAMTECH01", DreamTech01_Init, k256, {{0x5020, 0x0B}}, {{6, 7, 16, 17}, Chr8(0), 'V'}},
    {"EDU2000", UNLEDU2000_Init, k256, {{0x8000, 0x45}}, {{20, 21, 22, 23}, Chr8(0), '0'}},
    {"SSS-NROM-256", SSSNROM_Init, k128, {}, {{0, 1, 14, 15}, Chr8(0), 'V'}},
    {"AX5705 bit-swapped registers",
     UNLAX5705_Init,
     k128,
     {{0x8000, 0x02}, {0xA008, 0x01}, {0xA009, 0x02}, {0x8008, 1}},
     {{8, 0, 14, 15}, {0x41, 0, 0, 0, 0, 0, 0, 0}, 'H'}},
    {"179", Mapper179_Init, k128, {{0x5FF1, 4}, {0xA000, 1}}, {{8, 9, 10, 11}, Chr8(0), 'H'}},
    {"N-C22M",
     UNLCN22M_Init,
     k128,
     {{0x8C01, 3}, {0x8D17, 5}, {0x8C03, 9}, {0x8D12, 9}},
     {{0, 3, 0, 15}, {0, 1, 0, 1, 0, 1, 10, 11}, 'V'}},
};

// Writes over every register range that these boards decode.
const Writes kScramble = {
    {0x4016, 0x07}, {0x4101, 0x3C}, {0x4102, 0x5A}, {0x41FF, 0x06}, {0x4201, 0x09}, {0x4800, 0x03},
    {0x4801, 0x06}, {0x5020, 0x05}, {0x5FF1, 0x06}, {0x6000, 0x0D}, {0x6001, 0x44}, {0x6003, 0x21},
    {0x6502, 0xFF}, {0x7EF0, 0x12}, {0x7EF6, 0x03}, {0x7EFA, 0x20}, {0x7FFD, 0x03}, {0x8000, 0x05},
    {0x8001, 0x27}, {0x8C00, 0x04}, {0x8D10, 0x11}, {0xA000, 0x07}, {0xB000, 0x83}, {0xC000, 0x0E},
    {0xC004, 0x01}, {0xC010, 0x05}, {0xC014, 0x01}, {0xE000, 0x01}, {0xF000, 0x10}, {0x8000, 0x1A},
};

class SmallBoardsTest : public LoadedBoard {
 protected:
  // Looks up the page that holds the address and then the offset within that 1 KiB, so it sees
  // what the board mapped without going through the picture unit's registers.
  static uint8 ChrByte(uint32 A) { return VPage[A >> 10][A & 0x3FF]; }
  // A second PRG chunk as chip 1, numbered on from the first, then power again.
  void AddSecondChip(uint32 kib) {
    // The buffer is numbered from zero over twice the size, and only its upper half becomes the
    // chip. With 32 KiB the chip therefore carries banks 4 to 7, which differ from the first
    // chip's numbers only if that one is 32 KiB too.
    second_ = NumberedPrg(2 * kib * 1024);
    SetupCartPRGMapping(1, second_.data() + kib * 1024, kib * 1024, 0);
    // Loading already powered the board while chip 1 was absent, so it has to map its banks again
    // now that the chip exists.
    info_.powerFn();
  }
  // The cartridge mapping points into this buffer, so it must live in the fixture and stay
  // unchanged for as long as the board is used.
  std::vector<uint8> second_;
};

TEST_F(SmallBoardsTest, RegisterWritesMapBanks) {
  for (const BoardCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Load(c.init, c.image);
    WriteAll(c.writes);
    Mapping got = Mapped();
    // An all-zero CHR expectation is the marker for this, as in the 168 row and the second 156
    // row. Chr8(0) is 0 to 7 and is still compared.
    if (c.expected.chr == Chr{}) got.chr = {};  // the case does not look at CHR
    EXPECT_EQ(got, c.expected);
  }
}

TEST_F(SmallBoardsTest, StateLoadBringsTheMachineBack) {
  for (const BoardCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Load(c.init, c.image);
    WriteAll(c.writes);
    // The scramble list is shared by all rows, so a register added for a new board needs an entry
    // there, or its row would pass without the state being disturbed.
    ExpectRestores(kScramble);
  }
}

// 99 sits in front of the pads' $4016 handler: the write sets its latch and still strobes the pads,
// which start their button sequence again.
TEST_F(SmallBoardsTest, Board99PassesTheStrobeOnToThePads) {
  // Bit 0 is A and bit 7 is Right, and the pad shifts the lowest bit out first, hence \"10000001\"
  // below. Being static, the variable outlives the test body in case the input code still holds
  // its address.
  static uint32 pads = 0x81;  // A and Right on pad 1
  Load(Mapper99_Init, k128);
  VEKUI_SetInput(0, SI_GAMEPAD, &pads, 0);
  InitializeInput();
  info_.powerFn();  // the board takes $4016 over from the pads, as it does from the console
  VEKU_UpdateInput();
  // Reading has a side effect: each read of $4016 moves the pad on to its next button, so a second
  // call without a strobe continues where the first one stopped.
  auto buttons = [] {
    std::string bits;
    for (int i = 0; i < 8; ++i) bits += (Read(0x4016) & 1) ? '1' : '0';
    return bits;
  };
  EXPECT_EQ(buttons(), "10000001");
  EXPECT_EQ(buttons(), "11111111");  // past the buttons until the next strobe
  // Bit 0 goes to 1 and back to 0, which is the strobe for the pads, while bit 2 stays set in both
  // writes and keeps PRG bank 4 and CHR bank 1 selected.
  WriteAll({{0x4016, 5}, {0x4016, 4}});
  EXPECT_EQ(Mapped(), (Mapping{{4, 1, 2, 3}, Chr8(1), 'V'}));
  EXPECT_EQ(buttons(), "10000001");
  // Unplugs the pad again, because the input ports are global and would otherwise keep pointing at
  // this test's variable.
  VEKUI_SetInput(0, SI_NONE, nullptr, 0);
}

// BB: only a write with A & $9000 = $8000 sets the PRG bank at $6000; the others set CHR alone.
TEST_F(SmallBoardsTest, BbPrgBankAt6000OnlyFrom8000) {
  Load(UNLBB_Init, k128);
  Write(0x9000, 0x01);
  // The power value 0xFF keeps its low two bits here, which gives bank 3. In the same way 0x06
  // gives bank 2 below.
  EXPECT_EQ(PrgBank8(0x6000), 3);  // from the power value $FF
  EXPECT_EQ(Mapped().chr, Chr8(1));
  Write(0x8000, 0x06);
  EXPECT_EQ(PrgBank8(0x6000), 2);
  EXPECT_EQ(Mapped().chr, Chr8(2));
  // $F000 & $9000 is $9000, so the PRG bank stays at 2, and of the value 5 only CHR bank 1
  // results.
  Write(0xF000, 0x05);
  EXPECT_EQ(PrgBank8(0x6000), 2);
  EXPECT_EQ(Mapped().chr, Chr8(1));
}

// N-C22M: a write to an address that stores nothing still re-applies the banks. Other banks are
// mapped behind the board's back first, so that only that re-apply brings the board's own back.
TEST_F(SmallBoardsTest, CN22MWritesThatStoreNothingReapplyTheBanks) {
  for (const uint32 unmatched : {0x8C03u, 0x8D12u}) {
    SCOPED_TRACE(unmatched);
    Load(UNLCN22M_Init, k128);
    WriteAll({{0x8C01, 3}, {0x8D17, 5}});
    const Mapping board = Mapped();
    setprg32(0x8000, 3);
    setchr8(9);
    // Without a real difference at this point, the comparison after the write would pass even if
    // the board did nothing.
    ASSERT_NE(Mapped(), board);
    Write(unmatched, 9);
    EXPECT_EQ(Mapped(), board);
  }
}

TEST_F(SmallBoardsTest, ReadBacks) {
  Load(UNL22211_Init, k128);
  WriteAll({{0x4101, 0x12}, {0x4102, 0x34}});
  // The two registers are combined by exclusive or, 0x12 ^ 0x34 = 0x26, and bit 6 is set on top:
  // 0x66. Board 173 sets bit 0 instead, which gives 0x27.
  EXPECT_EQ(Read(0x4100), 0x66);
  Load(Mapper173_Init, k128);
  WriteAll({{0x4101, 0x12}, {0x4102, 0x34}});
  EXPECT_EQ(Read(0x4100), 0x27);

  Load(Mapper170_Init, k128);
  // The register supplies just the top bit of the value read, and the rest is whatever was last on
  // the data bus, so the bus is given a known value first.
  X.dataBus = 0x12;
  EXPECT_EQ(Read(0x7001), 0x12);
  Write(0x6502, 0x40);
  // Bit 6 of the written value comes back as bit 7: 0x80 together with the 0x12 on the bus is
  // 0x92.
  EXPECT_EQ(Read(0x7001), 0x92);
  EXPECT_EQ(Read(0x7777), 0x92);

  Load(Mapper188_Init, k128);
  EXPECT_EQ(Read(0x6000), 3);
  Load(Mapper216_Init, k128);
  EXPECT_EQ(Read(0x5000), 0);

  Load(Mapper186_Init, k128);
  EXPECT_EQ(Read(0x4202), 0x40);
  EXPECT_EQ(Read(0x4200), 0x00);
  EXPECT_EQ(Read(0x4300), 0xFF);
  // Two addresses far apart are written before either is read back, so the test would notice if
  // both led to the same byte.
  Write(0x4400, 0x77);
  Write(0x4EFF, 0x78);
  EXPECT_EQ(Read(0x4400), 0x77);
  EXPECT_EQ(Read(0x4EFF), 0x78);

  Load(SSSNROM_Init, k128);
  EXPECT_EQ(Read(0x5000), 0xFF);
  EXPECT_EQ(Read(0x5002), 0xC0);
  EXPECT_EQ(Read(0x5007), 0x22);
  EXPECT_EQ(Read(0x5001), 0x00);
}

TEST_F(SmallBoardsTest, WorkRamWindows) {
  Load(Mapper34_Init, k128);
  // $7FFC is the last byte below the three registers at $7FFD to $7FFF, so it must still act as
  // plain RAM.
  Write(0x7FFC, 0x5A);
  EXPECT_EQ(Read(0x7FFC), 0x5A);

  // 103: $6000 writes reach work RAM even while ROM is mapped there, and $B800 is its second half.
  Load(Mapper103_Init, k128);
  // Bit 4 of $F000 puts ROM at $6000 for reading. The byte written in that state shows up once the
  // bit is cleared again.
  WriteAll({{0xF000, 0x10}, {0x6000, 0xAB}});
  EXPECT_EQ(PrgBank8(0x6000), 0);
  WriteAll({{0xF000, 0x00}, {0xB800, 0xCD}});
  EXPECT_EQ(Read(0x6000), 0xAB);
  EXPECT_EQ(Read(0xB800), 0xCD);
  EXPECT_EQ(PrgBank8(0x8000), 12);
  EXPECT_EQ(PrgBank8(0xE000), 15);
  ExpectRestores(kScramble);

  Load(Mapper246_Init, k128);
  // The bank registers sit at $6000, and RAM answers from $6800 up.
  Write(0x6800, 0x11);
  EXPECT_EQ(Read(0x6800), 0x11);

  // SSS-NROM-256: the cartridge RAM replaces the console RAM's mirrors.
  Load(SSSNROM_Init, k128);
  Write(0x0000, 0x01);
  // On the bare console $0800 is the same byte as $0000, so this second write would replace the 1
  // stored just before.
  Write(0x0800, 0x07);
  EXPECT_EQ(Read(0x0800), 0x07);
  EXPECT_NE(Read(0x0000), 0x07);
}

TEST_F(SmallBoardsTest, WorkRamIsBatteryRamOnlyOnBoardsWithABattery) {
  const struct {
    void (*init)(CartInfo*);
    bool battery;
  } kCases[] = {{Mapper34_Init, false},  {Mapper82_Init, true},   {Mapper103_Init, false},
                {Mapper112_Init, false}, {Mapper156_Init, false}, {Mapper178_Init, true},
                {Mapper186_Init, false}, {Mapper246_Init, true},  {SSSNROM_Init, false},
                {UNLEDU2000_Init, true}, {Transformer_Init, true}};
  for (const auto& c : kCases) {
    // The header claims a battery in every case, so a difference in the result comes from the
    // board itself and not from the image.
    Load(c.init, {.prg_kib = 128, .chr_kib = 128, .battery = true});
    // Must hold before the next check: with no work RAM, a board that failed to register its save
    // block would compare null with null and pass.
    ASSERT_NE(BoardWorkRam(), nullptr);
    EXPECT_EQ(info_.saveBlocks[0], c.battery ? BoardWorkRam() : nullptr) << "case " << &c - kCases;
  }
}

// A state from outside may hold any command byte; a data write still lands in the register file.
TEST_F(SmallBoardsTest, AnyCommandByteOfAStateSelectsARegister) {
  // 0xFF is outside the eight commands, and its low three bits select register 7. On 88 and DEIROM
  // that is the PRG slot at $A000, and on 112 the last CHR piece.
  Load(Mapper88_Init, k128);
  LoadStateWithByte("CMD", 0xFF);
  Write(0x8001, 5);
  EXPECT_EQ(PrgBank8(0xA000), 5);  // register 7
  Load(Mapper112_Init, k128);
  LoadStateWithByte("CMD", 0xFF);
  Write(0xA000, 9);
  EXPECT_EQ(Mapped().chr[7], 9);
  Load(DEIROM_Init, k128);
  LoadStateWithByte("CMD", 0xFF);
  Write(0x8001, 6);
  EXPECT_EQ(PrgBank8(0xA000), 6);
}

TEST_F(SmallBoardsTest, ChrBlocks) {
  // 181 and 185 show a block of $FF in place of the CHR ROM by their rule.
  const struct {
    void (*init)(CartInfo*);
    uint8 value;
    bool blank;
  } kCases[] = {{Mapper185_Init, 0x13, true},
                {Mapper185_Init, 0x21, false},
                {Mapper185_Init, 0x00, true},
                {Mapper181_Init, 0x01, true},
                {Mapper181_Init, 0x02, false}};
  for (const auto& c : kCases) {
    // With a single 8 KiB CHR bank the byte at $0000 belongs to piece 0 and reads 0x00, which
    // cannot be mistaken for the 0xFF of the blank block.
    Load(c.init, {.prg_kib = 32, .chr_kib = 8});
    Write(0x8000, c.value);
    EXPECT_EQ(ChrByte(0x0000), c.blank ? 0xFF : 0x00) << int{c.value};
  }
}

TEST_F(SmallBoardsTest, Board175TakesThePrgAtTheVectorRead) {
  Load(Mapper175_Init, k128);
  Write(0xA000, 3);
  // Before the vector read only the last slot follows the register: 16 KiB bank 3 ends in 8 KiB
  // bank 2 * 3 + 1 = 7. The other slots keep their old banks.
  EXPECT_EQ(Mapped().prg, (std::array<int, 4>{0, 1, 0, 7}));
  // The waiting bank number has to be part of the state. The scramble writes 7 to $A000, so if the
  // 3 were not restored, the vector read below would map other banks.
  ExpectRestores(kScramble);
  Read(0xFFFC);
  EXPECT_EQ(Mapped().prg, (std::array<int, 4>{6, 7, 6, 7}));
}

TEST_F(SmallBoardsTest, BoardsOnTwoChips) {
  Load(AC08_Init, k128);
  AddSecondChip(32);
  Write(0x8001, 0x06);
  // The two addresses scale the value differently: 6 written to $8001 is halved to bank 3, while 6
  // written to $8000 is used as it is.
  EXPECT_EQ(PrgBank8(0x6000), 3);
  EXPECT_EQ(PrgBank8(0x8000), 4);  // chip 1 is numbered on from bank 4
  Write(0x8000, 0x06);
  EXPECT_EQ(PrgBank8(0x6000), 6);
  Write(0x4025, 0x08);
  EXPECT_EQ(Mirroring(), 'H');
  ExpectRestores(kScramble);

  Load(LE05_Init, {.prg_kib = 32, .chr_kib = 16});
  AddSecondChip(32);
  Write(0x8000, 1);
  EXPECT_EQ(PrgBank8(0x6000), 7);
  EXPECT_EQ(Mapped(), (Mapping{{4, 5, 6, -2}, Chr8(1), 'V'}));
  // The slot at $E000 is not one 8 KiB bank, since its four 2 KiB windows repeat the same piece,
  // so it is checked piece by piece.
  for (uint32 a = 0xE000; a < 0x10000; a += 0x800) EXPECT_EQ(PrgPiece(a), 0);
  ExpectRestores(kScramble);

  Load(MALEE_Init, {.prg_kib = 32, .chr_kib = 8});
  AddSecondChip(32);
  // The first chip's 32 KiB are 2 KiB pieces 0 to 15, so 16 is the first piece of chip 1.
  EXPECT_EQ(PrgPiece(0x6000), 16);
  Write(0x7000, 0x42);
  EXPECT_EQ(Read(0x7000), 0x42);
  // The scramble overwrites the RAM byte itself, so this covers the memory contents as well as the
  // mapping.
  ExpectRestores({{0x7000, 0x43}});
}

TEST_F(SmallBoardsTest, TransformerWithoutAKeyboardNeverInterrupts) {
  Load(Transformer_Init, k128);
  for (int i = 0; i < 10; i++) MapIRQHook(1000);
  EXPECT_FALSE(IrqRaised());
  EXPECT_EQ(Read(0x5000), 0);
  EXPECT_EQ(Read(0x5001), 0);
  // Its cycle count is part of the saved state.
  MapIRQHook(500);
  const std::vector<uint8> saved = machine::SaveState();
  MapIRQHook(300);
  // Shows that 300 cycles alone change the saved bytes. Otherwise the comparison after the load
  // would prove nothing about the counter.
  EXPECT_NE(machine::SaveState(), saved);
  ASSERT_TRUE(machine::LoadState(saved));
  EXPECT_EQ(machine::SaveState(), saved);
}

TEST_F(SmallBoardsTest, TemplateBoardInterruptsOnEveryLine) {
  Load(MapperNNN_Init, k128);
  Write(0x8000, 0x12);
  // The register write by itself raises nothing, so the interrupt seen next comes from the line
  // hook, which is called once here.
  EXPECT_FALSE(IrqRaised());
  GameHBIRQHook();
  EXPECT_TRUE(IrqRaised());
}

}  // namespace
