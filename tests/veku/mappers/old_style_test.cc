// The old-style boards, loaded from iNES images whose banks carry their own numbers: the banks,
// mirroring, interrupts and fetch-driven switches that register writes give, and the same after a
// state is saved, the console powered on afresh and the state loaded back.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "support/cart_machine.h"
#include "support/ines_image.h"
#include "support/numbered_banks.h"
#include "veku/cart/cart.h"
#include "veku/console/veku.h"
#include "veku/cpu/memory.h"
#include "veku/cpu/x6502.h"
#include "veku/loaders/ines.h"
#include "veku/ppu/ppu.h"

namespace {

using test_support::InesFile;

constexpr uint32 K = 1024;
// Lies above every CHR ROM number in these tests, since 256 KiB gives pieces 0 to 255, so RAM and
// ROM pages cannot be confused in one array. Ram(0x4000) is 1016 and Ram(0xA000) is 1040.
constexpr int kRamBase = 1000;  // a pattern page of the board memory block, by 1 KiB unit

using Writes = std::vector<std::pair<uint32, uint8>>;

// A pattern page that shows 1 KiB unit `offset / 1 KiB` of the board memory block.
constexpr int Ram(uint32 offset) { return kRamBase + static_cast<int>(offset / K); }

// A snapshot of what the board has mapped. It is compared as a whole, so a write that disturbs a
// window it should leave alone fails the test as well.
struct Mapped {
  std::array<int, 5> prg;  // 8 KiB banks at $6000 ... $E000 (-1 unmapped)
  std::array<int, 8> chr;  // 1 KiB pieces of the eight pattern pages
  char mirroring;
  bool operator==(const Mapped&) const = default;
};

// GoogleTest uses this to print both snapshots when a comparison fails.
std::ostream& operator<<(std::ostream& os, const Mapped& m) {
  os << "prg";
  for (int b : m.prg) os << ' ' << b;
  os << " chr";
  for (int c : m.chr) os << ' ' << c;
  return os << " mirroring " << m.mirroring;
}

class OldStyleTest : public ::testing::Test {
 protected:
  void TearDown() override { Close(); }

  // Builds an iNES image, loads it and powers the board, so callers can write registers straight
  // away. With chr_kib 0 the image holds no CHR ROM and the board runs on CHR RAM.
  void Load(int mapper, uint32 prg_kib, uint32 chr_kib, char mirroring = 'V') {
    Close();
    machine::Reset();
    std::vector<uint8> data = NumberedPrg(prg_kib * K);
    const std::vector<uint8> chr = NumberedChr(chr_kib * K);
    data.insert(data.end(), chr.begin(), chr.end());
    // The mapper number is split over two header bytes: its low four bits go into the upper half
    // of this one, its high four into the next. Mapper 41 (0x29) with vertical mirroring gives
    // 0x91 and 0x20.
    const uint8 flags6 = static_cast<uint8>(((mapper & 15) << 4) | (mirroring == 'V' ? 1 : 0));
    const std::vector<uint8> image =
        InesFile(static_cast<uint8>(prg_kib / 16), static_cast<uint8>(chr_kib / 8), flags6,
                 static_cast<uint8>(mapper & 0xF0), data);
    VEKUFILE* fp = machine::OpenImage(image);
    int loaded = 0;
    machine::Capture([&] { loaded = iNESLoad("game.nes", fp, 0); });
    machine::CloseImage(fp);
    ASSERT_EQ(loaded, 1);
    Power();
  }

  static void Power() {
    SetReadHandler(0, 0xFFFF, nullptr);
    SetWriteHandler(0, 0xFFFF, nullptr);
    // The interrupt line lives in the global CPU state. It is dropped here so that one raised in
    // an earlier case, or before a state is loaded, does not show up in IrqRaised.
    X6502_IRQEnd(IRQ_CART);
    iNESGI(GI_POWER);
  }

  static void Close() {
    // Sent just while an iNES game is installed, so Close may be called before the first Load or
    // twice in a row.
    if (GameInterface == iNESGI) iNESGI(GI_CLOSE);
    GameInterface = nullptr;
  }

  static void Write(const Writes& writes) {
    // Goes straight to the handlers in the order given; order matters for boards with a command
    // register, such as 76.
    for (const auto& [address, value] : writes) BWrite[address](address, value);
  }

  // Saves, powers on (which maps the power-on banks again), loads the state back.
  static void SaveAndReload() {
    const std::vector<uint8> state = machine::SaveState();
    // Replaces the banks that the writes had mapped, so what is seen after the load has to come
    // from the state.
    Power();
    ASSERT_TRUE(machine::LoadState(state));
  }

  static int ChrPage(int page) {
    // RAM carries no bank numbers, so a page inside the memory block is identified by its address.
    // A page outside it is taken as CHR ROM and identified by the number stored in its data.
    const uint8* p = VPage[page];
    if (p >= GameMemBlock && p < GameMemBlock + kGameMemBlockSize) {
      return Ram(static_cast<uint32>(p - GameMemBlock));
    }
    return ChrPiece(static_cast<uint32>(page) * K);
  }

  static Mapped Now() {
    Mapped m{};
    for (int i = 0; i < 5; ++i) m.prg[i] = PrgBank8(0x6000 + i * 0x2000);
    for (int i = 0; i < 8; ++i) m.chr[i] = ChrPage(i);
    m.mirroring = Mirroring();
    return m;
  }

  // Masks out the other interrupt sources, so only the cartridge's line counts.
  static bool IrqRaised() { return (X.pendingIrq & IRQ_CART) != 0; }
};

// One image and a list of register writes, with the snapshot they must lead to. The name also
// becomes part of the test's name, so it must stay unique once punctuation is replaced by
// underscores.
struct BankCase {
  const char* name;
  int mapper;
  uint32 prg_kib;
  uint32 chr_kib;
  // Often the opposite of the expected mirroring, so that a board which sets its own is seen to do
  // so: board 46 has an 'H' header and powers on as 'V'.
  char header_mirroring;
  // Some boards take bits from the address and ignore the data. For 41, address 0x603C with data 0
  // has 4 in its low three bits, giving 32 KiB bank 4 (8 KiB banks 16 to 19), 3 in the next two,
  // giving CHR bank 3 * 4 = 12, and bit 5 set for horizontal.
  Writes writes;
  // In "9 program bank", 5 written to $A000 gives {-1, 5, 13, 14, 15}: nothing at $6000, bank 5 at
  // $8000 and the last three of sixteen banks fixed. In "75 high CHR bits", 3 and 5 each gain 0x10
  // from the mirroring register, and 4 KiB banks 19 and 21 begin at pieces 76 and 84.
  Mapped expected;
};

constexpr std::array<int, 8> kChr0 = {0, 1, 2, 3, 4, 5, 6, 7};
// Lists the eight 1 KiB pieces of one 8 KiB bank: Chr8(3) is 24 to 31.
constexpr std::array<int, 8> Chr8(int bank) {
  std::array<int, 8> pieces{};
  for (int i = 0; i < 8; ++i) pieces[i] = bank * 8 + i;
  return pieces;
}

// Worked out from the boards' register descriptions. Images are 256 KiB of PRG and CHR unless a
// case needs other sizes.
const BankCase kBankCases[] = {
    {"9 power-on", 9, 128, 128, 'V', {}, {{-1, 0, 13, 14, 15}, kChr0, 'V'}},
    {"9 program bank", 9, 128, 128, 'V', {{0xA000, 5}}, {{-1, 5, 13, 14, 15}, kChr0, 'V'}},
    {"9 the latches start on FE",
     9,
     128,
     128,
     'V',
     {{0xB000, 2}, {0xC000, 3}, {0xD000, 4}, {0xE000, 5}, {0xF000, 1}},
     {{-1, 0, 13, 14, 15}, {12, 13, 14, 15, 20, 21, 22, 23}, 'H'}},
    {"10 program bank",
     10,
     128,
     128,
     'H',
     {{0xA000, 3}, {0xF000, 0}},
     {{-1, 6, 7, 14, 15}, kChr0, 'V'}},
    {"6 CHR ROM mode",
     6,
     256,
     256,
     'V',
     {{0x42FE, 0x80}, {0x8000, 3}},
     {{-1, 0, 1, 14, 15}, Chr8(3), '0'}},
    {"6 CHR RAM bank 1 and a program bank",
     6,
     256,
     256,
     'V',
     {{0x42FF, 0x10}, {0x8000, 0x0D}},
     {{-1, 6, 7, 14, 15},
      {Ram(0x4000), Ram(0x4400), Ram(0x4800), Ram(0x4C00), Ram(0x5000), Ram(0x5400), Ram(0x5800),
       Ram(0x5C00)},
      'H'}},
    {"6 CHR RAM bank 0 is the usual CHR RAM",
     6,
     256,
     0,
     'V',
     {{0x42FE, 0x10}, {0x8000, 0x00}},
     {{-1, 0, 1, 14, 15},
      {Ram(0xA000), Ram(0xA400), Ram(0xA800), Ram(0xAC00), Ram(0xB000), Ram(0xB400), Ram(0xB800),
       Ram(0xBC00)},
      '1'}},
    {"40 power-on", 40, 64, 8, 'V', {}, {{6, 4, 5, 6, 7}, kChr0, 'V'}},
    {"40 window at $C000", 40, 64, 8, 'V', {{0xE000, 0x0A}}, {{6, 4, 5, 2, 7}, kChr0, 'V'}},
    {"41 outer register from the address",
     41,
     256,
     128,
     'V',
     {{0x603C, 0}},
     {{-1, 16, 17, 18, 19}, Chr8(12), 'H'}},
    {"41 inner CHR bits while bit 2 is set",
     41,
     256,
     128,
     'V',
     {{0x603C, 0}, {0x8002, 0}},
     {{-1, 16, 17, 18, 19}, Chr8(14), 'H'}},
    {"41 inner CHR bits ignored while bit 2 is clear",
     41,
     256,
     128,
     'H',
     {{0x6000, 0}, {0x8003, 0}},
     {{-1, 0, 1, 2, 3}, kChr0, 'V'}},
    {"42 power-on", 42, 128, 256, 'V', {}, {{0, 12, 13, 14, 15}, kChr0, 'V'}},
    {"42 registers",
     42,
     128,
     256,
     'V',
     {{0xE000, 5}, {0x8000, 3}, {0xE001, 8}},
     {{5, 12, 13, 14, 15}, Chr8(3), 'H'}},
    {"46 power-on is vertical", 46, 256, 256, 'H', {}, {{-1, 0, 1, 2, 3}, kChr0, 'V'}},
    {"46 outer and inner",
     46,
     256,
     256,
     'H',
     {{0x6000, 0x21}, {0x8000, 0x31}},
     {{-1, 12, 13, 14, 15}, Chr8(19), 'V'}},
    {"50 power-on", 50, 128, 8, 'V', {}, {{15, 8, 9, 0, 11}, kChr0, 'V'}},
    {"50 shuffled bank bits", 50, 128, 8, 'V', {{0x4020, 0x05}}, {{15, 8, 9, 6, 11}, kChr0, 'V'}},
    {"50 other addresses ignored",
     50,
     128,
     8,
     'V',
     {{0x4060, 0x05}},
     {{15, 8, 9, 0, 11}, kChr0, 'V'}},
    {"51 power-on keeps the loader's layout",
     51,
     512,
     8,
     'H',
     {},
     {{-1, 0, 1, 62, 63}, kChr0, 'H'}},
    {"51 bank in mode 1", 51, 512, 8, 'H', {{0x8000, 0x05}}, {{55, 20, 21, 22, 23}, kChr0, 'V'}},
    {"51 mode 0", 51, 512, 8, 'H', {{0x6000, 0x00}}, {{47, 0, 1, 14, 15}, kChr0, 'V'}},
    {"51 mode 2", 51, 512, 8, 'H', {{0x6000, 0x10}}, {{47, 2, 3, 14, 15}, kChr0, 'V'}},
    {"51 mode 3 is horizontal",
     51,
     512,
     8,
     'V',
     {{0xC000, 0x12}},
     {{43, 8, 9, 10, 11}, kChr0, 'H'}},
    {"61 32 KiB", 61, 512, 8, 'H', {{0x8005, 0}}, {{-1, 20, 21, 22, 23}, kChr0, 'V'}},
    {"61 16 KiB twice", 61, 512, 8, 'V', {{0x80A3, 0}}, {{-1, 12, 13, 12, 13}, kChr0, 'H'}},
    {"62 16 KiB twice", 62, 512, 256, 'H', {{0x8325, 2}}, {{-1, 6, 7, 6, 7}, Chr8(22), 'V'}},
    {"62 32 KiB", 62, 512, 256, 'V', {{0x8480, 0}}, {{-1, 8, 9, 10, 11}, kChr0, 'H'}},
    {"65 windows and a 1 KiB bank",
     65,
     256,
     256,
     'V',
     {{0x8000, 3}, {0xA000, 4}, {0xC000, 5}, {0xB003, 9}, {0x9001, 0x80}},
     {{-1, 3, 4, 5, 31}, {0, 1, 2, 9, 4, 5, 6, 7}, 'H'}},
    {"67 2 KiB banks and one screen",
     67,
     256,
     256,
     'V',
     {{0x8800, 3}, {0xB800, 5}, {0xF800, 2}, {0xE800, 2}},
     {{-1, 4, 5, 30, 31}, {6, 7, 2, 3, 4, 5, 10, 11}, '0'}},
    {"67 mirroring codes", 67, 256, 256, 'V', {{0xE800, 3}}, {{-1, 0, 1, 30, 31}, kChr0, '1'}},
    {"67 horizontal", 67, 256, 256, 'V', {{0xE800, 1}}, {{-1, 0, 1, 30, 31}, kChr0, 'H'}},
    {"71 bank and screen",
     71,
     256,
     8,
     'V',
     {{0x8000, 5}, {0xC000, 3}, {0x9000, 0x10}},
     {{-1, 6, 7, 30, 31}, kChr0, '1'}},
    {"72 program bank", 72, 256, 256, 'V', {{0x6000, 0x83}}, {{-1, 6, 7, 30, 31}, kChr0, 'V'}},
    {"72 CHR bank", 72, 256, 256, 'V', {{0x8000, 0x45}}, {{-1, 0, 1, 30, 31}, Chr8(5), 'V'}},
    {"72 both", 72, 256, 256, 'V', {{0xFFFF, 0xC2}}, {{-1, 4, 5, 30, 31}, Chr8(2), 'V'}},
    {"73 program bank", 73, 256, 8, 'V', {{0xF000, 4}}, {{-1, 8, 9, 30, 31}, kChr0, 'V'}},
    {"75 high CHR bits in the mirroring register",
     75,
     256,
     128,
     'H',
     {{0x8000, 2}, {0xA000, 3}, {0xC000, 4}, {0xE000, 3}, {0xF000, 5}, {0x9000, 0x06}},
     {{-1, 2, 3, 4, 31}, {76, 77, 78, 79, 84, 85, 86, 87}, 'V'}},
    {"76 command and data",
     76,
     256,
     256,
     'V',
     {{0x8000, 2},
      {0x8001, 7},
      {0x8000, 5},
      {0x8001, 1},
      {0x8000, 6},
      {0x8001, 9},
      {0x8000, 0x46},
      {0x8001, 10},
      {0x8000, 7},
      {0x8001, 11},
      {0xA000, 1}},
     {{-1, 9, 11, 10, 31}, {14, 15, 2, 3, 4, 5, 2, 3}, 'H'}},
    {"77 power-on",
     77,
     128,
     32,
     'V',
     {},
     {{-1, 0, 1, 2, 3},
      {0, 1, Ram(0xA800), Ram(0xAC00), Ram(0xB000), Ram(0xB400), Ram(0xB800), Ram(0xBC00)},
      'V'}},
    {"77 register",
     77,
     128,
     32,
     'V',
     {{0x6000, 0x53}},
     {{-1, 12, 13, 14, 15},
      {10, 11, Ram(0xA800), Ram(0xAC00), Ram(0xB000), Ram(0xB400), Ram(0xB800), Ram(0xBC00)},
      'V'}},
    {"79 power-on", 79, 64, 256, 'V', {}, {{-1, 4, 5, 6, 7}, kChr0, 'V'}},
    {"79 $4100", 79, 64, 256, 'V', {{0x4100, 0x03}}, {{-1, 0, 1, 2, 3}, Chr8(3), 'V'}},
    {"79 $4101 changes CHR only",
     79,
     64,
     256,
     'V',
     {{0x4101, 0x0B}},
     {{-1, 4, 5, 6, 7}, Chr8(11), 'V'}},
    {"79 $8000 changes CHR only",
     79,
     64,
     256,
     'V',
     {{0x8000, 0x02}},
     {{-1, 4, 5, 6, 7}, Chr8(2), 'V'}},
    {"80 banks; a CHR write applies the mirroring register",
     80,
     256,
     256,
     'V',
     {{0x7EF0, 0x0A},
      {0x7EF1, 0x86},
      {0x7EF2, 0x20},
      {0x7EF5, 0x21},
      {0x7EFA, 3},
      {0x7EFD, 4},
      {0x7EFE, 5}},
     {{-1, 3, 4, 5, 31}, {10, 11, 6, 7, 32, 5, 6, 33}, 'H'}},
    {"80 mirroring register", 80, 256, 256, 'H', {{0x7EF6, 1}}, {{-1, 0, 1, 30, 31}, kChr0, 'V'}},
};

// WithParamInterface adds the parameter without a second ::testing::Test base, since OldStyleTest
// already brings one.
class BankTest : public OldStyleTest, public ::testing::WithParamInterface<BankCase> {};

// Every split of the writes: the first part, a save, a fresh power-on, the load, the rest. A
// register that the state misses shows as a wrong bank in some split.
TEST_P(BankTest, WritesGiveTheBanksAlsoAcrossASavedState) {
  const BankCase& c = GetParam();
  // The bound is inclusive: three writes give four rounds, from a save before the first write to a
  // save after the last. A case with no writes still runs once and checks the power-on layout
  // across a state.
  for (size_t split = 0; split <= c.writes.size(); ++split) {
    SCOPED_TRACE("saved after write " + std::to_string(split));
    // Each round starts from a fresh load, so no register keeps a value from the round before.
    Load(c.mapper, c.prg_kib, c.chr_kib, c.header_mirroring);
    Write({c.writes.begin(), c.writes.begin() + static_cast<long>(split)});
    SaveAndReload();
    Write({c.writes.begin() + static_cast<long>(split), c.writes.end()});
    EXPECT_EQ(Now(), c.expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Boards, BankTest, ::testing::ValuesIn(kBankCases),
                         [](const ::testing::TestParamInfo<BankCase>& info) {
                           std::string name;
                           // GoogleTest accepts letters, digits and underscores in these names, so
                           // "9 power-on" becomes "9_power_on". The cast is needed because isalnum
                           // is undefined for negative values.
                           for (const char* p = info.param.name; *p; ++p) {
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           }
                           return name;
                         });

struct IrqCase {
  const char* name;
  int mapper;
  Writes writes;
  // Calls are listed one by one because their split matters. Boards 40 and 50 look at the count on
  // the call after the one that passed 4095, so {4096} raises nothing while {4096, 1} does.
  std::vector<int> hooks;  // cycle counts handed to the cycle hook, one call each
  bool raised;
};

// Most cases come in pairs on either side of a limit. Board 73 loads its count four bits at a
// time, lowest first: E, F, F, F is 0xFFFE, which overflows after 2 cycles and not after 1. In
// 8-bit mode only the low byte counts, so 0xFD needs 3. Board 6 goes from 0xFFF0 to 0x10000 in 16
// cycles. Board 65 counts down and fires below -4, so from zero 4 cycles are too few and 5 are
// enough. Board 42 drops the line again when 0x6000 + 0x2000 wraps at 0x8000.
const IrqCase kIrqCases[] = {
    {"40 not yet at 4096", 40, {{0xA000, 0}}, {4096}, false},
    {"40 at the hook after passing 4095", 40, {{0xA000, 0}}, {4096, 1}, true},
    {"40 acknowledged", 40, {{0xA000, 0}}, {4097, 1}, true},
    {"40 off", 40, {}, {5000, 1}, false},
    {"50 at the hook after passing 4095", 50, {{0x4120, 1}}, {4096, 1}, true},
    {"50 bit 8 clear sets no interrupt", 50, {{0x4020, 1}}, {4096, 1}, false},
    {"42 below 0x6000", 42, {{0xE002, 2}}, {0x5FFF}, false},
    {"42 at 0x6000", 42, {{0xE002, 2}}, {0x6000}, true},
    {"42 wraps at 0x8000 and drops the line", 42, {{0xE002, 2}}, {0x6000, 0x2000}, false},
    {"65 not at -4", 65, {{0x9006, 0}, {0x9005, 0}, {0x9004, 0}, {0x9003, 0x80}}, {4}, false},
    {"65 below -4", 65, {{0x9006, 0}, {0x9005, 0}, {0x9004, 0}, {0x9003, 0x80}}, {5}, true},
    {"65 from the latch",
     65,
     {{0x9006, 0x10}, {0x9005, 0}, {0x9004, 0}, {0x9003, 0x80}},
     {20},
     false},
    {"67 count written high then low",
     67,
     {{0xC000, 0}, {0xC800, 0x10}, {0xD800, 0x10}},
     {15},
     false},
    {"67 at 0", 67, {{0xC000, 0}, {0xC800, 0x10}, {0xD800, 0x10}}, {16}, true},
    {"73 16-bit before the overflow",
     73,
     {{0x8000, 0xE}, {0x9000, 0xF}, {0xA000, 0xF}, {0xB000, 0xF}, {0xC000, 2}},
     {1},
     false},
    {"73 16-bit overflow",
     73,
     {{0x8000, 0xE}, {0x9000, 0xF}, {0xA000, 0xF}, {0xB000, 0xF}, {0xC000, 2}},
     {2},
     true},
    {"73 8-bit before the overflow",
     73,
     {{0x8000, 0xD}, {0x9000, 0xF}, {0xA000, 0}, {0xB000, 0}, {0xC000, 6}},
     {2},
     false},
    {"73 8-bit overflow",
     73,
     {{0x8000, 0xD}, {0x9000, 0xF}, {0xA000, 0}, {0xB000, 0}, {0xC000, 6}},
     {3},
     true},
    {"73 acknowledge keeps counting with the saved enable",
     73,
     {{0x8000, 0xE}, {0x9000, 0xF}, {0xA000, 0xF}, {0xB000, 0xF}, {0xC000, 3}, {0xD000, 0}},
     {2},
     true},
    {"6 before 0x10000", 6, {{0x4502, 0xF0}, {0x4503, 0xFF}}, {15}, false},
    {"6 at 0x10000", 6, {{0x4502, 0xF0}, {0x4503, 0xFF}}, {16}, true},
};

class IrqTest : public OldStyleTest, public ::testing::WithParamInterface<IrqCase> {};

// Straight, and with a save, a fresh power-on and the load between the writes and the cycles.
TEST_P(IrqTest, CountsCycles) {
  const IrqCase& c = GetParam();
  // The second round shows that the count, the enable and any latch are part of the state, since
  // the power-on in between would otherwise lose them.
  for (bool reload : {false, true}) {
    SCOPED_TRACE(reload ? "across a saved state" : "straight");
    Load(c.mapper, 128, 8);
    Write(c.writes);
    if (reload) SaveAndReload();
    // Stops the test here when the board has set no hook, as the calls below would go through a
    // null pointer.
    ASSERT_NE(MapIRQHook, nullptr);
    for (int cycles : c.hooks) MapIRQHook(cycles);
    EXPECT_EQ(IrqRaised(), c.raised);
  }
}

INSTANTIATE_TEST_SUITE_P(Boards, IrqTest, ::testing::ValuesIn(kIrqCases));

TEST_F(OldStyleTest, AcknowledgeRegistersDropTheLine) {
  const struct {
    int mapper;
    Writes enable;
    int cycles;
    Writes acknowledge;
  } kCases[] = {
      {40, {{0xA000, 0}}, 5000, {{0x8000, 0}}},      {50, {{0x4120, 1}}, 5000, {{0x4120, 0}}},
      {65, {{0x9003, 0x80}}, 5, {{0x9003, 0}}},      {67, {{0xD800, 0x10}}, 1, {{0xD800, 0}}},
      {6, {{0x4503, 0xFF}}, 0x10000, {{0x4501, 0}}}, {73, {{0xC000, 2}}, 0x10000, {{0xD000, 0}}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.mapper);
    Load(c.mapper, 128, 8);
    Write(c.enable);
    // Each count is large enough for its board: 5000 passes 4095 for 40 and 50, 5 goes below -4
    // for 65, and 0x10000 carries 6 and 73 past their overflow.
    MapIRQHook(c.cycles);
    // Boards 40 and 50 raise the line on the call after the limit was passed, so a second call is
    // needed; the others still have it raised.
    MapIRQHook(1);
    // Without a raised line the check after the acknowledge would pass for the wrong reason.
    ASSERT_TRUE(IrqRaised());
    Write(c.acknowledge);
    EXPECT_FALSE(IrqRaised());
  }
}

// Counts that a state may hold, however large, must neither overflow nor stop the counter.
TEST_F(OldStyleTest, CountersFromAStateWrap) {
  Load(73, 128, 8);
  Write({{0xC000, 2}});
  // Set directly, as a loaded state could leave it. Adding 0x10000 to the largest 32-bit value
  // would overflow a signed sum.
  iNESIRQCount = 0x7FFFFFFF;
  MapIRQHook(0x10000);
  EXPECT_TRUE(IrqRaised());
  for (int mapper : {6, 65, 67}) {
    SCOPED_TRACE(mapper);
    Load(mapper, 128, 8);
    iNESIRQa = 1;
    // Board 6 counts up and starts at the largest value; 65 and 67 count down and start at the
    // smallest. That one is written as a subtraction because 0x80000000 does not fit a signed
    // 32-bit int.
    iNESIRQCount = mapper == 6 ? 0x7FFFFFFF : -0x7FFFFFFF - 1;
    MapIRQHook(100);
    EXPECT_TRUE(IrqRaised());
  }
}

TEST_F(OldStyleTest, Mmc2LatchesFollowTheFetchedTiles) {
  Load(9, 128, 128);
  // Each half has two 4 KiB banks, one for each latch position: 2 and 3 on the left, 6 and 7 on
  // the right. ChrHalf reports the first 1 KiB piece, four times the bank.
  Write({{0xB000, 2}, {0xC000, 3}, {0xD000, 6}, {0xE000, 7}});
  ASSERT_NE(PPU_hook, nullptr);
  // The latch starts on FE, so the left half shows bank 3: 3 * 4 = 12.
  EXPECT_EQ(ChrHalf(0x0000), 12);
  PPU_hook(0x0FC8);  // another tile of the last row
  EXPECT_EQ(ChrHalf(0x0000), 12);
  // An address in the pattern row of tile $FD flips the left latch, and bank 2 (piece 8) comes
  // into view.
  PPU_hook(0x0FD8);
  EXPECT_EQ(ChrHalf(0x0000), 8);
  EXPECT_EQ(ChrHalf(0x1000), 28);  // the right half keeps its own latch
  // The latch position has to be in the state. After a plain power-on it would be back on FE and
  // the left half would show a different bank.
  SaveAndReload();
  Write({{0xC000, 5}});  // the FE bank, not in view until a fetch of tile $FE
  EXPECT_EQ(ChrHalf(0x0000), 8);
  PPU_hook(0x0FE0);
  EXPECT_EQ(ChrHalf(0x0000), 20);
  // Tile $FD of the right table now flips the right latch, from bank 7 (28) to bank 6 (24).
  PPU_hook(0x1FDF);
  EXPECT_EQ(ChrHalf(0x1000), 24);
  PPU_hook(0x2FD0);  // a name-table fetch
  EXPECT_EQ(ChrHalf(0x1000), 24);
}

TEST_F(OldStyleTest, Mapper207ShowsTheScreenOfTheFetchedPage) {
  Load(207, 256, 256);
  // Bit 7 of a CHR register picks the screen for its pages: $7EF0 covers pages 0 and 1, $7EF3 page
  // 5 and $7EF4 page 6. Two are set and one is clear, so each fetch below shows which register was
  // used.
  Write({{0x7EF0, 0x80}, {0x7EF3, 0x81}, {0x7EF4, 0x02}});
  ASSERT_NE(PPU_hook, nullptr);
  // The page is the address divided by 1 KiB: 0x1400 / 0x400 = 5.
  PPU_hook(0x1400);  // page 5, bit 7 set
  EXPECT_EQ(Mirroring(), '1');
  // Bit 7 still counts as part of the bank number, so the page shows piece 0x81.
  EXPECT_EQ(ChrPiece(0x1400), 0x81);
  PPU_hook(0x1800);  // page 6
  EXPECT_EQ(Mirroring(), '0');
  PPU_hook(0x0400);  // page 1, from the $7EF0 register
  EXPECT_EQ(Mirroring(), '1');
  PPU_hook(0x2400);  // a name-table fetch changes nothing
  EXPECT_EQ(Mirroring(), '1');

  // The page fetched last and the screen applied last live on in the state.
  SaveAndReload();
  EXPECT_EQ(Mirroring(), '1');
  Write({{0x7EF0, 0x00}});  // re-applies for page 1, now clear
  EXPECT_EQ(Mirroring(), '0');
}

TEST_F(OldStyleTest, ChrRamBesideChrRomIsSaved) {
  Load(77, 128, 32);
  // Board 77 has CHR ROM on pages 0 and 1 and RAM from page 2 on, so this is the first RAM page.
  ASSERT_EQ(VPage[2], GameMemBlock + kOldChrRam + 0x800);
  VPage[2][0] = 0x5A;  // as the picture unit writes it
  const std::vector<uint8> state = machine::SaveState();
  // Wiped after the save, so the value can return only through the state.
  GameMemBlock[kOldChrRam + 0x800] = 0;
  ASSERT_TRUE(machine::LoadState(state));
  EXPECT_EQ(GameMemBlock[kOldChrRam + 0x800], 0x5A);
}

// Board 51 maps nothing of its own until the game's first write, so a state saved before it must
// bring the loader's layout back over the windows of a later write.
TEST_F(OldStyleTest, Mapper51StateBeforeTheFirstWriteKeepsThePowerLayout) {
  Load(51, 512, 8, 'H');
  const Mapped power = Now();
  const std::vector<uint8> state = machine::SaveState();
  Write({{0xC000, 0x12}});
  // Makes sure the write did change the layout; otherwise the comparison after loading would prove
  // nothing.
  ASSERT_NE(Now(), power);
  ASSERT_TRUE(machine::LoadState(state));
  EXPECT_EQ(Now(), power);
  // After the load the board must still answer writes: 5 selects 32 KiB bank 5, which is 8 KiB
  // banks 20 to 23.
  Write({{0x8000, 0x05}});
  EXPECT_EQ(Now(), (Mapped{{55, 20, 21, 22, 23}, kChr0, 'V'}));
}

TEST_F(OldStyleTest, ResetOf41ClearsItsRegisters) {
  Load(41, 256, 128);
  Write({{0x603C, 0}});
  iNESGI(GI_RESETM2);
  Write({{0x8002, 0}});  // bit 2 of the outer register is clear again
  // The banks on view stay after the reset until a write maps new ones, so CHR bank 12 (piece 12 *
  // 8 = 96) remains. Had bit 2 survived, the inner write would have selected bank 14, piece 112.
  EXPECT_EQ(ChrPiece(0), 96);
}

}  // namespace
