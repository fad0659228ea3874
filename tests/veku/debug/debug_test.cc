/*
 * Runs small 6502 programs under the debugger and checks where it pauses. The usual path is to
 * build a Machine, load code, call Start, arm watchpoints or limits, and let RunUntilPause report
 * whether a pause came; pause_pc and pause_x then hold the state at that moment. The CPU, the PPU
 * and the watchpoint table are globals shared with the debugger, so tests set them directly. Later
 * tests call the address helpers, the memory view and the code/data logger.
 */
#include "veku/debug/debug.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <string>
#include <vector>

#include "veku/cart/cart.h"
#include "veku/console/veku.h"
#include "veku/cpu/memory.h"
#include "veku/cpu/x6502.h"
#include "veku/debug/cdlog.h"
#include "veku/debug/machine.h"
#include "veku/ppu/ppu.h"
#include "veku/ppu/ppu_state.h"

namespace {

using debug_test::kProgram;
using debug_test::Machine;

// LDX #0; loop: INX; STX $0300; JMP loop
constexpr std::initializer_list<uint8> kCounter = {0xA2, 0x00, 0xE8, 0x8E, 0x00,
                                                   0x03, 0x4C, 0x02, 0xC0};

struct Entry {
  int start;
  int end;  // -1: one address
  uint32 type;
  const char* condition;
};

// Fills the slots from 0 without gaps and sets numWPs to match. The final true enables each entry,
// which NewBreak records as WP_E.
void Set(const std::vector<Entry>& entries) {
  numWPs = static_cast<int>(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    NewBreak("", e.start, e.end, e.type, e.condition, static_cast<uint32>(i), true);
  }
}

struct RunCase {
  const char* name;
  std::vector<Entry> entries;
  bool pauses;
  uint16 pc;  // where the debugger paused
  uint8 x;
};

TEST(DebuggerTest, BreakpointsStopARunningProgram) {
  // A pause comes before the instruction runs. In the second row STX is about to store 4 while
  // $0300 still holds the 3 of the previous round, so X is 4. A WP_F entry suppresses a pause that
  // another entry would cause: with $C000 forbidden, the range first stops at $C002.
  const RunCase cases[] = {
      {"execute when X is 5", {{0xC003, -1, WP_X, "X == #5"}}, true, 0xC003, 5},
      // The condition sees memory before the store.
      {"write when $0300 holds 3", {{0x0300, -1, WP_W, "$0300 == #3"}}, true, 0xC003, 4},
      {"write to a range", {{0x02F0, 0x0310, WP_W, "X == #2"}}, true, 0xC003, 2},
      {"condition never holds", {{0xC003, -1, WP_X, "X == #0"}}, false, 0, 0},
      {"text that does not parse is no condition", {{0xC003, -1, WP_X, "X = #5"}}, true, 0xC003, 1},
      {"no read of $0300", {{0x0300, -1, WP_R, ""}}, false, 0, 0},
      {"forbidden at the first address of the range",
       {{0xC000, 0xC0FF, WP_X, ""}, {0xC000, -1, WP_F, ""}},
       true,
       0xC002,
       0},
      {"forbidden while X is below 3",
       {{0xC002, -1, WP_X, ""}, {0xC000, 0xFFFF, WP_F, "X < #3"}},
       true,
       0xC002,
       3},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.name);
    Machine m;
    m.Load(kProgram, kCounter);
    m.Start();
    Set(c.entries);
    // The limit matters to the row whose condition never holds: X is 1 on the first arrival at
    // $C003 but would be 0 again after 256 rounds. ASSERT is used because the pause fields mean
    // nothing without a pause.
    ASSERT_EQ(m.RunUntilPause(200), c.pauses);
    if (c.pauses) {
      EXPECT_EQ(m.pause_pc, c.pc);
      EXPECT_EQ(m.pause_x, c.x);
      EXPECT_EQ(VEKUI_EmulationPaused(), 1);
    }
  }
}

TEST(DebuggerTest, DataWatchpointsFollowTheAccess) {
  struct Case {
    uint8 opcode;  // with operand $0300
    uint32 type;
    bool pauses;
  };
  const Case cases[] = {
      {0x8D, WP_W, true},          // STA
      {0xEE, WP_W, true},          // INC
      {0xAD, WP_W, false},         // LDA
      {0xAD, WP_W | WP_X, true},   // with the execute bit any access counts
      {0xAD, WP_R, true},          //
      {0x8D, WP_R, false},         //
      {0x4C, WP_R | WP_W, false},  // JMP $0300 touches no data there
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << int{c.opcode} << " " << c.type);
    Machine m;
    // The second instruction jumps to itself, so the access under test happens once.
    m.Load(kProgram, {c.opcode, 0x00, 0x03, 0x4C, 0x03, 0xC0});
    // JMP $0300 lands here and loops. Fetching these bytes as code must not trigger the read
    // watchpoint.
    m.Load(0x0300, {0x4C, 0x00, 0x03});
    m.Start();
    Set({{0x0300, -1, c.type, ""}});
    EXPECT_EQ(m.RunUntilPause(20), c.pauses);
    if (c.pauses) {
      EXPECT_EQ(m.pause_pc, kProgram);
    }
  }
}

// A push writes at S and then lowers it, while a pull raises S first: PHA uses $01FD but PLA reads
// $01FE. JSR writes two bytes, $01FD and $01FC, and an interrupt writes three, down to $01FB.
TEST(DebuggerTest, StackWatchpointsSeeTheBytesTheCpuUses) {
  struct Case {
    const char* name;
    std::vector<uint8> program;
    Entry entry;
    bool pauses;
  };
  // S is $FD after power-on.
  const Case cases[] = {
      {"PHA writes $01FD", {0x48}, {0x01FD, -1, WP_W, ""}, true},
      {"PHA leaves $01FC", {0x48}, {0x01FC, -1, WP_W, ""}, false},
      {"JSR writes $01FC", {0x20, 0x00, 0xD0}, {0x01FC, -1, WP_W, ""}, true},
      {"JSR writes $01FD", {0x20, 0x00, 0xD0}, {0x01FD, -1, WP_W, ""}, true},
      {"PLA reads $01FE", {0x68}, {0x01FE, -1, WP_R, ""}, true},
      {"PLA is no write", {0x68}, {0x01FE, -1, WP_W, ""}, false},
      {"an interrupt's pushes", {0x58, 0xEA}, {0x01FB, -1, WP_W, ""}, true},
      {"not below them", {0x58, 0xEA}, {0x01FA, -1, WP_W, ""}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Machine m;
    std::vector<uint8> program = c.program;
    // The address just past the row's code, where a jump to itself is appended so that the code
    // runs once.
    const uint16 loop = kProgram + static_cast<uint16>(program.size());
    program.insert(program.end(), {0x4C, static_cast<uint8>(loop), static_cast<uint8>(loop >> 8)});
    for (size_t i = 0; i < program.size(); ++i) m.Load(kProgram + i, {program[i]});
    // Where the JSR rows and the interrupt end up: a loop that leaves the stack alone.
    m.Load(0xD000, {0x4C, 0x00, 0xD0});
    m.Load(0xFFFE, {0x00, 0xD0});  // IRQ handler: a loop
    m.Start();
    if (c.name == std::string("an interrupt's pushes") || c.name == std::string("not below them")) {
      X6502_IRQBegin(IRQ_CART);
    }
    Set({c.entry});
    EXPECT_EQ(m.RunUntilPause(20), c.pauses);
    // Releases the line so that the request does not carry over into the next row.
    X6502_IRQEnd(IRQ_CART);
  }
}

// A break comes before an instruction, which still runs: the front end stops at the end of the
// frame.
TEST(DebuggerTest, RunToAddressThenStepOut) {
  Machine m;
  m.Load(0xC000, {0x20, 0x10, 0xC0, 0xEA, 0x4C, 0x04, 0xC0});        // JSR $C010; NOP; loop
  m.Load(0xC010, {0xEA, 0x20, 0x20, 0xC0, 0x20, 0x20, 0xC0, 0x60});  // NOP; JSR $C020 twice; RTS
  m.Load(0xC020, {0xE8, 0x60});                                      // INX; RTS
  m.Start();
  // The slot past the regular entries serves as a one-shot run-to address: nonzero flags arm it,
  // and the pause clears them. NewBreak refuses this index.
  watchpoint[kMaxWatchpoints].start_addr = 0xC010;
  watchpoint[kMaxWatchpoints].flags = 1;
  ASSERT_TRUE(m.RunUntilPause());
  EXPECT_EQ(m.pause_pc, 0xC010);
  EXPECT_EQ(watchpoint[kMaxWatchpoints].flags, 0);

  VEKUI_SetEmulationPaused(0);
  // Stepping out must pass over the returns of the two nested calls and stop only after the outer
  // RTS, at $C003. X is 2 there because both calls ran their INX.
  VEKUI_Debugger()->step_out = true;
  ASSERT_TRUE(m.RunUntilPause());
  EXPECT_EQ(m.pause_pc, 0xC003);
  EXPECT_EQ(m.pause_x, 2);

  VEKUI_SetEmulationPaused(0);
  // The NOP at $C003 still runs, and the step pauses before the next instruction.
  VEKUI_Debugger()->step = true;
  ASSERT_TRUE(m.RunUntilPause());
  EXPECT_EQ(m.pause_pc, 0xC004);
}

TEST(DebuggerTest, LimitsAndBadOpcodes) {
  {
    Machine m;
    m.Load(kProgram, {0xEA, 0xEA, 0x1A, 0x4C, 0x00, 0xC0});  // $1A is an undocumented NOP
    m.Start();
    VEKUI_Debugger()->break_on_bad_op = true;
    ASSERT_TRUE(m.RunUntilPause());
    EXPECT_EQ(m.pause_pc, 0xC002);
  }
  {
    Machine m;
    m.Load(kProgram, kCounter);
    m.Start();
    ResetDebugStatisticsCounters();
    break_on_cycles = true;
    // The total must exceed the limit, not just reach it. Two full rounds give 2 + 9 + 9 = 20 with
    // X at 2, which does not pause; the next INX makes 22 with X at 3, which does.
    break_cycles_limit = 20;  // LDX 2, then INX 2 + STX 4 + JMP 3 a round
    ASSERT_TRUE(m.RunUntilPause());
    EXPECT_EQ(m.pause_x, 3);
  }
  {
    Machine m;
    m.Load(kProgram, kCounter);
    m.Start();
    ResetDebugStatisticsCounters();
    // Raises the count to 5 by hand, already above the limit of 4, so the pause comes at the very
    // first instruction.
    for (int i = 0; i < 5; ++i) IncrementInstructionsCounters();
    break_on_instructions = true;
    break_instructions_limit = 4;
    ASSERT_TRUE(m.RunUntilPause());
    EXPECT_EQ(m.pause_pc, kProgram);
  }
}

TEST(DebuggerTest, NewBreakFillsTheEntry) {
  Machine m;
  // For a picture memory entry the execute bit is dropped, and an end of -1 is stored as 0.
  EXPECT_EQ(NewBreak("vram", 0x2400, -1, BT_P | WP_X | WP_W, "A == #1", 3, true), 0);
  EXPECT_EQ(watchpoint[3].flags, WP_E | BT_P | WP_W);
  EXPECT_EQ(watchpoint[3].end_addr, 0);
  EXPECT_STREQ(watchpoint[3].description, "vram");
  EXPECT_STREQ(watchpoint[3].cond_text, "A == #1");
  EXPECT_NE(watchpoint[3].cond_tree, nullptr);

  // A result of 2 means the condition did not parse. The entry is still filled in, but the slot's
  // former condition is gone, and an entry without a condition counts as true.
  EXPECT_EQ(NewBreak("again", 0x10, 0x20, WP_R | WP_F, "A ==", 3, false), 2);
  EXPECT_EQ(watchpoint[3].flags, WP_R | WP_F);
  EXPECT_EQ(watchpoint[3].cond_tree, nullptr);
  EXPECT_EQ(watchpoint[3].cond_text, nullptr);
  EXPECT_EQ(condition(&watchpoint[3]), 1);
  EXPECT_STREQ(watchpoint[3].description, "again");

  // Any expression can serve as a condition, with its value as the truth value, so a plain X is
  // false at 0.
  EXPECT_EQ(checkCondition("X", 3), 0);
  X.X = 0;
  EXPECT_EQ(condition(&watchpoint[3]), 0);
  // Blank text removes the condition and counts as success, although the parser itself refuses it.
  EXPECT_EQ(checkCondition("   ", 3), 0);
  EXPECT_EQ(watchpoint[3].cond_tree, nullptr);

  // A result of 1 means the slot number is out of range, here at both ends.
  EXPECT_EQ(NewBreak("", 0, -1, WP_X, "", kMaxWatchpoints, true), 1);
  EXPECT_EQ(checkCondition("X", -1), 1);
}

TEST(DebuggerTest, PictureAndSpriteWatchpoints) {
  struct Case {
    std::vector<uint8> program;
    Entry entry;
    bool pauses;
  };
  const Case cases[] = {
      {{0xAD, 0x07, 0x20}, {0x2345, -1, BT_P | WP_R, ""}, true},      // LDA $2007
      {{0x8D, 0x07, 0x20}, {0x2300, 0x23FF, BT_P | WP_W, ""}, true},  // STA $2007
      {{0x8D, 0x07, 0x20}, {0x2346, -1, BT_P | WP_W, ""}, false},     //
      {{0x8D, 0x06, 0x20}, {0x2345, -1, BT_P | WP_W, ""}, false},     // $2006 is no access
      {{0x8D, 0x04, 0x20}, {0x0010, -1, BT_S | WP_W, ""}, true},      // STA $2004
      {{0x8D, 0x04, 0x20}, {0x0011, -1, BT_S | WP_W, ""}, false},     //
      {{0x8D, 0x14, 0x40}, {0x0080, -1, BT_S | WP_W, ""}, true},      // sprite DMA
  };
  for (const Case& c : cases) {
    Machine m;
    std::vector<uint8> program = c.program;
    // The jump targets itself at $C003, which holds only while each program in the table is
    // exactly three bytes long.
    program.insert(program.end(), {0x4C, 0x03, 0xC0});
    for (size_t i = 0; i < program.size(); ++i) m.Load(kProgram + i, {program[i]});
    m.Start();
    // $2007 accesses the address held here, and $2004 the sprite byte selected by PPU[3]. Sprite
    // DMA fills all of sprite memory, so a watch on $80 triggers too.
    ppu_state.RefreshAddr = 0x2345;
    PPU[3] = 0x10;
    Set({c.entry});
    EXPECT_EQ(m.RunUntilPause(10), c.pauses) << std::hex << c.entry.start;
  }
}

TEST(DebuggerTest, AddressHelpersFollowTheMapping) {
  Machine m;
  struct Case {
    int cpu;
    int prg;
    int file;
    int bank;
  };
  // File offsets are PRG offsets plus the 16-byte header: $C000 is PRG $4000 and file offset
  // $4010. Addresses with no PRG behind them give -1.
  const Case cases[] = {
      {0x8000, 0x0000, 0x0010, 0}, {0xBFFF, 0x3FFF, 0x400F, 0}, {0xC000, 0x4000, 0x4010, 1},
      {0xFFFF, 0x7FFF, 0x800F, 1}, {0x0300, -1, -1, -1},        {0x6000, -1, -1, -1},
      {0x10000, -1, -1, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetPRGAddress(c.cpu), c.prg) << std::hex << c.cpu;
    EXPECT_EQ(GetNesFileAddress(c.cpu), c.file) << std::hex << c.cpu;
    EXPECT_EQ(getBank(c.cpu), c.bank) << std::hex << c.cpu;
  }
  EXPECT_EQ(GetRomAddress(0x4010), 0xC000);
  EXPECT_EQ(GetRomAddress(0x10), 0x8000);
  // $F is still inside the header, and $8010 is the first offset past the 32 KiB of PRG.
  EXPECT_EQ(GetRomAddress(0xF), -1);
  EXPECT_EQ(GetRomAddress(0x8010), -1);

  // The same 16 KiB at both halves: the first window wins.
  for (int page = 24; page < 32; ++page) Page[page] = Page[page - 8];
  EXPECT_EQ(GetRomAddress(0x0110), 0x8100);
  // The bank follows the data mapped there, not the CPU address.
  EXPECT_EQ(getBank(0xC000), 0);
  // Pages are 2 KiB, so page 31 starts at 31 * $800 = $F800.
  Page[31] = nullptr;
  EXPECT_EQ(GetPRGAddress(0xF800), -1);

  EXPECT_EQ(GetNesPRGPointer(0x7FFF), m.prg.data() + 0x7FFF);
  EXPECT_EQ(GetNesPRGPointer(0x8000), nullptr);
  EXPECT_EQ(GetNesPRGPointer(-1), nullptr);
}

TEST(DebuggerTest, OffsetsAndVectorNames) {
  Machine m;
  // Little-endian vectors: NMI $E011, reset $C022, IRQ $D033. VBL and BRK are other names for the
  // first and last.
  m.Load(0xFFFA, {0x11, 0xE0, 0x22, 0xC0, 0x33, 0xD0});
  struct Case {
    uint32 type;
    const char* text;
    int value;
  };
  // Numbers are read from at most four hex digits, then masked to the size of the memory: $7FFF
  // becomes $3FFF for picture memory and $1FF becomes $FF for sprites. Vector names work only for
  // CPU addresses.
  const Case cases[] = {
      {0, "RST", 0xC022}, {0, "NMI", 0xE011},     {0, "VBL", 0xE011},    {0, "IRQ", 0xD033},
      {0, "BRK", 0xD033}, {0, "12AB", 0x12AB},    {0, "12abcd", 0x12AB}, {0, "xyz", -1},
      {0, "", -1},        {BT_P, "7FFF", 0x3FFF}, {BT_S, "1FF", 0xFF},   {BT_P, "RST", -1},
      {0, "NMI1", -1},    {0, "C000", 0xC000},
  };
  for (const Case& c : cases) EXPECT_EQ(offsetStringToInt(c.type, c.text), c.value) << c.text;

  GameInfo->type = GIT_FDS;
  // For a disk game the vectors come from $DFF6 to $DFFF instead, with three NMI vectors ahead of
  // reset and IRQ.
  m.Load(0xDFF6, {0x01, 0x60, 0x02, 0x60, 0x03, 0x60, 0x04, 0x60, 0x05, 0x60});
  EXPECT_EQ(offsetStringToInt(0, "NMI1"), 0x6001);
  EXPECT_EQ(offsetStringToInt(0, "NMI3"), 0x6003);
  EXPECT_EQ(offsetStringToInt(0, "RST"), 0x6004);
  EXPECT_EQ(offsetStringToInt(0, "BRK"), 0x6005);
}

uint8 seen_in_debugger = 0;
// Records vekuindbg during the read itself, since GetMem has cleared it again by the time it
// returns.
uint8 RecordDebugFlag(uint32) {
  seen_in_debugger = static_cast<uint8>(vekuindbg);
  return 0x5A;
}

TEST(DebuggerTest, MemoryViewHasNoSideEffects) {
  Machine m;
  PPU[0] = 0x80;
  PPU[1] = 0x1E;
  PPU[2] = 0xA0;
  PPU[3] = 0x04;
  SPRAM[4] = 0x99;
  ppu_state.PPUGenLatch = 0x7F;
  ppu_state.XOffset = 5;
  ppu_state.RefreshAddr = 0x2345;
  ppu_state.VRAMBuffer = 0x66;
  // The status entry joins the top three bits of PPU[2] with the low five of the latch: $A0 | $1F
  // = $BF. The $2006 entry is the low byte of RefreshAddr.
  const std::array<uint8, 8> want = {0x80, 0x1E, 0xBF, 0x04, 0x99, 0x05, 0x45, 0x66};
  for (int r = 0; r < 8; ++r) {
    EXPECT_EQ(GetMem(0x2000 + r), want[r]) << r;
    // The PPU registers repeat every eight bytes up to $3FFF.
    EXPECT_EQ(GetMem(0x3FF8 + r), want[r]) << r;
  }
  EXPECT_EQ(PPU[2], 0xA0);  // reading status cleared nothing
  EXPECT_EQ(GetMem(0x4015), 0xFF);

  SetReadHandler(0x6000, 0x6000, RecordDebugFlag);
  EXPECT_EQ(GetMem(0x6000), 0x5A);
  EXPECT_EQ(seen_in_debugger, 1);
  EXPECT_EQ(vekuindbg, 0);

  VEKUGI* game = GameInfo;
  GameInfo = nullptr;
  EXPECT_EQ(GetMem(0x6000), 0);
  GameInfo = game;

  // Palette memory repeats every 32 bytes, so $3F21 shows entry 1.
  ppu_state.RefreshAddr = 0x3F21;
  PALRAM[1] = 0x2C;
  EXPECT_EQ(GetPPUMem(0), 0x2C);
}

TEST(CodeDataLogTest, MarksCodeAndDataAsTheProgramRuns) {
  Machine m;
  // $8000: LDA $9000; LDA ($20),Y; JMP ($0030) -> $A000: LDA $E000,X; JMP $A000
  m.Load(0x8000, {0xAD, 0x00, 0x90, 0xB1, 0x20, 0x6C, 0x30, 0x00});
  m.Load(0xA000, {0xBD, 0x00, 0xE0, 0x4C, 0x00, 0xA0});
  m.Load(0x0020, {0x10, 0x90});
  m.Load(0x0030, {0x00, 0xA0});
  m.Start(0x8000);
  X.X = 1;
  X.Y = 2;
  std::vector<uint8> log(m.prg.size());
  cdloggerdata = log.data();
  // The logger counts this down as it marks bytes, so it has to start at the full PRG size.
  undefinedcount = static_cast<int32>(log.size());
  debug_loggingCD = 1;
  EXPECT_FALSE(m.RunUntilPause(8));

  // Bits 2 and 3 hold the 8 KiB window the byte was seen through: $A000 is window 1, giving $04,
  // and $E000 is window 3, giving $0C. The indirect read goes to $9010 + Y = $9012, which is PRG
  // offset $1012.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(log[i], CD_CODE) << i;  // window of $8000: 0
  EXPECT_EQ(log[0x1000], CD_DATA);
  EXPECT_EQ(log[0x1012], CD_DATA | CD_INDIRECT_DATA);
  EXPECT_EQ(log[0x2000], CD_CODE | 0x04 | CD_INDIRECT_CODE);
  EXPECT_EQ(log[0x2003], CD_CODE | 0x04);
  EXPECT_EQ(log[0x6001], CD_DATA | 0x0C);
  // Eight bytes of code at $8000 and six at $A000; the three data bytes bring the marked total to
  // 17.
  EXPECT_EQ(codecount, 14);
  EXPECT_EQ(datacount, 3);
  EXPECT_EQ(undefinedcount, static_cast<int32>(log.size()) - 17);

  // Marks both bytes of the vector as data, which raises datacount by 2.
  LogCDVectors(0xFFFC);
  EXPECT_EQ(log[0x7FFC], CD_DATA | 0x0C);
  EXPECT_EQ(log[0x7FFD], CD_DATA | 0x0C);
  EXPECT_EQ(datacount, 5);
  LogCDVectors(0x0300);  // outside PRG: nothing
  EXPECT_EQ(datacount, 5);
}

}  // namespace
