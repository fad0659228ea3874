// The arithmetic, logic and shift instructions over every pair of operands, against the plain
// arithmetic they stand for.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <string>
#include <vector>

#include "veku/cpu/machine.h"
#include "veku/cpu/x6502.h"

namespace cpu_test {
namespace {

struct Alu {
  uint8 a, x, y, p, m;  // m: the operand, and afterwards the byte in memory
  bool operator==(const Alu&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Alu& r) {
  return os << "A=" << int{r.a} << " X=" << int{r.x} << " Y=" << int{r.y} << " P=" << int{r.p}
            << " M=" << int{r.m};
}

// Replaces one flag and keeps the other bits of p. A model therefore names just the flags its
// instruction changes, and the comparison shows if the CPU touched another.
uint8 With(uint8 p, uint8 flag, bool on) { return on ? p | flag : p & ~flag; }
// Looks at the low byte alone, so a negative difference may be passed: 0x10 - 0x20 is -16, its low
// byte is 0xF0, so N is set and Z clear.
uint8 WithNZ(uint8 p, int result) {
  return With(With(p, Z_FLAG, (result & 0xFF) == 0), N_FLAG, (result & 0xFF) >= 0x80);
}
int CarryIn(const Alu& r) { return r.p & C_FLAG; }
int Signed(uint8 v) { return v < 0x80 ? v : v - 0x100; }

// C comes from the unsigned sum and V from the signed one. 0x50 + 0x50 without carry gives 160: C
// stays clear, but 160 exceeds 127, so V is set, and the result 0xA0 sets N. D is not consulted.
Alu Add(Alu r, uint8 m) {
  const int sum = r.a + m + CarryIn(r);
  const int signed_sum = Signed(r.a) + Signed(m) + CarryIn(r);
  r.a = sum % 256;
  r.p = WithNZ(With(With(r.p, C_FLAG, sum > 255), V_FLAG, signed_sum < -128 || signed_sum > 127),
               r.a);
  return r;
}

// The borrow is the inverse of C. With C set, 0x10 - 0x20 is -16, which wraps to 0xF0 with C
// clear. The lowest difference, 0 - 255 - 1 = -256, shows that adding 256 once is enough to keep
// the remainder from going negative.
Alu Subtract(Alu r, uint8 m) {
  const int borrow = 1 - CarryIn(r);
  const int difference = r.a - m - borrow;
  const int signed_difference = Signed(r.a) - Signed(m) - borrow;
  r.a = (difference + 256) % 256;
  r.p = WithNZ(With(With(r.p, C_FLAG, difference >= 0), V_FLAG,
                    signed_difference < -128 || signed_difference > 127),
               r.a);
  return r;
}

// Takes no borrow from C and leaves V alone, unlike Subtract; the register itself is not changed.
uint8 Compared(uint8 p, int reg, int m) { return WithNZ(With(p, C_FLAG, reg >= m), reg - m); }

// Shifts of a value v that also set C; they leave N and Z to the caller.
struct Shifted {
  int value;
  bool carry;
};
// in is the bit that enters, 0 or 1. 0x81 with 1 gives 259, which leaves 0x03 and sets the carry.
Shifted ShiftLeft(int v, int in) { return {(v * 2 + in) % 256, v >= 128}; }
Shifted ShiftRight(int v, int in) { return {v / 2 + 128 * in, v % 2 == 1}; }

Alu WithShift(Alu r, Shifted s) {
  r.p = WithNZ(With(r.p, C_FLAG, s.carry), s.value);
  return r;
}

// The plain meaning of each instruction: registers and operand in, registers and memory out.
Alu Adc(Alu r) { return Add(r, r.m); }
Alu Sbc(Alu r) { return Subtract(r, r.m); }
Alu Cmp(Alu r) {
  r.p = Compared(r.p, r.a, r.m);
  return r;
}
Alu Cpx(Alu r) {
  r.p = Compared(r.p, r.x, r.m);
  return r;
}
Alu Cpy(Alu r) {
  r.p = Compared(r.p, r.y, r.m);
  return r;
}
Alu And(Alu r) {
  r.a &= r.m;
  r.p = WithNZ(r.p, r.a);
  return r;
}
Alu Ora(Alu r) {
  r.a |= r.m;
  r.p = WithNZ(r.p, r.a);
  return r;
}
Alu Eor(Alu r) {
  r.a ^= r.m;
  r.p = WithNZ(r.p, r.a);
  return r;
}
// Z alone depends on A; N and V copy bits 7 and 6 of the operand. With A 0x3F and m 0xC0 the AND
// is 0, yet Z, N and V are all set.
Alu Bit(Alu r) {
  r.p = With(With(With(r.p, Z_FLAG, (r.a & r.m) == 0), N_FLAG, r.m >= 0x80), V_FLAG,
             (r.m / 64) % 2 == 1);
  return r;
}
Alu AslA(Alu r) {
  const Shifted s = ShiftLeft(r.a, 0);
  r.a = s.value;
  return WithShift(r, s);
}
Alu LsrA(Alu r) {
  const Shifted s = ShiftRight(r.a, 0);
  r.a = s.value;
  return WithShift(r, s);
}
Alu RolA(Alu r) {
  // The old C must be shifted in before WithShift overwrites it.
  const Shifted s = ShiftLeft(r.a, CarryIn(r));
  r.a = s.value;
  return WithShift(r, s);
}
Alu RorA(Alu r) {
  const Shifted s = ShiftRight(r.a, CarryIn(r));
  r.a = s.value;
  return WithShift(r, s);
}
Alu Inc(Alu r) {
  r.m = (r.m + 1) % 256;
  r.p = WithNZ(r.p, r.m);
  return r;
}
Alu Dec(Alu r) {
  r.m = (r.m + 255) % 256;
  r.p = WithNZ(r.p, r.m);
  return r;
}

// Undocumented: a shift or a step of memory, then an operation on A with the new value.
Alu Slo(Alu r) {
  const Shifted s = ShiftLeft(r.m, 0);
  r.m = s.value;
  // C is stored before Ora, which sets N and Z from A and leaves C as it is.
  r.p = With(r.p, C_FLAG, s.carry);
  return Ora(r);
}
Alu Rla(Alu r) {
  const Shifted s = ShiftLeft(r.m, CarryIn(r));
  r.m = s.value;
  r.p = With(r.p, C_FLAG, s.carry);
  return And(r);
}
Alu Sre(Alu r) {
  const Shifted s = ShiftRight(r.m, 0);
  r.m = s.value;
  r.p = With(r.p, C_FLAG, s.carry);
  return Eor(r);
}
Alu Rra(Alu r) {
  const Shifted s = ShiftRight(r.m, CarryIn(r));
  r.m = s.value;
  // The bit shifted out is Adc's carry in. With A 0x10, m 0x03 and C clear, m becomes 1 and A 0x10
  // + 1 + 1 = 0x12; the addition then decides the final C.
  r.p = With(r.p, C_FLAG, s.carry);
  return Adc(r);
}
Alu Dcp(Alu r) {
  r.m = (r.m + 255) % 256;
  return Cmp(r);
}
Alu Isb(Alu r) {
  r.m = (r.m + 1) % 256;
  return Sbc(r);
}
Alu Anc(Alu r) {
  r = And(r);
  r.p = With(r.p, C_FLAG, r.a >= 0x80);
  return r;
}
Alu Alr(Alu r) {
  r.a &= r.m;
  return LsrA(r);
}
// A rotate right of A AND the operand; C from bit 6 of the result, V from bits 6 and 5.
Alu Arr(Alu r) {
  // With A AND m at 0xC0 and C set the result is 96 + 128 = 0xE0: bits 6 and 5 are both 1, so C is
  // set and V clear.
  const int result = (r.a & r.m) / 2 + 128 * CarryIn(r);
  const int bit6 = (result / 64) % 2;
  const int bit5 = (result / 32) % 2;
  r.a = result;
  r.p = WithNZ(With(With(r.p, C_FLAG, bit6 == 1), V_FLAG, bit6 != bit5), result);
  return r;
}
Alu Xaa(Alu r) {
  // After the OR with 0xEE only bits 0 and 4 of A still matter: with X and m at 0xFF, A 0x00 gives
  // 0xEE and A 0xFF gives 0xFF.
  r.a = (r.a | 0xEE) & r.x & r.m;
  r.p = WithNZ(r.p, r.a);
  return r;
}
Alu Lxa(Alu r) {
  r.a = r.x = r.m;
  r.p = WithNZ(r.p, r.m);
  return r;
}
Alu Axs(Alu r) {
  const int difference = (r.a & r.x) - r.m;
  r.x = (difference + 256) % 256;
  r.p = WithNZ(With(r.p, C_FLAG, difference >= 0), r.x);
  return r;
}

// Tells the test where to put m, and whether the byte in memory counts as a result.
enum class Operand { kImmediate, kZeroPage, kAccumulator };
enum class Swept { kA, kX, kY };  // the register that runs through all 256 values with m

struct AluCase {
  const char* name;
  uint8 opcode;
  Operand operand;
  Swept swept;
  Alu (*reference)(Alu);
};

// swept names the register the instruction works on, so CPX runs through X and CPY through Y.
const AluCase kAluCases[] = {
    {"ADC", 0x69, Operand::kImmediate, Swept::kA, Adc},
    {"SBC", 0xE9, Operand::kImmediate, Swept::kA, Sbc},
    {"SBC_EB", 0xEB, Operand::kImmediate, Swept::kA, Sbc},
    {"CMP", 0xC9, Operand::kImmediate, Swept::kA, Cmp},
    {"CPX", 0xE0, Operand::kImmediate, Swept::kX, Cpx},
    {"CPY", 0xC0, Operand::kImmediate, Swept::kY, Cpy},
    {"AND", 0x29, Operand::kImmediate, Swept::kA, And},
    {"ORA", 0x09, Operand::kImmediate, Swept::kA, Ora},
    {"EOR", 0x49, Operand::kImmediate, Swept::kA, Eor},
    {"BIT", 0x24, Operand::kZeroPage, Swept::kA, Bit},
    {"ASL_A", 0x0A, Operand::kAccumulator, Swept::kA, AslA},
    {"LSR_A", 0x4A, Operand::kAccumulator, Swept::kA, LsrA},
    {"ROL_A", 0x2A, Operand::kAccumulator, Swept::kA, RolA},
    {"ROR_A", 0x6A, Operand::kAccumulator, Swept::kA, RorA},
    {"INC", 0xE6, Operand::kZeroPage, Swept::kA, Inc},
    {"DEC", 0xC6, Operand::kZeroPage, Swept::kA, Dec},
    {"SLO", 0x07, Operand::kZeroPage, Swept::kA, Slo},
    {"RLA", 0x27, Operand::kZeroPage, Swept::kA, Rla},
    {"SRE", 0x47, Operand::kZeroPage, Swept::kA, Sre},
    {"RRA", 0x67, Operand::kZeroPage, Swept::kA, Rra},
    {"DCP", 0xC7, Operand::kZeroPage, Swept::kA, Dcp},
    {"ISB", 0xE7, Operand::kZeroPage, Swept::kA, Isb},
    {"ANC", 0x0B, Operand::kImmediate, Swept::kA, Anc},
    {"ANC_2B", 0x2B, Operand::kImmediate, Swept::kA, Anc},
    {"ALR", 0x4B, Operand::kImmediate, Swept::kA, Alr},
    {"ARR", 0x6B, Operand::kImmediate, Swept::kA, Arr},
    {"XAA", 0x8B, Operand::kImmediate, Swept::kA, Xaa},
    {"LXA", 0xAB, Operand::kImmediate, Swept::kA, Lxa},
    {"AXS", 0xCB, Operand::kImmediate, Swept::kA, Axs},
};

// Carry in both ways, each with and without D (which must change nothing), and the other flags
// both clear and set.
constexpr std::array<uint8, 4> kFlagsIn = {0, C_FLAG | D_FLAG, D_FLAG,
                                           N_FLAG | V_FLAG | Z_FLAG | C_FLAG};
// The registers that are not swept take each of these.
constexpr std::array<uint8, 2> kOtherRegister = {0xFF, 0x5A};
constexpr uint16 kZeroPageOperand = 0x10;

void PrintTo(const AluCase& c, std::ostream* os) { *os << c.name; }

class CpuAlu : public testing::TestWithParam<AluCase> {};

TEST_P(CpuAlu, MatchesPlainArithmeticForEveryOperandPair) {
  const AluCase& c = GetParam();
  Machine m;
  // A case takes 4 flag sets x 2 values x 65536 pairs, or 524288 steps. Each would add at least
  // one entry to a record that nothing here reads.
  m.tracing = false;
  m.memory[kProgram] = c.opcode;
  if (c.operand == Operand::kZeroPage) m.memory[kProgram + 1] = kZeroPageOperand;
  m.Start();
  for (const uint8 p : kFlagsIn) {
    for (const uint8 other : kOtherRegister) {
      for (int r = 0; r < 256; ++r) {
        for (int operand = 0; operand < 256; ++operand) {
          Alu in{other, other, other, p, static_cast<uint8>(operand)};
          (c.swept == Swept::kA ? in.a : c.swept == Swept::kX ? in.x : in.y) = r;
          X.A = in.a;
          X.X = in.x;
          X.Y = in.y;
          X.P = in.p;
          // Each step moves PC past the instruction, so it has to be put back.
          X.PC = kProgram;
          if (c.operand == Operand::kImmediate) m.memory[kProgram + 1] = in.m;
          if (c.operand == Operand::kZeroPage) m.memory[kZeroPageOperand] = in.m;
          m.Step();

          Alu expected = c.reference(in);
          // Only a zero-page operand can come back changed from memory; the others are compared
          // with what went in.
          if (c.operand != Operand::kZeroPage) expected.m = in.m;
          const Alu got{X.A, X.X, X.Y, X.P,
                        c.operand == Operand::kZeroPage ? m.memory[kZeroPageOperand] : in.m};
          if (got != expected) {
            ADD_FAILURE() << "from " << in << "\n got " << got << "\n want " << expected;
            // One mismatch is enough; going on could report hundreds of thousands.
            return;
          }
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, CpuAlu, testing::ValuesIn(kAluCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cpu_test
