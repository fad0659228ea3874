/*
 * Runs short programs on a Machine and compares the CPU's cycles, handler calls, registers and RAM
 * with expected values. A test fills the machine's memory, calls Start and sets registers after
 * that, since Start powers the CPU on and would wipe earlier values. The CPU state X, timestamp
 * and PAL are globals, so only one Machine may live at a time. The first half covers single
 * instructions; the second covers interrupts, the cycle reports to the hooks, the dot budget of a
 * slice, DMA, out-of-range counts and vector reads.
 */
#include "veku/cpu/x6502.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <numeric>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "veku/console/veku.h"
#include "veku/cpu/machine.h"
#include "veku/cpu/memory.h"
#include "veku/cpu/opcodes.h"

namespace cpu_test {
namespace {

using veku::cpu::kOpcodes;
using veku::cpu::Mode;

// Base cycles of every opcode, row = high nibble, as the data sheet gives them.
constexpr std::array<int, 256> kDataSheetCycles = {
    7, 6, 2, 8, 3, 3, 5, 5, 3, 2, 2, 2, 4, 4, 6, 6,  // $0x
    2, 5, 2, 8, 4, 4, 6, 6, 2, 4, 2, 7, 4, 4, 7, 7,  // $1x
    6, 6, 2, 8, 3, 3, 5, 5, 4, 2, 2, 2, 4, 4, 6, 6,  // $2x
    2, 5, 2, 8, 4, 4, 6, 6, 2, 4, 2, 7, 4, 4, 7, 7,  // $3x
    6, 6, 2, 8, 3, 3, 5, 5, 3, 2, 2, 2, 3, 4, 6, 6,  // $4x
    2, 5, 2, 8, 4, 4, 6, 6, 2, 4, 2, 7, 4, 4, 7, 7,  // $5x
    6, 6, 2, 8, 3, 3, 5, 5, 4, 2, 2, 2, 5, 4, 6, 6,  // $6x
    2, 5, 2, 8, 4, 4, 6, 6, 2, 4, 2, 7, 4, 4, 7, 7,  // $7x
    2, 6, 2, 6, 3, 3, 3, 3, 2, 2, 2, 2, 4, 4, 4, 4,  // $8x
    2, 6, 2, 6, 4, 4, 4, 4, 2, 5, 2, 5, 5, 5, 5, 5,  // $9x
    2, 6, 2, 6, 3, 3, 3, 3, 2, 2, 2, 2, 4, 4, 4, 4,  // $Ax
    2, 5, 2, 5, 4, 4, 4, 4, 2, 4, 2, 4, 4, 4, 4, 4,  // $Bx
    2, 6, 2, 8, 3, 3, 5, 5, 2, 2, 2, 2, 4, 4, 6, 6,  // $Cx
    2, 5, 2, 8, 4, 4, 6, 6, 2, 4, 2, 7, 4, 4, 7, 7,  // $Dx
    2, 6, 3, 8, 3, 3, 5, 5, 2, 2, 2, 2, 4, 4, 6, 6,  // $Ex
    2, 5, 2, 8, 4, 4, 6, 6, 2, 4, 2, 7, 4, 4, 7, 7,  // $Fx
};

// Length of the operand after the opcode. The default of 1 covers the modes with an immediate
// value, a zero-page address or pointer, or a branch offset; a new mode of another length needs
// its own case.
int OperandBytes(Mode mode) {
  switch (mode) {
    case Mode::kImplied:
    case Mode::kAccumulator:
      return 0;
    case Mode::kAbsolute:
    case Mode::kAbsoluteX:
    case Mode::kAbsoluteY:
    case Mode::kIndirect:
      return 2;
    default:
      return 1;
  }
}

bool IsBranch(int op) { return (op & 0x1F) == 0x10; }
// Twelve opcodes end in 2 and jam; $82, $A2, $C2 and $E2 end in 2 as well but have an operand and
// run on.
bool IsJam(int op) {
  return (op & 0x0F) == 0x02 && op != 0x82 && op != 0xA2 && op != 0xC2 && op != 0xE2;
}
// BRK, JSR, RTI, RTS and both JMPs load PC, so opcode address plus length says nothing about where
// they end.
bool MovesPcItself(int op) {
  return op == 0x00 || op == 0x20 || op == 0x40 || op == 0x60 || op == 0x4C || op == 0x6C;
}

// Every opcode once, with index registers at 0 so that nothing crosses a page and every branch
// not taken: the cost is the table's (plus a JAM's 255) and PC moves past the operand.
TEST(CpuCycles, EveryOpcodeCostsItsDataSheetCycles) {
  for (int op = 0; op < 256; ++op) {
    Machine m;
    // One-byte operands see $10 and two-byte ones $0410. The bytes at $10 hold $0500, so the
    // indexed indirect modes land away from the program.
    m.Load(kProgram, {static_cast<uint8>(op), 0x10, 0x04});  // $10 and $0410
    m.Load(0x0010, {0x00, 0x05});                            // a pointer to $0500
    m.Start();
    // With N, V, C and Z clear the "branch if set" opcodes already fall through.
    X.P = U_FLAG;
    if (IsBranch(op)) {
      // The top two bits of a branch opcode choose its flag and bit 5 the value that takes it. $D0
      // has 3 on top and bit 5 clear, so it branches on Z clear; setting Z keeps it from being
      // taken, which would cost extra cycles.
      constexpr std::array<uint8, 4> kTested = {N_FLAG, V_FLAG, C_FLAG, Z_FLAG};
      if (!(op & 0x20)) X.P |= kTested[op >> 6];  // set the flag a "branch if clear" tests
    }
    const int cycles = m.Step();
    // A JAM costs its 2 table cycles plus 255, so 257.
    EXPECT_EQ(cycles, kDataSheetCycles[op] + (IsJam(op) ? 255 : 0)) << "opcode " << op;
    EXPECT_EQ(CycTable[op], kDataSheetCycles[op]) << "opcode " << op;
    if (IsJam(op)) {
      EXPECT_EQ(X.PC, kProgram) << "opcode " << op;
      EXPECT_EQ(X.jammed, 1) << "opcode " << op;
    } else if (!MovesPcItself(op)) {
      // Checks the mode in kOpcodes against the bytes the CPU really skipped.
      EXPECT_EQ(X.PC, kProgram + 1 + OperandBytes(kOpcodes[op].mode)) << "opcode " << op;
    }
  }
}

// Registers before and, where given, after one instruction.
struct Registers {
  // -1 lies outside what a register can hold, so it can mean "leave as powered on" in before and
  // "do not check" in after, while 0 stays a real value. pc counts only in after; the start
  // address is the case's own pc.
  int a = -1, x = -1, y = -1, s = -1, p = -1, pc = -1;
};

struct InstructionCase {
  const char* name;
  uint16 pc = kProgram;
  std::vector<uint8> program;
  Registers before = {};
  std::vector<std::pair<uint16, uint8>> memory = {};
  int cycles;
  // Left out, the calls are not compared. An empty list would instead demand that there were none.
  std::optional<std::vector<BusAccess>> trace = {};  // every handler call, the opcode fetch first
  Registers after = {};
  // Needed where a write bypasses the handlers and so leaves nothing in trace.
  std::vector<std::pair<uint16, uint8>> memory_after = {};
};

// A read listed without a value expects 0, because the memory starts zeroed. In the first case
// base $12FF plus X 1 carries into the high byte: the CPU first reads $1200, the sum without the
// carry, then $1300, and pays 1 above the base 4 cycles. Pushes and writes in the zero-page modes
// leave no trace entry, so cases that care about them list the byte in memory_after.
const InstructionCase kInstructionCases[] = {
    // Indexed reads pay for a page crossing with a dummy read in the wrong page.
    {.name = "LDA $12FF,X crossing a page",
     .program = {0xBD, 0xFF, 0x12},
     .before = {.x = 1},
     .memory = {{0x1300, 0x5A}},
     .cycles = 5,
     .trace = {{R(0x300, 0xBD), R(0x301, 0xFF), R(0x302, 0x12), R(0x1200), R(0x1300, 0x5A)}},
     .after = {.a = 0x5A}},
    {.name = "LDA $1234,X within a page",
     .program = {0xBD, 0x34, 0x12},
     .before = {.x = 1},
     .cycles = 4,
     .trace = {{R(0x300, 0xBD), R(0x301, 0x34), R(0x302, 0x12), R(0x1235)}}},
    {.name = "LDA $FFFF,X wraps to $0000",
     .program = {0xBD, 0xFF, 0xFF},
     .before = {.x = 1},
     .memory = {{0x0000, 0x77}},
     .cycles = 5,
     .trace = {{R(0x300, 0xBD), R(0x301, 0xFF), R(0x302, 0xFF), R(0x0100), R(0x0000, 0x77)}},
     .after = {.a = 0x77}},
    {.name = "LDA ($10),Y crossing a page",
     .program = {0xB1, 0x10},
     .before = {.y = 0x10},
     .memory = {{0x10, 0xF8}, {0x11, 0x12}},
     .cycles = 6,
     .trace = {{R(0x300, 0xB1), R(0x301, 0x10), R(0x10, 0xF8), R(0x11, 0x12), R(0x1208),
                R(0x1308)}}},
    {.name = "LDA ($FF),Y takes the pointer's high byte from $00",
     .program = {0xB1, 0xFF},
     .before = {.y = 0},
     .memory = {{0xFF, 0x34}, {0x00, 0x12}},
     .cycles = 5,
     .trace = {{R(0x300, 0xB1), R(0x301, 0xFF), R(0xFF, 0x34), R(0x00, 0x12), R(0x1234)}}},
    {.name = "LDA ($FE,X) wraps the pointer within the zero page",
     .program = {0xA1, 0xFE},
     .before = {.x = 1},
     .memory = {{0xFF, 0x34}, {0x00, 0x12}},
     .cycles = 6,
     .trace = {{R(0x300, 0xA1), R(0x301, 0xFE), R(0xFF, 0x34), R(0x00, 0x12), R(0x1234)}}},
    {.name = "LDA $FF,X wraps within the zero page",
     .program = {0xB5, 0xFF},
     .before = {.x = 2},
     .cycles = 4,
     .trace = {{R(0x300, 0xB5), R(0x301, 0xFF), R(0x0001)}}},
    {.name = "LAX $12FF,Y pays for the crossing like a load",
     .program = {0xBF, 0xFF, 0x12},
     .before = {.y = 1},
     .memory = {{0x1300, 0x81}},
     .cycles = 5,
     .trace = {{R(0x300, 0xBF), R(0x301, 0xFF), R(0x302, 0x12), R(0x1200), R(0x1300, 0x81)}},
     .after = {.a = 0x81, .x = 0x81}},
    // Indexed stores and read-modify-writes always make the dummy read and never pay for it.
    {.name = "STA $12FF,X",
     .program = {0x9D, 0xFF, 0x12},
     .before = {.a = 0x77, .x = 1},
     .cycles = 5,
     .trace = {{R(0x300, 0x9D), R(0x301, 0xFF), R(0x302, 0x12), R(0x1200), W(0x1300, 0x77)}}},
    {.name = "STA $1234,X within a page",
     .program = {0x9D, 0x34, 0x12},
     .before = {.a = 0x77, .x = 1},
     .cycles = 5,
     .trace = {{R(0x300, 0x9D), R(0x301, 0x34), R(0x302, 0x12), R(0x1235), W(0x1235, 0x77)}}},
    {.name = "STA ($10),Y",
     .program = {0x91, 0x10},
     .before = {.a = 0x77, .y = 0x20},
     .memory = {{0x10, 0xF0}, {0x11, 0x12}},
     .cycles = 6,
     .trace = {{R(0x300, 0x91), R(0x301, 0x10), R(0x10, 0xF0), R(0x11, 0x12), R(0x1210),
                W(0x1310, 0x77)}}},
    {.name = "INC $2000,X",
     .program = {0xFE, 0x00, 0x20},
     .before = {.x = 5},
     .memory = {{0x2005, 0x41}},
     .cycles = 7,
     .trace = {{R(0x300, 0xFE), R(0x301, 0x00), R(0x302, 0x20), R(0x2005, 0x41), R(0x2005, 0x41),
                W(0x2005, 0x41), W(0x2005, 0x42)}}},
    {.name = "SLO ($10),Y",
     .program = {0x13, 0x10},
     .before = {.a = 0x01, .y = 0x20},
     .memory = {{0x10, 0xF0}, {0x11, 0x12}, {0x1310, 0x40}},
     .cycles = 8,
     .trace = {{R(0x300, 0x13), R(0x301, 0x10), R(0x10, 0xF0), R(0x11, 0x12), R(0x1210),
                R(0x1310, 0x40), W(0x1310, 0x40), W(0x1310, 0x80)}},
     .after = {.a = 0x81}},
    {.name = "ISB ($10,X)",
     .program = {0xE3, 0x0E},
     .before = {.a = 0x10, .x = 2, .p = C_FLAG},
     .memory = {{0x10, 0x00}, {0x11, 0x20}, {0x2000, 0x04}},
     .cycles = 8,
     .trace = {{R(0x300, 0xE3), R(0x301, 0x0E), R(0x10, 0x00), R(0x11, 0x20), R(0x2000, 0x04),
                W(0x2000, 0x04), W(0x2000, 0x05)}},
     .after = {.a = 0x0B}},
    // Zero-page writes go straight into RAM; every other write goes through the table.
    {.name = "INC $10 writes RAM directly",
     .program = {0xE6, 0x10},
     .memory = {{0x10, 0x41}},
     .cycles = 5,
     .trace = {{R(0x300, 0xE6), R(0x301, 0x10), R(0x10, 0x41)}},
     .memory_after = {{0x10, 0x42}}},
    {.name = "INC $2005 writes the old value, then the new one",
     .program = {0xEE, 0x05, 0x20},
     .memory = {{0x2005, 0x41}},
     .cycles = 6,
     .trace = {{R(0x300, 0xEE), R(0x301, 0x05), R(0x302, 0x20), R(0x2005, 0x41), W(0x2005, 0x41),
                W(0x2005, 0x42)}}},
    {.name = "STA $10 writes RAM directly",
     .program = {0x85, 0x10},
     .before = {.a = 0x77},
     .cycles = 3,
     .trace = {{R(0x300, 0x85), R(0x301, 0x10)}},
     .memory_after = {{0x10, 0x77}}},
    {.name = "STA $0010 goes through the write table",
     .program = {0x8D, 0x10, 0x00},
     .before = {.a = 0x77},
     .cycles = 4,
     .trace = {{R(0x300, 0x8D), R(0x301, 0x10), R(0x302, 0x00), W(0x0010, 0x77)}}},
    {.name = "SAX $FF,Y writes RAM directly",
     .program = {0x97, 0xFF},
     .before = {.a = 0xF0, .x = 0x3C, .y = 2},
     .cycles = 4,
     .trace = {{R(0x300, 0x97), R(0x301, 0xFF)}},
     .memory_after = {{0x01, 0x30}}},
    {.name = "ROL A reads nothing but its opcode",
     .program = {0x2A},
     .before = {.a = 0x80, .p = C_FLAG},
     .cycles = 2,
     .trace = {{R(0x300, 0x2A)}},
     .after = {.a = 0x01, .p = C_FLAG}},
    // Jumps and branches.
    {.name = "JMP ($12FF) takes the high byte from $1200",
     .program = {0x6C, 0xFF, 0x12},
     .memory = {{0x12FF, 0x34}, {0x1200, 0x56}, {0x1300, 0x99}},
     .cycles = 5,
     .trace = {{R(0x300, 0x6C), R(0x301, 0xFF), R(0x302, 0x12), R(0x12FF, 0x34), R(0x1200, 0x56)}},
     .after = {.pc = 0x5634}},
    {.name = "a branch taken into the next page",
     .pc = 0x10FD,
     .program = {0xD0, 0x02},
     .before = {.p = 0},
     .cycles = 4,
     .trace = {{R(0x10FD, 0xD0), R(0x10FE, 0x02)}},
     .after = {.pc = 0x1101}},
    {.name = "a branch taken within its page",
     .program = {0xD0, 0x02},
     .before = {.p = 0},
     .cycles = 3,
     .after = {.pc = 0x0304}},
    {.name = "a branch taken backwards into the previous page",
     .program = {0xD0, 0xFC},
     .before = {.p = 0},
     .cycles = 4,
     .after = {.pc = 0x02FE}},
    {.name = "a branch not taken does not read its offset",
     .program = {0xF0, 0x02},
     .before = {.p = 0},
     .cycles = 2,
     .trace = {{R(0x300, 0xF0)}},
     .after = {.pc = 0x0302}},
    // Undocumented NOPs: the immediate and zero-page ones skip their operand unread.
    {.name = "NOP #imm",
     .program = {0x80, 0x55},
     .cycles = 2,
     .trace = {{R(0x300, 0x80)}},
     .after = {.pc = 0x0302}},
    {.name = "NOP #imm $E2 takes 3 cycles",
     .program = {0xE2, 0x55},
     .cycles = 3,
     .trace = {{R(0x300, 0xE2)}}},
    {.name = "NOP zp,X",
     .program = {0x14, 0x10},
     .before = {.x = 1},
     .cycles = 4,
     .trace = {{R(0x300, 0x14)}},
     .after = {.pc = 0x0302}},
    {.name = "NOP abs reads its address",
     .program = {0x0C, 0x34, 0x12},
     .cycles = 4,
     .trace = {{R(0x300, 0x0C), R(0x301, 0x34), R(0x302, 0x12), R(0x1234)}}},
    {.name = "NOP abs,X pays for a page crossing",
     .program = {0x1C, 0xFF, 0x12},
     .before = {.x = 1},
     .cycles = 5,
     .trace = {{R(0x300, 0x1C), R(0x301, 0xFF), R(0x302, 0x12), R(0x1200), R(0x1300)}}},
    // The unstable stores and LAS.
    {.name = "LAS $12FF,Y writes its operand back twice, without a penalty",
     .program = {0xBB, 0xFF, 0x12},
     .before = {.y = 1, .s = 0x3C},
     .memory = {{0x1300, 0xF0}},
     .cycles = 4,
     .trace = {{R(0x300, 0xBB), R(0x301, 0xFF), R(0x302, 0x12), R(0x1200), R(0x1300, 0xF0),
                W(0x1300, 0xF0), W(0x1300, 0xF0)}},
     .after = {.a = 0x30, .x = 0x30, .s = 0x30}},
    {.name = "SHA ($10),Y ands with the base's high byte plus one",
     .program = {0x93, 0x10},
     .before = {.a = 0xFF, .x = 0xFF, .y = 0x20},
     .memory = {{0x10, 0xF0}, {0x11, 0x12}},
     .cycles = 6,
     .trace = {{R(0x300, 0x93), R(0x301, 0x10), R(0x10, 0xF0), R(0x11, 0x12), R(0x1210),
                W(0x1310, 0x13)}}},
    {.name = "SHX $FFF0,Y wrapping past $FFFF stores 0",
     .program = {0x9E, 0xF0, 0xFF},
     .before = {.x = 0xFF, .y = 0x20},
     .cycles = 5,
     .trace = {{R(0x300, 0x9E), R(0x301, 0xF0), R(0x302, 0xFF), R(0xFF10), W(0x0010, 0x00)}}},
    {.name = "SHY $1234,X",
     .program = {0x9C, 0x34, 0x12},
     .before = {.x = 1, .y = 0xFF},
     .cycles = 5,
     .trace = {{R(0x300, 0x9C), R(0x301, 0x34), R(0x302, 0x12), R(0x1235), W(0x1235, 0x13)}}},
    {.name = "TAS $1234,Y sets S to A and X",
     .program = {0x9B, 0x34, 0x12},
     .before = {.a = 0xF0, .x = 0x3F, .y = 1},
     .cycles = 5,
     .trace = {{R(0x300, 0x9B), R(0x301, 0x34), R(0x302, 0x12), R(0x1235), W(0x1235, 0x10)}},
     .after = {.s = 0x30}},
    // The stack: pushes go straight into RAM, pulls through the read table.
    {.name = "JSR pushes the address of its operand's high byte",
     .program = {0x20, 0x34, 0x12},
     .before = {.s = 0xFD},
     .cycles = 6,
     .trace = {{R(0x300, 0x20), R(0x301, 0x34), R(0x302, 0x12)}},
     .after = {.s = 0xFB, .pc = 0x1234},
     .memory_after = {{0x1FD, 0x03}, {0x1FC, 0x02}}},
    {.name = "RTS returns past the pulled address",
     .program = {0x60},
     .before = {.s = 0xFB},
     .memory = {{0x1FC, 0x02}, {0x1FD, 0x03}},
     .cycles = 6,
     .trace = {{R(0x300, 0x60), R(0x1FC, 0x02), R(0x1FD, 0x03)}},
     .after = {.s = 0xFD, .pc = 0x0303}},
    {.name = "BRK skips a byte and pushes P with B set",
     .program = {0x00, 0xFF},
     .before = {.s = 0xFD, .p = C_FLAG},
     .cycles = 7,
     .trace = {{R(0x300, 0x00), R(0xFFFE, 0x00), R(0xFFFF, 0xB0)}},
     .after = {.s = 0xFA, .p = C_FLAG | I_FLAG, .pc = kIrqHandler},
     .memory_after = {{0x1FD, 0x03}, {0x1FC, 0x02}, {0x1FB, 0x31}}},
    {.name = "RTI pulls P as it is, then PC",
     .program = {0x40},
     .before = {.s = 0xFA},
     .memory = {{0x1FB, 0xCF}, {0x1FC, 0x34}, {0x1FD, 0x12}},
     .cycles = 6,
     .trace = {{R(0x300, 0x40), R(0x1FB, 0xCF), R(0x1FC, 0x34), R(0x1FD, 0x12)}},
     .after = {.s = 0xFD, .p = 0xCF, .pc = 0x1234}},
    {.name = "PHP pushes B and bit 5",
     .program = {0x08},
     .before = {.s = 0xFD, .p = C_FLAG},
     .cycles = 3,
     .trace = {{R(0x300, 0x08)}},
     .after = {.s = 0xFC, .p = C_FLAG},
     .memory_after = {{0x1FD, 0x31}}},
    {.name = "PLP loads P as pulled, bits 4 and 5 too",
     .program = {0x28},
     .before = {.s = 0xFD, .p = 0x34},
     .memory = {{0x1FE, 0x01}},
     .cycles = 4,
     .trace = {{R(0x300, 0x28), R(0x1FE, 0x01)}},
     .after = {.s = 0xFE, .p = C_FLAG}},
    {.name = "PLA sets N and Z",
     .program = {0x68},
     .before = {.s = 0xFD, .p = 0},
     .memory = {{0x1FE, 0x80}},
     .cycles = 4,
     .after = {.a = 0x80, .s = 0xFE, .p = N_FLAG}},
    {.name = "the stack wraps within page 1",
     .program = {0x48},
     .before = {.a = 0x42, .s = 0x00},
     .cycles = 3,
     .after = {.s = 0xFF},
     .memory_after = {{0x100, 0x42}}},
    // Registers and flags.
    {.name = "TSX sets N and Z",
     .program = {0xBA},
     .before = {.s = 0x80, .p = 0},
     .cycles = 2,
     .after = {.x = 0x80, .p = N_FLAG}},
    {.name = "TXS sets no flag",
     .program = {0x9A},
     .before = {.x = 0x00, .p = 0},
     .cycles = 2,
     .after = {.s = 0x00, .p = 0}},
    {.name = "INX wraps to zero",
     .program = {0xE8},
     .before = {.x = 0xFF, .p = 0},
     .cycles = 2,
     .after = {.x = 0, .p = Z_FLAG}},
    {.name = "DEY wraps to $FF",
     .program = {0x88},
     .before = {.y = 0, .p = 0},
     .cycles = 2,
     .after = {.y = 0xFF, .p = N_FLAG}},
    {.name = "TYA",
     .program = {0x98},
     .before = {.a = 1, .y = 0, .p = 0},
     .cycles = 2,
     .after = {.a = 0, .p = Z_FLAG}},
    {.name = "SED changes only D",
     .program = {0xF8},
     .before = {.p = C_FLAG},
     .cycles = 2,
     .after = {.p = 0x09}},
    {.name = "CLV", .program = {0xB8}, .before = {.p = 0xFF}, .cycles = 2, .after = {.p = 0xBF}},
    {.name = "LDX $10,Y",
     .program = {0xB6, 0x10},
     .before = {.y = 1, .p = 0},
     .memory = {{0x11, 0}},
     .cycles = 4,
     .after = {.x = 0, .p = 2}},
};

void PrintTo(const InstructionCase& c, std::ostream* os) { *os << c.name; }

class CpuInstruction : public testing::TestWithParam<InstructionCase> {};

TEST_P(CpuInstruction, RunsWithItsBusAccessesAndCycles) {
  const InstructionCase& c = GetParam();
  Machine m;
  for (const auto& [address, value] : c.memory) m.memory[address] = value;
  // The program is laid down after the case's memory, so it wins where the two overlap.
  for (std::size_t i = 0; i < c.program.size(); ++i) m.memory[c.pc + i] = c.program[i];
  // Start must come before the registers: power-on clears A, X, Y and P and sets S to $FD, the
  // values a case gets for what it leaves out.
  m.Start(c.pc);
  const Registers& b = c.before;
  if (b.a >= 0) X.A = b.a;
  if (b.x >= 0) X.X = b.x;
  if (b.y >= 0) X.Y = b.y;
  if (b.s >= 0) X.S = b.s;
  if (b.p >= 0) X.P = b.p;

  // Step grants one dot, less than one cycle, so the first instruction uses up the budget and no
  // second one starts.
  EXPECT_EQ(m.Step(), c.cycles);
  if (c.trace) {
    EXPECT_EQ(m.trace, *c.trace);
  }
  const Registers& e = c.after;
  if (e.a >= 0) {
    EXPECT_EQ(X.A, e.a);
  }
  if (e.x >= 0) {
    EXPECT_EQ(X.X, e.x);
  }
  if (e.y >= 0) {
    EXPECT_EQ(X.Y, e.y);
  }
  if (e.s >= 0) {
    EXPECT_EQ(X.S, e.s);
  }
  if (e.p >= 0) {
    EXPECT_EQ(X.P, e.p);
  }
  if (e.pc >= 0) {
    EXPECT_EQ(X.PC, e.pc);
  }
  for (const auto& [address, value] : c.memory_after) {
    EXPECT_EQ(m.memory[address], value) << "at " << address;
  }
}

// Test names may hold letters, digits and underscores only, so "LDA $FF,X" becomes "LDA__FF_X".
// Two cases whose names differ just in punctuation would collide, and GoogleTest refuses duplicate
// names.
std::string CaseName(const testing::TestParamInfo<InstructionCase>& info) {
  std::string name;
  for (const char* p = info.param.name; *p; ++p) {
    name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, CpuInstruction, testing::ValuesIn(kInstructionCases), CaseName);

// ---- Interrupts ------------------------------------------------------------------------------

struct Pass {
  uint32 raise = 0;    // request bits raised before the pass
  // Happens after raise, so a case can show what the reset drops.
  bool reset = false;  // X6502_Reset before the pass
  // An interrupt entry ends a pass at the handler's address; one more means that the handler's
  // first NOP has run.
  uint16 pc;           // PC after the pass
};

struct InterruptCase {
  const char* name;
  std::vector<uint8> program;  // at kProgram
  uint8 p;                     // P, and the P before the last instruction, at the start
  std::vector<std::pair<uint16, uint8>> memory = {};
  // The hook runs after the pass's interrupt check, so this request can first be taken in the next
  // pass.
  uint32 raise_in_first_hook = 0;  // raised by the sound hook during the first opcode fetch
  std::vector<Pass> passes;
  std::vector<std::pair<uint16, uint8>> memory_after = {};
  // Compared with the pending mask when not negative. The 64-bit type leaves room for -1 beside
  // every 32-bit mask, and 0, nothing pending, is a value to test for.
  int64_t pending_after = -1;
};

const InterruptCase kInterruptCases[] = {
    {.name = "CLI lets a pending IRQ in one instruction late",
     .program = {0x58, 0xEA, 0xEA},
     .p = I_FLAG,
     .passes = {{.raise = IRQ_CART, .pc = 0x301}, {.pc = 0x302}, {.pc = kIrqHandler}}},
    {.name = "PLP lets a pending IRQ in one instruction late",
     .program = {0x28, 0xEA, 0xEA},
     .p = I_FLAG,
     .memory = {{0x1FE, 0x00}},
     .passes = {{.raise = IRQ_CART, .pc = 0x301}, {.pc = 0x302}, {.pc = kIrqHandler}}},
    {.name = "SEI lets in an IRQ raised during its fetch, and P is pushed with I set",
     .program = {0x78, 0xEA},
     .p = 0,
     .raise_in_first_hook = IRQ_CART,
     .passes = {{.pc = 0x301}, {.pc = kIrqHandler}},
     .memory_after = {{0x1FD, 0x03}, {0x1FC, 0x01}, {0x1FB, U_FLAG | I_FLAG}}},
    {.name = "RTI unmasks at once",
     .program = {0x40},
     .p = I_FLAG,
     .memory = {{0x1FE, U_FLAG}, {0x1FF, 0x00}, {0x100, 0x04}, {0x400, 0xEA}},
     .passes = {{.raise = IRQ_CART, .pc = 0x400}, {.pc = kIrqHandler}}},
    {.name = "BRK masks at once",
     .program = {0x00, 0x00},
     .p = 0,
     .raise_in_first_hook = IRQ_CART,
     .passes = {{.pc = kIrqHandler}, {.pc = kIrqHandler + 1}}},
    {.name = "an IRQ waits while I is set",
     .program = {0xEA, 0xEA},
     .p = I_FLAG,
     .passes = {{.raise = IRQ_FRAME, .pc = 0x301}, {.pc = 0x302}},
     .pending_after = IRQ_FRAME},
    {.name = "an IRQ stays requested after it is taken",
     .program = {0xEA},
     .p = 0,
     .passes = {{.raise = IRQ_DMC, .pc = kIrqHandler}},
     .memory_after = {{0x1FB, U_FLAG}},
     .pending_after = IRQ_DMC},
    {.name = "an NMI is taken at the next check",
     .program = {0xEA},
     .p = I_FLAG,
     .passes = {{.raise = IRQ_NMI, .pc = kNmiHandler}, {.pc = kNmiHandler + 1}},
     .pending_after = 0},
    {.name = "NMI2 only promotes, and the NMI follows one instruction later",
     .program = {0xEA, 0xEA},
     .p = 0,
     .passes = {{.raise = IRQ_NMI2 | IRQ_NMI, .pc = 0x301}, {.pc = kNmiHandler}},
     .pending_after = 0},
    {.name = "an NMI goes before an IRQ, which then waits for the handler's I flag",
     .program = {0xEA},
     .p = 0,
     .passes = {{.raise = IRQ_NMI | IRQ_CART, .pc = kNmiHandler}, {.pc = kNmiHandler + 1}},
     .pending_after = IRQ_CART},
    {.name = "a jammed CPU takes no NMI and no IRQ until a reset drops them",
     .program = {0x02},
     .p = 0,
     .passes = {{.pc = 0x300},
                {.raise = IRQ_NMI | IRQ_CART, .pc = 0x300},
                {.pc = 0x300},
                {.reset = true, .pc = kResetHandler + 1},
                {.pc = kResetHandler + 2}},
     .pending_after = 0},
    {.name = "a reset drops a pending frame IRQ",
     .program = {0xEA},
     .p = 0,
     .passes = {{.raise = IRQ_FRAME, .reset = true, .pc = kResetHandler + 1}},
     .pending_after = 0},
    {.name = "a one-shot IRQ is dropped after one check",
     .program = {0x58, 0xEA, 0xEA},
     .p = I_FLAG,
     .passes = {{.raise = IRQ_ONESHOT, .pc = 0x301}, {.pc = 0x302}, {.pc = 0x303}},
     .pending_after = 0},
    {.name = "a one-shot IRQ is taken once when unmasked",
     .program = {0xEA},
     .p = 0,
     .passes = {{.raise = IRQ_ONESHOT, .pc = kIrqHandler}, {.pc = kIrqHandler + 1}},
     .pending_after = 0},
};

void PrintTo(const InterruptCase& c, std::ostream* os) { *os << c.name; }

class CpuInterrupt : public testing::TestWithParam<InterruptCase> {};

TEST_P(CpuInterrupt, IsTakenAtItsCheck) {
  const InterruptCase& c = GetParam();
  Machine m;
  for (const auto& [address, value] : c.memory) m.memory[address] = value;
  for (std::size_t i = 0; i < c.program.size(); ++i) m.memory[kProgram + i] = c.program[i];
  m.Start();
  // prevP is what the first check uses. Power-on leaves it 0, so with P alone set a masked IRQ
  // would be taken on the first pass.
  X.P = X.prevP = c.p;
  m.in_sound_hook = [&c](int call) {
    // Later calls are ignored, so the request is raised once and cannot come back after being
    // dropped.
    if (call == 1) X6502_IRQBegin(c.raise_in_first_hook);
  };
  for (std::size_t i = 0; i < c.passes.size(); ++i) {
    const Pass& pass = c.passes[i];
    X6502_IRQBegin(pass.raise);
    if (pass.reset) X6502_Reset();
    m.Step();
    EXPECT_EQ(X.PC, pass.pc) << "after pass " << i + 1;
  }
  for (const auto& [address, value] : c.memory_after) {
    EXPECT_EQ(m.memory[address], value) << "at " << address;
  }
  if (c.pending_after >= 0) {
    EXPECT_EQ(X.pendingIrq, c.pending_after);
  }
}

// Does for interrupt cases what CaseName does, since the generator's argument type is tied to the
// parameter type.
std::string InterruptCaseName(const testing::TestParamInfo<InterruptCase>& info) {
  std::string name;
  for (const char* p = info.param.name; *p; ++p) {
    name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, CpuInterrupt, testing::ValuesIn(kInterruptCases),
                         InterruptCaseName);

// The entry's 7 cycles reach timestamp at once but stay in extraCycles until the next instruction
// reports. The NOP then hands both hooks 2 + 7 = 9.
TEST(CpuInterrupts, EntryCostsSevenCyclesThatTheHooksHearOfNext) {
  Machine m;
  m.InstallMapHook();
  m.Start();
  // B is set beforehand to show that the pushed copy loses it while the register keeps it.
  X.P = C_FLAG | B_FLAG;
  TriggerNMI();
  EXPECT_EQ(m.Step(), 7);
  EXPECT_TRUE(m.sound_hook.empty());
  // From S $FD the entry pushes PC high to $1FD, PC low to $1FC and P to $1FB.
  EXPECT_EQ(m.memory[0x1FB], C_FLAG | U_FLAG);  // B clear, bit 5 set
  EXPECT_EQ(X.P, C_FLAG | B_FLAG | I_FLAG);
  EXPECT_EQ(m.Step(), 2);
  EXPECT_EQ(m.sound_hook, std::vector<int>{9});
  EXPECT_EQ(m.map_hook, std::vector<int>{9});
}

TEST(CpuInterrupts, PowerAndResetStartAtTheResetVector) {
  Machine m;
  m.Start();
  // Values that power-on must replace are put in first; otherwise zeros left from Start would pass
  // the checks.
  X.A = X.X = X.Y = X.P = 0x55;
  X.S = 0x42;
  X.jammed = 1;
  X.extraCycles = 3;
  X.cycleBudget = -100;
  timestamp = 1000;
  X.dataBus = 0x99;
  X6502_Power();
  EXPECT_EQ(X.A | X.X | X.Y | X.P | X.jammed | X.prevP | X.dataBus, 0);
  EXPECT_EQ(X.S, 0xFD);
  EXPECT_EQ(X.extraCycles, 0);
  EXPECT_EQ(X.cycleBudget, 0);
  EXPECT_EQ(timestamp, 0);
  // Power-on only requests the reset; the next pass carries it out. Start clears this request,
  // which is how it skips the reset.
  EXPECT_EQ(X.pendingIrq, IRQ_RESET);

  // The reset itself costs nothing; the NOP at the vector runs in the same pass.
  X.S = 0x42;
  X.P = 0xFF;
  X6502_Reset();
  m.trace.clear();
  EXPECT_EQ(m.Step(), 2);
  EXPECT_EQ(X.PC, kResetHandler + 1);
  EXPECT_EQ(X.P, I_FLAG);
  EXPECT_EQ(X.S, 0x42);
  EXPECT_EQ(m.trace, (std::vector<BusAccess>{R(0xFFFC, 0x00), R(0xFFFD, 0xC0), R(0xC000, 0xEA)}));
}

TEST(CpuInterrupts, JamRunsAgainAt257CyclesEachTime) {
  Machine m;
  m.InstallMapHook();
  m.Load(kProgram, {0x02});
  m.Start();
  for (int pass = 0; pass < 3; ++pass) EXPECT_EQ(m.Step(), 257);
  // The hook is told the table's 2 cycles before the jam adds its 255, so these arrive with the
  // next run: 2, then 255 + 2 twice. The last 255 are still unreported.
  EXPECT_EQ(m.map_hook, (std::vector<int>{2, 257, 257}));
  EXPECT_EQ(X.PC, kProgram);
}

// ---- Hooks, slices and DMA ----------------------------------------------------------------

// The hooks hear of every cycle once: an instruction's table cycles, plus whatever the previous
// instruction, an interrupt entry or DMA added since the last report.
TEST(CpuHooks, ReportEveryCycleOnce) {
  Machine m;
  m.InstallMapHook();
  m.Load(kProgram, {
                       0xBD, 0xFF, 0x12,  // LDA $12FF,X  crosses a page when X is 1
                       0xE8,              // INX
                       0xD0, 0xFA,        // BNE $0300
                       0x4C, 0x00, 0x03,  // JMP $0300
                   });
  m.Start();
  X.X = 1;
  // The sound unit fetches a sample byte while it hears of the second instruction.
  m.in_sound_hook = [](int call) {
    if (call == 2) X6502_DMR(0x8000);
  };
  for (int i = 0; i < 3; ++i) m.Step();
  // LDA 4; INX 2 + LDA's crossing; BNE 2 + the fetch.
  EXPECT_EQ(m.sound_hook, (std::vector<int>{4, 3, 3}));
  EXPECT_EQ(m.map_hook, m.sound_hook);

  // Over a long run with interrupts and fetches the reports add up to timestamp.
  m.in_sound_hook = [](int call) {
    if (call % 7 == 0) X6502_DMR(0x8000);
    if (call % 50 == 0) TriggerNMI();
  };
  // The handler must return: its 16 NOPs would otherwise run out into memory that holds zeros,
  // which is BRK.
  m.Load(kNmiHandler, {0x40});  // RTI
  for (int slice = 0; slice < 300; ++slice) X6502_RunDebug(113);
  const int64_t reported = std::accumulate(m.sound_hook.begin(), m.sound_hook.end(), int64_t{0});
  // extraCycles holds cycles already in timestamp whose report waits for the next instruction;
  // left out, the sum would fall short when the last instruction paid a penalty.
  EXPECT_EQ(reported + X.extraCycles, timestamp);
  EXPECT_EQ(m.map_hook, m.sound_hook);
}

struct SliceCase {
  const char* name;
  int pal;
  int dots;
  int slices;
  int cycles;  // timestamp after the slices, running NOPs
};

// A dot is worth 16 units on NTSC and 15 on PAL, and a cycle costs 48. 333.3 cycles of budget
// start 167 NOPs, which take 334. In the last case 3 dots pay for 1 cycle, the NOP takes 2 and
// leaves -48, and the second slice brings the budget back to 0, so nothing more runs and the total
// stays 2.
const SliceCase kSliceCases[] = {
    // A NOP starts while any budget is left, so each total rounds up to whole NOPs.
    {"NTSC, one dot at a time", 0, 1, 1000, 334},  // 16000 units = 333.3 cycles
    {"PAL, one dot at a time", 1, 1, 1000, 314},   // 15000 units = 312.5 cycles
    {"NTSC, a scanline", 0, 341, 1, 114},          // 5456 units = 113.7 cycles
    {"PAL, a scanline", 1, 341, 1, 108},           // 5115 units = 106.6 cycles
    {"NTSC, an overrun is paid from the next slice", 0, 3, 2, 2},
};

void PrintTo(const SliceCase& c, std::ostream* os) { *os << c.name; }

class CpuSlices : public testing::TestWithParam<SliceCase> {};

TEST_P(CpuSlices, RunForTheirDots) {
  const SliceCase& c = GetParam();
  Machine m;
  // Enough NOPs for the longest case, which runs 167 of them, so PC stays inside the run.
  for (int i = 0; i < 0x2000; ++i) m.memory[kProgram + i] = 0xEA;
  m.Start();
  // The Machine constructor sets PAL to 0, so the case's setting has to come after it.
  PAL = c.pal;
  // What one call overspends is taken from the next, so single dots do not round up a thousand
  // times.
  for (int i = 0; i < c.slices; ++i) X6502_RunDebug(c.dots);
  EXPECT_EQ(timestamp, c.cycles);
  EXPECT_LE(X.cycleBudget, 0);
  // A NOP starts with at least one unit left, so the debt stays below its 2 cycles, 96 units.
  EXPECT_GT(X.cycleBudget, -2 * kCpuCycleUnits);
}

INSTANTIATE_TEST_SUITE_P(Cases, CpuSlices, testing::ValuesIn(kSliceCases));

TEST(CpuHooks, DmaCyclesCountAndOnlyReadsLatchTheBus) {
  Machine m;
  m.Start();
  m.memory[0x4000] = 0x3C;
  X.dataBus = 0x11;
  X6502_DMW(0x2004, 0x77);
  // The write carried $77, but the latch that open-bus reads return holds only what was read.
  EXPECT_EQ(X.dataBus, 0x11);
  EXPECT_EQ(X6502_DMR(0x4000), 0x3C);
  EXPECT_EQ(X.dataBus, 0x3C);
  EXPECT_EQ(m.trace, (std::vector<BusAccess>{W(0x2004, 0x77), R(0x4000, 0x3C)}));
  // One cycle for the write and one for the read; they count in timestamp, wait in extraCycles for
  // the next report and are charged to the budget at 48 units each.
  EXPECT_EQ(timestamp, 2);
  EXPECT_EQ(X.extraCycles, 2);
  EXPECT_EQ(X.cycleBudget, -2 * kCpuCycleUnits);
}

// A restored state may hold any numbers; the CPU neither overflows nor runs away with them.
TEST(CpuState, RestoredCountsOutOfRangeStayBounded) {
  Machine m;
  for (int i = 0; i < 0x2000; ++i) m.memory[kProgram + i] = 0xEA;
  // The jump closes the run of NOPs into a loop, so however many cycles the budget allows, the CPU
  // stays in known code.
  m.Load(kProgram + 0x2000, {0x4C, 0x00, 0x03});  // JMP $0300
  m.Start();
  m.tracing = false;
  // Adding a slice's units to this value would overflow an int32, and taken at face value it would
  // pay for about 44.7 million cycles. The limits below demand a bound without fixing its exact
  // size.
  X.cycleBudget = INT32_MAX;
  X.extraCycles = INT32_MAX;
  X6502_RunDebug(341);
  EXPECT_LT(timestamp, 1 << 20);
  ASSERT_FALSE(m.sound_hook.empty());
  // The first report carries extraCycles, so a bound on it shows that the restored count was cut
  // down.
  EXPECT_LT(m.sound_hook.front(), 1 << 21);

  m.sound_hook.clear();
  X.cycleBudget = 0;
  X.extraCycles = -1000;
  X6502_RunDebug(341);
  ASSERT_FALSE(m.sound_hook.empty());
  // A negative count is taken as 0: the NOP reports its own 2 cycles, not -998.
  EXPECT_EQ(m.sound_hook.front(), 2);
}

TEST(CpuVectors, AreReadWithSideEffectsSuppressed) {
  Machine m;
  m.Start();
  // The handler is installed as a plain function pointer, so the lambda cannot capture; a static
  // can be used without that, and is cleared in case the test is repeated in the same process.
  static std::vector<int> seen;
  seen.clear();
  // Each address answers with its own low byte, so a vector shows which two addresses it came from
  // and in which order: $FC from $FFFC below $FD from $FFFD makes $FDFC.
  SetReadHandler(0xFFFA, 0xFFFF, [](uint32 a) -> uint8 {
    seen.push_back(vekuindbg);
    return static_cast<uint8>(a);
  });
  uint16 reset = 0, irq = 0, nmi = 0;
  VEKUI_GetIVectors(&reset, &irq, &nmi);
  EXPECT_EQ(reset, 0xFDFC);
  EXPECT_EQ(nmi, 0xFBFA);
  EXPECT_EQ(irq, 0xFFFE);
  EXPECT_EQ(seen, std::vector<int>(6, 1));
  EXPECT_EQ(vekuindbg, 0);
  // The latch follows these reads too; $FF can only have come from $FFFF, the last of them.
  EXPECT_EQ(X.dataBus, 0xFF);
}

}  // namespace
}  // namespace cpu_test
