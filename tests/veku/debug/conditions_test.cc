/*
 * Checks the expression language of breakpoint conditions. generateCondition turns text into a
 * tree, or null if it does not parse; evaluate then works out the tree against the current CPU
 * registers and memory, which each test provides through a Machine.
 */
#include "veku/debug/conditions.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "veku/cpu/x6502.h"
#include "veku/debug/machine.h"

namespace {

struct Case {
  std::string text;
  std::optional<int32> value;  // none: does not parse
};

// Null becomes nullopt, which keeps a refused text apart from one whose value is 0. The value is
// taken before the tree is freed.
std::optional<int32> Evaluate(const std::string& text) {
  Condition* tree = generateCondition(text.c_str());
  if (tree == nullptr) return std::nullopt;
  const int32 v = evaluate(tree);
  freeTree(tree);
  return v;
}

TEST(ConditionTest, ParsesAndEvaluates) {
  debug_test::Machine m;
  // Numbers are hexadecimal: with X at 2, $[#10+X] reads $0012 and $[#11+X] reads $0013.
  m.Load(0x0012, {0x00});
  m.Load(0x0013, {0x55});
  m.Load(0x0300, {0x3F});
  m.Load(0x8000, {0xAA});
  X.A = 0x3F;
  X.X = 0x02;
  X.Y = 0x81;
  X.PC = 0xC050;
  // These bits make C, Z and U read as 1 and the other flags as 0. In a condition, P is the
  // program counter, not this register.
  X.P = C_FLAG | Z_FLAG | 0x20;
  const Case cases[] = {
      {"A == #3F", 1},
      {"A==#3F", 1},
      {"  A  ==  #3f  ", 1},
      {"A = = #3F", std::nullopt},
      {"A != #3F", 0},
      {"X >= #2", 1},
      {"X <= #1", 0},
      {"Y > #80", 1},
      {"Y < #80", 0},
      {"$[#10+X] == #0", 1},
      {"$[#11+X]", 0x55},
      {"$0300", 0x3F},
      {"$8000", 0xAA},
      {"$0300 == A", 1},
      {"P >= #C000 && P < #C100", 1},
      {"P", 0xC050},
      // || and && bind equally, from the left: (1 || 0) && 0.
      {"A==#3F || A==#2 && X==#0", 0},
      {"A==#3F || (A==#2 && X==#0)", 1},
      {"#2+#3*#4", 14},
      {"(#2+#3)*#4", 20},
      {"#10-#3-#2", 0xB},
      {"#7/#2", 3},
      {"#0-#7/#2", -3},
      {"#7/#0", 0},
      {"#0-#1", -1},
      {"#FFFF*#FFFF*#FFFF", static_cast<int32>(0xFFFE0001u * 0xFFFFu)},
      {"C", 1},
      {"Z", 1},
      {"U", 1},
      {"N", 0},
      {"V||I||D||B", 0},
      {"K", 1},  // $C050 lies in the second 16 KiB bank
      {"#ffff == #FFFF", 1},
      {"#", 0},
      {"#10000", std::nullopt},
      {"#123456789", std::nullopt},
      {"$10000", std::nullopt},
      {"$G0", std::nullopt},
      {"$a0", std::nullopt},
      {"A)", std::nullopt},
      {"( A == #1", std::nullopt},
      {"$[#10", std::nullopt},
      {"A ==", std::nullopt},
      {"Q", std::nullopt},
      {"a == #1", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
  };
  // Products wrap at 32 bits: the triple #FFFF row ends as $0002FFFF. Its expected value is
  // multiplied unsigned because signed overflow is undefined.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Evaluate(c.text), c.value);
  }
}

TEST(ConditionTest, DeepOrLongTextIsRefusedWithoutHarm) {
  debug_test::Machine m;
  EXPECT_EQ(Evaluate(std::string(32, '(') + "#1" + std::string(32, ')')), 1);
  EXPECT_EQ(Evaluate(std::string(100000, '(') + "#1" + std::string(100000, ')')), std::nullopt);
  std::string chain = "#1";
  for (int i = 0; i < 1000; ++i) chain += "+#1";
  EXPECT_EQ(Evaluate(chain), 1001);
  // Without parentheses, this tests the limit on length rather than on nesting.
  for (int i = 0; i < 100000; ++i) chain += "+#1";
  EXPECT_EQ(Evaluate(chain), std::nullopt);
}

}  // namespace
