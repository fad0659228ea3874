// The CPU's fast path (plain memory read inline, the sound clock inline, quiet runs, wait loops
// skipped) must leave the very state bytes of its plain twin after every frame. Seeded random
// programs wait on RAM, on $2002 and by jumping to themselves, take NMIs and IRQs from the frame
// counter and the DMC and a board's cycle counter, mask them for a few instructions, switch banks
// under their reads, play samples and write the picture unit's registers in the middle of lines;
// each runs in a process of its own on both paths (see cpu_twin_runner.cc), which also loads
// states in the middle of wait loops that the fast path last saw elsewhere.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/files.h"
#include "base/stringprintf.h"
#include "support/ines_image.h"
#include "support/scratch_dir.h"

namespace {

using test_support::ImageRecipe;
using test_support::InesImage;
using test_support::ScratchDir;

constexpr uint16 kBlockStart = 0xF000;  // the 4 KiB block at the top of every bank
constexpr uint16 kCode = 0xF100;
constexpr uint8 kFrameFlag = 0x10;  // zero page: counted up by the NMI handler
constexpr uint8 kIrqCount = 0x11;   // counted up by the IRQ handler

// A few bytes of 6502 machine code at a time, with backward branches to labels.
class Assembler {
 public:
  explicit Assembler(std::vector<uint8>* block) : block_(block) {}
  uint16 Here() const { return pc_; }
  void Org(uint16 pc) { pc_ = pc; }
  void Emit(std::initializer_list<uint8> bytes) {
    for (uint8 b : bytes) (*block_)[pc_++ - kBlockStart] = b;
  }
  void BranchTo(uint8 opcode, uint16 target) {
    Emit({opcode, static_cast<uint8>(target - (pc_ + 2))});
  }
  void JumpTo(uint16 target) { Emit({0x4C, Low(target), High(target)}); }
  void Vector(uint16 at, uint16 target) {
    (*block_)[at - kBlockStart] = Low(target);
    (*block_)[at + 1 - kBlockStart] = High(target);
  }
  static uint8 Low(uint16 a) { return a & 0xFF; }
  static uint8 High(uint16 a) { return a >> 8; }

 private:
  std::vector<uint8>* block_;
  uint16 pc_ = kBlockStart;
};

struct Random {
  uint32 x;
  uint32 Next(uint32 n) {
    x = x * 1103515245 + 12345;
    return (x >> 16) % n;
  }
};

// The main loop's pieces.
void WaitForFrame(Assembler& a) {  // LDA flag / CMP flag / BEQ: until the NMI counts on
  a.Emit({0xA5, kFrameFlag});
  const uint16 loop = a.Here();
  a.Emit({0xC5, kFrameFlag});
  a.BranchTo(0xF0, loop);
}

void WaitOnRamByte(Assembler& a) {  // STA flag / LDA flag / BEQ
  a.Emit({0xA9, 0x00, 0x85, kFrameFlag});
  const uint16 loop = a.Here();
  a.Emit({0xA5, kFrameFlag});
  a.BranchTo(0xF0, loop);
}

void WaitOnStatus(Assembler& a) {  // BIT $2002 / BPL: until vertical blank
  const uint16 loop = a.Here();
  a.Emit({0x2C, 0x02, 0x20});
  a.BranchTo(0x10, loop);
}

void WaitForIrq(Assembler& a) {  // through an absolute read and a masked compare
  a.Emit({0xAD, kIrqCount, 0x00});
  const uint16 loop = a.Here();
  a.Emit({0xCD, kIrqCount, 0x00, 0xEA});
  a.BranchTo(0xF0, loop);
}

// A wait of three to five reading instructions before the branch, so that slices end at every
// phase of a pass, now and then with its branch crossing a page (two extra cycles, owed to the
// next fetch). Its first instruction reads a byte counted up before each entry and its second
// overwrites the register again: states in the loop that differ only in that byte, as loaded
// states may, must not be taken for one another.
void WaitWithReaders(Assembler& a, Random& r) {
  a.Emit({0xE6, 0x3F, 0xA9, 0x00, 0x85, kFrameFlag});  // INC $3F, flag = 0
  // (Far enough from the vectors for all that follows.)
  if (r.Next(2) != 0 && a.Here() < 0xF800) {
    const uint16 across = static_cast<uint16>((a.Here() & 0xFF00) + 0x1F8);
    a.JumpTo(across);
    a.Org(across);
  }
  const uint16 loop = a.Here();
  a.Emit({0xA6, 0x3F, 0xA2, static_cast<uint8>(r.Next(256))});  // LDX $3F LDX #
  const int readers = static_cast<int>(r.Next(3));
  for (int i = 0; i < readers; ++i) {
    const auto v = static_cast<uint8>(r.Next(256));
    switch (r.Next(6)) {
      case 5:
        a.Emit({0xAD, 0x02, 0x20});  // LDA $2002, its byte overwritten: only its effects remain
        break;
      case 0:
        a.Emit({0xA2, v});  // LDX #
        break;
      case 1:
        a.Emit({0xA6, static_cast<uint8>(0x20 + (v & 15))});  // LDX zp
        break;
      case 2:
        a.Emit({0x2C, v, 0xF0});  // BIT abs, a ROM byte
        break;
      case 3:
        a.Emit({0xC0, v});  // CPY #
        break;
      default:
        a.Emit({0xAD, static_cast<uint8>(0x20 + (v & 15)), 0x00});  // LDA abs
        break;
    }
  }
  a.Emit({0xA5, kFrameFlag});
  a.BranchTo(0xF0, loop);
}

// Sprite 0 over an opaque background (pattern table $1000 holds no zero byte) at a random place,
// kept in page 2 for the NMI's sprite DMA too, and rendering on with NMIs.
void ArmSpriteZero(Assembler& a, Random& r) {
  const uint8 sprite[] = {static_cast<uint8>(8 + r.Next(200)), 0x41, 0x00,
                          static_cast<uint8>(r.Next(249))};
  a.Emit({0xA9, 0x00, 0x8D, 0x03, 0x20});
  for (int i = 0; i < 4; ++i) {
    a.Emit({0xA9, sprite[i], 0x8D, 0x04, 0x20, 0x8D, static_cast<uint8>(i), 0x02});
  }
  a.Emit({0xA9, 0x90, 0x8D, 0x00, 0x20});
}

// Until the sprite-0 flag clears, then until it is set again: BIT $2002 / BVS and BVC, or
// LDA $2002 / AND #$40 / BNE and BEQ.
void WaitForSpriteZero(Assembler& a, Random& r) {
  const bool bit = r.Next(2) != 0;
  for (const uint8 branch : {uint8{0x70}, uint8{0x50}}) {
    const uint16 loop = a.Here();
    if (bit) {
      a.Emit({0x2C, 0x02, 0x20});
      a.BranchTo(branch, loop);
    } else {
      a.Emit({0xAD, 0x02, 0x20, 0x29, 0x40});
      a.BranchTo(branch == 0x70 ? 0xD0 : 0xF0, loop);
    }
  }
}

// A delay loop of random length, then a picture or sound register write, in mid-line.
void MidLineWrite(Assembler& a, Random& r) {
  a.Emit({0xA2, static_cast<uint8>(1 + r.Next(40))});
  const uint16 loop = a.Here();
  a.Emit({0xCA});
  a.BranchTo(0xD0, loop);
  static constexpr uint16 kRegisters[] = {0x2000, 0x2001, 0x2005, 0x2006, 0x2007, 0x2003,
                                          0x2004, 0x4000, 0x4002, 0x4003, 0x4008, 0x400B,
                                          0x400C, 0x400F, 0x4011, 0x4015, 0x4017};
  const uint16 reg = kRegisters[r.Next(std::size(kRegisters))];
  uint8 value = static_cast<uint8>(r.Next(256));
  if (reg == 0x2000) value |= 0x80;  // the NMI stays on
  if (reg == 0x4015) value |= 0x10;  // so does the sample
  a.Emit({0xA9, value, 0x8D, Assembler::Low(reg), Assembler::High(reg)});
}

// A byte that lets the latch board's writes through whole despite its bus conflicts.
constexpr uint16 kLatchWrite = 0xFFF0;

// A wait in the switchable bank on a byte of that bank: LDA $8000 / BEQ, run from the copy of
// this block at $9000 in the bank at $8000 (bank 0, whose bytes are 0), left when the NMI handler
// maps bank 1 under it. Code and data change under the loop between slices, with no write in
// the loop's sight.
void WaitInSwitchedBank(Assembler& a) {
  a.Emit({0xA9, 0x00, 0x8D, Assembler::Low(kLatchWrite), Assembler::High(kLatchWrite)});
  const uint16 loop = a.Here() + 3;
  a.JumpTo(loop - 0x6000);
  a.Emit({0xAD, 0x00, 0x80});
  a.BranchTo(0xF0, loop);  // the same offset in the copy
  a.JumpTo(a.Here() + 3);
}

// The board's command register at $8000 and its parameter at $A000.
void BoardCommand(Assembler& a, uint8 command, uint8 value) {
  a.Emit({0xA9, command, 0x8D, 0x00, 0x80, 0xA9, value, 0x8D, 0x00, 0xA0});
}

// The board's cycle counter, some ten interrupts a frame; writing its control acknowledges one.
void ArmBoardCounter(Assembler& a, Random& r) {
  BoardCommand(a, 0x0E, static_cast<uint8>(r.Next(256)));
  BoardCommand(a, 0x0F, static_cast<uint8>(8 + r.Next(8)));
  BoardCommand(a, 0x0D, 0x81);
}

// Another bank at $8000, then a byte read from it: its number.
void SwitchBankAndRead(Assembler& a, Random& r) {
  BoardCommand(a, 0x09, static_cast<uint8>(r.Next(16)));
  const auto low = static_cast<uint8>(r.Next(256));
  a.Emit({0xAD, low, static_cast<uint8>(0x80 + r.Next(0x20)), 0x65, 0x30, 0x85, 0x30});
}

// The I flag set and cleared around some work while an interrupt may be pending, by SEI and CLI
// or by PHP, SEI and PLP: the interrupt comes one instruction after the flag clears.
void MaskedSection(Assembler& a, Random& r) {
  const bool through_stack = r.Next(2) != 0;
  a.Emit({static_cast<uint8>(through_stack ? 0x08 : 0x78)});  // PHP or SEI
  if (through_stack) a.Emit({0x78});
  const auto zp = static_cast<uint8>(0x20 + r.Next(16));
  a.Emit({0xA5, zp, 0x69, static_cast<uint8>(r.Next(256)), 0x85, zp});
  a.Emit({static_cast<uint8>(through_stack ? 0x28 : 0x58), 0xE6, zp});  // PLP or CLI, then INC
}

void Arithmetic(Assembler& a, Random& r) {
  const auto zp = static_cast<uint8>(0x20 + r.Next(16));
  a.Emit({0xA5, zp, 0x69, static_cast<uint8>(r.Next(256)), 0x85, zp, 0xAD, 0x15, 0x40});
}

struct Program {
  bool frame_irq;     // the frame counter's interrupt, with CLI
  bool dmc_irq;       // the sample raises its interrupt at its end instead of looping
  bool jump_to_self;  // the main loop ends in JMP * and the NMI handler does the work
  bool board_irq;     // the board's cycle counter interrupts, and banks switch under the reads
  bool sprite_zero;   // sprite 0 hits the background every frame, and the main loop waits for it
  bool no_nmi;        // no NMI: the main loop waits for good, reading $2002 across vertical blanks
  bool nmi_banks;     // a latch board: the NMI handler switches the bank a wait runs and reads in
  bool quiet_nmi;     // the NMI handler only counts the frame: nothing but RAM is touched
};

std::vector<uint8> MakeBlock(uint32 seed, const Program& p) {
  std::vector<uint8> block(0x1000, 0xEA);
  Random r{seed};
  for (int i = 0; i < 0x100; ++i) block[i] = static_cast<uint8>(r.Next(256));
  Assembler a(&block);
  a.Org(kCode);

  const uint16 reset = a.Here();
  a.Emit({0x78, 0xD8, 0xA2, 0xFF, 0x9A});  // SEI CLD LDX #$FF TXS
  a.Emit({0xA9, 0x00, 0x8D, 0x00, 0x20, 0x8D, 0x01, 0x20});
  WaitOnStatus(a);
  WaitOnStatus(a);
  a.Emit({0xA9, 0x80, 0x8D, 0x00, 0x20, 0xA9, 0x1E, 0x8D, 0x01, 0x20});
  // The sample: $F000, 16 x 3 + 1 bytes, a random rate.
  a.Emit({0xA9, 0xC0, 0x8D, 0x12, 0x40, 0xA9, 0x03, 0x8D, 0x13, 0x40});
  a.Emit({0xA9, static_cast<uint8>((p.dmc_irq ? 0x80 : 0x40) | r.Next(16)), 0x8D, 0x10, 0x40});
  a.Emit({0xA9, 0x1F, 0x8D, 0x15, 0x40});
  a.Emit({0xA9, static_cast<uint8>(p.frame_irq ? 0x00 : 0x40), 0x8D, 0x17, 0x40});
  if (p.board_irq) ArmBoardCounter(a, r);
  if (p.frame_irq || p.dmc_irq || p.board_irq) a.Emit({0x58});  // CLI

  if (p.sprite_zero) ArmSpriteZero(a, r);
  if (p.no_nmi) {
    // LDA $2002 / LDX # / LDA flag / BEQ: the status byte is dropped, but not the read's effects.
    a.Emit({0xA9, 0x00, 0x8D, 0x00, 0x20, 0x85, kFrameFlag});
    const uint16 loop = a.Here();
    a.Emit({0xAD, 0x02, 0x20, 0xA2, static_cast<uint8>(r.Next(256)), 0xA5, kFrameFlag});
    a.BranchTo(0xF0, loop);
  }

  const uint16 main = a.Here();
  if (p.sprite_zero) WaitForSpriteZero(a, r);
  const int blocks = 3 + static_cast<int>(r.Next(6));
  for (int i = 0; i < blocks; ++i) {
    if (p.board_irq && r.Next(2)) SwitchBankAndRead(a, r);
    if (p.nmi_banks && r.Next(2)) WaitInSwitchedBank(a);
    const uint32 kind = r.Next(p.frame_irq || p.dmc_irq || p.board_irq ? 8 : 6);
    // Writes to the picture registers would move the background and sprite 0 off each other.
    switch (p.sprite_zero && kind == 3 ? 4 : kind) {
      case 0:
        WaitForFrame(a);
        break;
      case 1:
        WaitOnRamByte(a);
        break;
      case 2:
        WaitOnStatus(a);
        break;
      case 3:
        MidLineWrite(a, r);
        break;
      case 4:
        Arithmetic(a, r);
        break;
      case 5:
        WaitWithReaders(a, r);
        break;
      case 6:
        MaskedSection(a, r);
        break;
      default:
        WaitForIrq(a);
        break;
    }
  }
  if (p.jump_to_self) {
    a.JumpTo(a.Here());
  } else {
    a.JumpTo(main);
  }

  // NMI: counts the frame, sets the scroll, a register write or two, and a sprite DMA. It keeps
  // the X and Y it found, so that the very instruction it broke into shows in the state.
  const uint16 nmi = a.Here();
  if (p.quiet_nmi) a.Emit({0xE6, kFrameFlag, 0x40});
  a.Emit({0x48, 0xE6, kFrameFlag, 0x86, 0x3E, 0x84, 0x3D});
  a.Emit({0xA9, static_cast<uint8>(r.Next(256)), 0x8D, 0x05, 0x20, 0x8D, 0x05, 0x20});
  if (r.Next(2)) a.Emit({0xA9, 0x02, 0x8D, 0x14, 0x40});
  if (p.nmi_banks) {
    a.Emit({0xA9, 0x01, 0x8D, Assembler::Low(kLatchWrite), Assembler::High(kLatchWrite)});
  }
  if (p.jump_to_self) {
    for (int i = 0; i < 3; ++i) {
      MidLineWrite(a, r);
      Arithmetic(a, r);
    }
  }
  a.Emit({0x68, 0x40});

  // IRQ: acknowledges the frame counter and the sample, which it starts again.
  const uint16 irq = a.Here();
  a.Emit({0x48, 0xE6, kIrqCount, 0xAD, 0x15, 0x40});
  a.Emit({0xA9, static_cast<uint8>(0x80 | r.Next(16)), 0x8D, 0x10, 0x40});
  a.Emit({0xA9, 0x1F, 0x8D, 0x15, 0x40});
  if (p.board_irq) {
    ArmBoardCounter(a, r);
    SwitchBankAndRead(a, r);
  }
  a.Emit({0x68, 0x40});

  a.Org(kLatchWrite);
  a.Emit({0xFF});
  a.Vector(0xFFFA, nmi);
  a.Vector(0xFFFC, reset);
  a.Vector(0xFFFE, irq);
  return block;
}

struct Case {
  const char* name;
  ImageRecipe board;
  Program program;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const ImageRecipe kNrom = {.mapper = 0, .prg_kib = 32, .chr_kib = 8};
// A latch board, its banks of 16 KiB at $8000 and the last one fixed at $C000.
const ImageRecipe kLatchBoard = {.mapper = 2, .prg_kib = 64, .chr_kib = 8};
// A board whose cycle hook counts every CPU cycle, with its program banks at $8000-$DFFF.
const ImageRecipe kCycleHookBoard = {.mapper = 69, .prg_kib = 128, .chr_kib = 128};

const Case kCases[] = {
    // name, board, {frame IRQ, DMC IRQ, jump to self, board IRQ, sprite 0, no NMI, NMI banks,
    //               quiet NMI}
    {"waits", kNrom, {false, false, false, false, false, false, false, false}},
    {"frame_irq", kNrom, {true, false, false, false, false, false, false, false}},
    {"dmc_irq", kNrom, {false, true, false, false, false, false, false, false}},
    {"jump_to_self", kNrom, {false, false, true, false, false, false, false, false}},
    {"jump_to_self_with_irqs", kNrom, {true, true, true, false, false, false, false, false}},
    {"cycle_hook_board", kCycleHookBoard, {true, false, false, true, false, false, false, false}},
    {"sprite_zero", kNrom, {false, false, false, false, true, false, false, false}},
    {"sprite_zero_with_irqs", kNrom, {true, true, false, false, true, false, false, false}},
    {"status_read_without_nmi", kNrom, {false, false, false, false, false, true, false, false}},
    {"nmi_switches_the_waits_bank",
     kLatchBoard,
     {false, false, false, false, false, false, true, false}},
    {"quiet_nmi", kNrom, {false, false, false, false, false, false, false, true}},
};

constexpr uint32 kSeeds = 6;
constexpr int kFrames = 90;

int RunCommand(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class CpuPathsTest : public testing::TestWithParam<Case> {};

TEST_P(CpuPathsTest, RandomProgramsLeaveTheSameStateOnBothPaths) {
  for (uint32 seed = 1; seed <= kSeeds; ++seed) {
    ScratchDir dir;
    InesImage image(GetParam().board);
    image.PlaceTopInEveryBank(MakeBlock(seed, GetParam().program));
    const std::string rom = dir.Path("program.nes");
    ASSERT_TRUE(image.WriteTo(rom));
    const std::string report = dir.Path("report.txt");
    EXPECT_EQ(RunCommand(StringPrintf("%s %s %d >%s", ZESTREL_CPU_TWIN_RUNNER, rom.c_str(), kFrames,
                                      report.c_str())),
              0)
        << "seed " << seed;
    // The runner says whether the board installed a cycle hook; the case must have the one its
    // name promises.
    const std::string said = Util::ReadFile(report);
    EXPECT_EQ(said.find("with the board's cycle hook") != std::string::npos,
              GetParam().program.board_irq)
        << said;
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, CpuPathsTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

#ifdef ZESTREL_DEMO_NES
TEST(CpuPathsDemoTest, ThePlayThroughLeavesTheSameStateOnBothPaths) {
  EXPECT_EQ(RunCommand(std::string(ZESTREL_CPU_TWIN_RUNNER) + " " + ZESTREL_DEMO_NES + " 4244 " +
                       ZESTREL_DEMO_MOVIE + " >/dev/null"),
            0);
}
#endif

}  // namespace
