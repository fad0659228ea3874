/*
 * Checks boards that are driven by one latch, or by none, with a table of register writes and the
 * banks and mirroring they must give. The same table runs twice: once directly, and once through a
 * state that is saved on one machine and loaded on a newly started one. LatchTest sets the machine
 * up itself and keeps the chip contents in members for as long as the board uses them. The
 * remaining tests cover what a bank table cannot show: a flag hidden in the state, the list of
 * state entries and the work RAM.
 */
#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

#include "support/cart_machine.h"
#include "support/numbered_banks.h"
#include "veku/boards/board.h"

namespace {

constexpr uint32 K = 1024;

// What the CPU and PPU see after the writes. A case's expected value and the result of Mapped both
// use it.
struct Banks {
  std::array<int, 4> prg;  // 8 KiB banks at $8000, $A000, $C000, $E000
  std::array<int, 2> chr;  // 1 KiB piece at the start of each 4 KiB half (halves are contiguous)
  char mirroring;
};

// One row of the table: a board, its chip sizes in KiB, the header's mirroring, and the writes in
// the order they are made.
struct LatchCase {
  const char* name;
  void (*init)(CartInfo*);
  uint32 prg_kib;
  uint32 chr_kib;
  char header_mirroring;
  std::vector<std::pair<uint32, uint8>> writes;
  Banks expected;
};

// Loads a board the way the loaders do: numbered chips, the header's mirroring, init and power.
class LatchTest : public ::testing::Test {
 protected:
  void Load(void (*init)(CartInfo*), uint32 prg_kib, uint32 chr_kib, char mirroring,
            bool battery = false) {
    // Load may run many times in one test, so the previous board is closed before its successor
    // takes over the machine and its ROM vectors are replaced.
    if (info_.closeFn) info_.closeFn();
    machine::Reset();
    ResetCartMapping();
    // The mapping is given a pointer into these vectors, which is why they are members and not
    // locals.
    prg_ = NumberedPrg(prg_kib * K);
    chr_ = NumberedChr(chr_kib * K);
    SetupCartPRGMapping(0, prg_.data(), prg_kib * K, 0);
    SetupCartCHRMapping(0, chr_.data(), chr_kib * K, 0);
    // Anything but 'H' counts as vertical.
    SetupCartMirroring(mirroring == 'H' ? MI_H : MI_V, 0, nullptr);
    info_ = {};
    // Set after info_ is cleared and before init runs, so that init can see it.
    info_.hasBattery = battery;
    init(&info_);
    // Comes after init, which puts the mapping's own entry behind the board's entries;
    // StateEntries relies on that order.
    VEKU_AddMappingState();
    // Power comes last, once the chips, the handlers and the state entries are in place.
    info_.powerFn();
  }
  // Closes the last board loaded; the ones before it were closed by Load.
  void TearDown() override {
    if (info_.closeFn) info_.closeFn();
  }

  // Goes through the handler installed for this address, as a CPU write would, so a board that
  // ignores an address is tested too.
  static void Write(uint32 A, uint8 V) { BWrite[A](A, V); }

  static Banks Mapped() {
    return {{PrgBank8(0x8000), PrgBank8(0xA000), PrgBank8(0xC000), PrgBank8(0xE000)},
            {ChrHalf(0x0000), ChrHalf(0x1000)},
            Mirroring()};
  }

  static void ExpectBanks(const Banks& expected) {
    // The parts are compared one by one, so a failure tells whether PRG, CHR or mirroring is
    // wrong.
    const Banks got = Mapped();
    EXPECT_EQ(got.prg, expected.prg);
    EXPECT_EQ(got.chr, expected.chr);
    EXPECT_EQ(got.mirroring, expected.mirroring);
  }

  CartInfo info_{};
  std::vector<uint8> prg_;
  std::vector<uint8> chr_;
};

// Every PRG piece is 0xFF after its two number bytes, so writes at these addresses meet no bus
// conflict unless a case wants one.
const LatchCase kCases[] = {
    {"NROM-256", NROM_Init, 32, 8, 'V', {}, {{0, 1, 2, 3}, {0, 4}, 'V'}},
    {"NROM-128 repeats", NROM_Init, 16, 8, 'H', {}, {{0, 1, 0, 1}, {0, 4}, 'H'}},
    {"UNROM power-on", UNROM_Init, 128, 8, 'V', {}, {{0, 1, 14, 15}, {0, 4}, 'V'}},
    {"UNROM bank, mirroring left",
     UNROM_Init,
     128,
     8,
     'H',
     {{0x8010, 0x02}},
     {{4, 5, 14, 15}, {0, 4}, 'H'}},
    {"UNROM bit 3 selects horizontal",
     UNROM_Init,
     128,
     8,
     'V',
     {{0x8010, 0x0A}},
     {{4, 5, 14, 15}, {0, 4}, 'H'}},
    {"UNROM bit 3 clear then selects vertical",
     UNROM_Init,
     128,
     8,
     'H',
     {{0x8010, 0x0A}, {0x8010, 0x02}},
     {{4, 5, 14, 15}, {0, 4}, 'V'}},
    {"UNROM over 128 KiB: four bank bits, no mirroring",
     UNROM_Init,
     256,
     8,
     'V',
     {{0x8010, 0x0A}},
     {{20, 21, 30, 31}, {0, 4}, 'V'}},
    {"CNROM", CNROM_Init, 32, 32, 'V', {{0x8010, 0x03}}, {{0, 1, 2, 3}, {24, 28}, 'V'}},
    {"CNROM bus conflict", CNROM_Init, 32, 32, 'V', {{0x8800, 0x03}}, {{0, 1, 2, 3}, {8, 12}, 'V'}},
    {"ANROM screen 1", ANROM_Init, 256, 8, 'V', {{0x8010, 0x13}}, {{12, 13, 14, 15}, {0, 4}, '1'}},
    {"ANROM screen 0", ANROM_Init, 256, 8, 'V', {{0x8010, 0x05}}, {{20, 21, 22, 23}, {0, 4}, '0'}},
    {"mapper 8", Mapper8_Init, 256, 32, 'V', {{0x8010, 0x1A}}, {{6, 7, 2, 3}, {16, 20}, 'V'}},
    {"Color Dreams",
     Mapper11_Init,
     128,
     128,
     'V',
     {{0x8010, 0x52}},
     {{8, 9, 10, 11}, {40, 44}, 'V'}},
    {"mapper 144",
     Mapper144_Init,
     128,
     128,
     'V',
     {{0x8011, 0x52}},
     {{8, 9, 10, 11}, {40, 44}, 'V'}},
    {"mapper 144 ignores $8000",
     Mapper144_Init,
     128,
     128,
     'V',
     {{0x8000, 0x52}},
     {{0, 1, 2, 3}, {0, 4}, 'V'}},
    {"CPROM", CPROM_Init, 32, 16, 'V', {{0x8010, 0x02}}, {{0, 1, 2, 3}, {0, 8}, 'V'}},
    {"TXC Policeman",
     Mapper36_Init,
     128,
     128,
     'V',
     {{0x8410, 0x2A}},
     {{8, 9, 10, 11}, {80, 84}, 'V'}},
    {"TXC Policeman ignores $8000",
     Mapper36_Init,
     128,
     128,
     'V',
     {{0x8000, 0x2A}},
     {{0, 1, 2, 3}, {0, 4}, 'V'}},
    {"Bit Corp.", Mapper38_Init, 128, 32, 'V', {{0x7010, 0x0E}}, {{8, 9, 10, 11}, {24, 28}, 'V'}},
    {"MHROM", MHROM_Init, 128, 32, 'V', {{0x8010, 0x21}}, {{8, 9, 10, 11}, {8, 12}, 'V'}},
    {"mapper 70", Mapper70_Init, 256, 128, 'V', {{0x8010, 0x35}}, {{6, 7, 30, 31}, {40, 44}, 'V'}},
    {"Irem 74HC161/32",
     Mapper78_Init,
     256,
     128,
     'V',
     {{0x8010, 0x5D}},
     {{10, 11, 30, 31}, {40, 44}, '1'}},
    {"mapper 86 power-on", Mapper86_Init, 128, 64, 'V', {}, {{12, 13, 14, 15}, {56, 60}, 'V'}},
    {"mapper 86", Mapper86_Init, 128, 64, 'V', {{0x6010, 0x52}}, {{4, 5, 6, 7}, {48, 52}, 'V'}},
    {"mapper 87 power-on", Mapper87_Init, 32, 32, 'V', {}, {{0, 1, 2, 3}, {24, 28}, 'V'}},
    {"mapper 87 swaps the low bits",
     Mapper87_Init,
     32,
     32,
     'V',
     {{0x6010, 0x01}},
     {{0, 1, 2, 3}, {16, 20}, 'V'}},
    {"mapper 89",
     Mapper89_Init,
     128,
     128,
     'V',
     {{0x8010, 0xAD}},
     {{4, 5, 14, 15}, {104, 108}, '1'}},
    {"Sunsoft UNROM",
     SUNSOFT_UNROM_Init,
     128,
     8,
     'V',
     {{0x8010, 0x30}},
     {{6, 7, 14, 15}, {0, 4}, 'V'}},
    {"mapper 94", Mapper94_Init, 128, 8, 'V', {{0x8010, 0x0C}}, {{6, 7, 14, 15}, {0, 4}, 'V'}},
    {"mapper 97 power-on", Mapper97_Init, 256, 32, 'V', {}, {{30, 31, 30, 31}, {24, 28}, 'V'}},
    {"mapper 97 horizontal",
     Mapper97_Init,
     256,
     32,
     'V',
     {{0x8010, 0x42}},
     {{30, 31, 4, 5}, {8, 12}, 'H'}},
    {"mapper 97 vertical",
     Mapper97_Init,
     256,
     32,
     'H',
     {{0x8010, 0x81}},
     {{30, 31, 2, 3}, {16, 20}, 'V'}},
    {"mapper 97 bits 7-6 = 3 keep the mirroring",
     Mapper97_Init,
     256,
     32,
     'V',
     {{0x8010, 0x42}, {0x8010, 0xC2}},
     {{30, 31, 4, 5}, {8, 12}, 'H'}},
    {"mapper 101 power-on: CHR bank 255 masked",
     Mapper101_Init,
     32,
     64,
     'V',
     {},
     {{0, 1, 2, 3}, {56, 60}, 'V'}},
    {"mapper 101", Mapper101_Init, 32, 64, 'V', {{0x6010, 0x03}}, {{0, 1, 2, 3}, {24, 28}, 'V'}},
    {"mapper 107 power-on", Mapper107_Init, 128, 64, 'V', {}, {{12, 13, 14, 15}, {56, 60}, 'V'}},
    {"mapper 107", Mapper107_Init, 128, 64, 'V', {{0x8010, 0x05}}, {{8, 9, 10, 11}, {40, 44}, 'V'}},
    {"mapper 113",
     Mapper113_Init,
     256,
     128,
     'V',
     {{0x4110, 0x5B}},
     {{12, 13, 14, 15}, {88, 92}, 'V'}},
    {"mapper 140", Mapper140_Init, 128, 32, 'V', {{0x6010, 0x21}}, {{8, 9, 10, 11}, {8, 12}, 'V'}},
    {"mapper 152",
     Mapper152_Init,
     128,
     128,
     'V',
     {{0x8010, 0xA5}},
     {{4, 5, 14, 15}, {40, 44}, '1'}},
    {"mapper 180", Mapper180_Init, 128, 8, 'V', {{0x8010, 0x05}}, {{0, 1, 10, 11}, {0, 4}, 'V'}},
    {"mapper 184", Mapper184_Init, 32, 32, 'V', {{0x6010, 0x52}}, {{0, 1, 2, 3}, {8, 20}, 'V'}},
    {"mapper 203", Mapper203_Init, 64, 32, 'V', {{0x8010, 0x0E}}, {{6, 7, 6, 7}, {16, 20}, 'V'}},
    {"mapper 240",
     Mapper240_Init,
     256,
     128,
     'V',
     {{0x4030, 0x35}},
     {{12, 13, 14, 15}, {40, 44}, 'V'}},
    {"mapper 241", Mapper241_Init, 256, 8, 'V', {{0x8010, 0x05}}, {{20, 21, 22, 23}, {0, 4}, 'V'}},
    {"A65AS 32 KiB mode",
     BMCA65AS_Init,
     256,
     8,
     'V',
     {{0x8010, 0x4A}},
     {{20, 21, 22, 23}, {0, 4}, 'H'}},
    {"A65AS 16 KiB mode, one screen",
     BMCA65AS_Init,
     256,
     8,
     'V',
     {{0x8010, 0x95}},
     {{26, 27, 30, 31}, {0, 4}, '0'}},
    {"11160 vertical",
     BMC11160_Init,
     256,
     128,
     'H',
     {{0x8010, 0x92}},
     {{4, 5, 6, 7}, {48, 52}, 'V'}},
    {"11160 horizontal",
     BMC11160_Init,
     256,
     128,
     'V',
     {{0x8010, 0x12}},
     {{4, 5, 6, 7}, {48, 52}, 'H'}},
};

// The expected numbers are 8 KiB PRG banks and 1 KiB CHR pieces. UNROM with 0x0A shows how chip
// size changes the decoding: at 128 KiB the value means 16 KiB bank 2, banks 4 and 5, with bit 3
// as mirroring; at 256 KiB it means bank 10, banks 20 and 21, and the header's mirroring stays. In
// the CNROM bus conflict case the ROM byte at $8800 is the piece number 1, so 3 & 1 = 1 selects
// the CHR bank at piece 8.
TEST_F(LatchTest, RegisterWritesMapBanks) {
  for (const LatchCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Load(c.init, c.prg_kib, c.chr_kib, c.header_mirroring);
    // Order counts in cases with two writes. For mapper 97 the 0x42 sets horizontal mirroring, and
    // the 0xC2 after it must leave that alone.
    for (const auto& [address, value] : c.writes) Write(address, value);
    ExpectBanks(c.expected);
  }
}

// A load in a fresh machine gives the banks and mirroring of the machine that saved.
TEST_F(LatchTest, StateLoadRestoresTheMapping) {
  for (const LatchCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Load(c.init, c.prg_kib, c.chr_kib, c.header_mirroring);
    for (const auto& [address, value] : c.writes) Write(address, value);
    const std::vector<uint8> state = machine::SaveState();
    // The header's mirroring is turned round on purpose. A board that leaves mirroring to the
    // header would now show the wrong one unless the loaded state restores it.
    Load(c.init, c.prg_kib, c.chr_kib, c.header_mirroring == 'H' ? 'V' : 'H');
    // No register is written after the load, so the banks checked next come from the state alone.
    machine::LoadState(state);
    ExpectBanks(c.expected);
  }
}

TEST_F(LatchTest, UnromKeepsItsMirroringFlagAcrossALoad) {
  Load(UNROM_Init, 128, 8, 'V');
  // Bit 3 set for the first time makes the board take over the mirroring from the header.
  Write(0x8010, 0x0A);  // mirroring now follows bit 3
  const std::vector<uint8> state = machine::SaveState();
  Load(UNROM_Init, 128, 8, 'V');
  machine::LoadState(state);
  // Bit 3 is clear. Without the restored flag this write would leave the mirroring as it was, at
  // 'H'; with it the board switches to vertical.
  Write(0x8010, 0x02);
  EXPECT_EQ(Mirroring(), 'V');
  Write(0x8010, 0x0B);
  EXPECT_EQ(Mirroring(), 'H');

  // And a power-on forgets it.
  info_.powerFn();
  // The same value as before the power-on, but now the flag is gone, so bit 3 is not looked at and
  // the horizontal mirroring of the 0x0B write remains.
  Write(0x8010, 0x02);
  EXPECT_EQ(Mirroring(), 'H');
}

TEST_F(LatchTest, StateEntries) {
  Load(CNROM_Init, 32, 32, 'V', /*battery=*/true);
  // The order is part of the check: work RAM, the latch, the bus conflict setting, and last the
  // mapping entry added by Load.
  EXPECT_EQ(machine::Tags(), (std::vector<std::string>{"WRAM", "LATC", "BUSC", "CMAP"}));
  // With a battery the save block is the work RAM itself, all 8 KiB of it, and no second block is
  // registered.
  EXPECT_EQ(info_.saveBlocks[0], BoardWorkRam());
  EXPECT_EQ(info_.saveBlockLengths[0], 8192u);
  EXPECT_EQ(info_.saveBlocks[1], nullptr);

  Load(NROM_Init, 32, 8, 'V');
  // NROM has no latch, so its list is shorter and there is no restore callback to rebuild banks
  // from one.
  EXPECT_EQ(machine::Tags(), (std::vector<std::string>{"WRAM", "CMAP"}));
  EXPECT_EQ(info_.saveBlocks[0], nullptr);  // no battery
  EXPECT_EQ(GameStateRestore, nullptr);
}

TEST_F(LatchTest, WorkRamAtSixThousand) {
  // Mapper 240 and 241 have their registers at other addresses, so $6000 is free for RAM on them
  // as well.
  for (auto init : {NROM_Init, CNROM_Init, Mapper240_Init, Mapper241_Init}) {
    Load(init, 32, 8, 'V');
    Write(0x6123, 0x5C);
    EXPECT_EQ(ARead[0x6123](0x6123), 0x5C);
    // Looks at the memory directly, so the value read back is known to lie in the RAM block, at
    // offset 0x123, and not to be a leftover on the bus.
    EXPECT_EQ(BoardWorkRam()[0x123], 0x5C);
  }
  // Without work RAM $6000 stays open bus.
  Load(UNROM_Init, 128, 8, 'V');
  // A known value on the bus; with nothing mapped at $6123 the read has to return it.
  X.dataBus = 0x42;
  EXPECT_EQ(ARead[0x6123](0x6123), 0x42);
}

}  // namespace
