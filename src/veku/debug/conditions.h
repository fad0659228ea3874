// Breakpoint conditions: short expressions over the CPU's registers and flags, numbers, memory
// and the current program bank, parsed once when a breakpoint is set and evaluated each time it
// is about to fire.
//
//   connection := comparison { ("||" | "&&") comparison }       (one precedence, left to right)
//   comparison := sum { ("==" | "!=" | ">=" | "<=" | ">" | "<") sum }
//   sum        := term { ("+" | "-") term }
//   term       := primitive { ("*" | "/") primitive }
//   primitive  := flag N V U B D I Z C | register A X Y P (the PC) | K (the PC's bank)
//               | "#" hex | "$" hex (the byte there) | "$[" connection "]" | "(" connection ")"
//
// Numbers are hexadecimal, at most $FFFF. Blanks may stand between tokens.
#ifndef VEKU_DEBUG_CONDITIONS_H_
#define VEKU_DEBUG_CONDITIONS_H_

#include <memory>

#include "veku/types.h"

// Leaf kinds.
enum : int32 {
  TYPE_NO = 0,
  TYPE_REG = 1,
  TYPE_FLAG = 2,
  TYPE_NUM = 3,
  TYPE_ADDR = 4,  // the byte at an address
  TYPE_BANK = 5,
};

// Operators.
enum : int32 {
  OP_NO = 0,
  OP_EQ = 1,
  OP_NE = 2,
  OP_GE = 3,
  OP_LE = 4,
  OP_G = 5,
  OP_L = 6,
  OP_PLUS = 7,
  OP_MINUS = 8,
  OP_MULT = 9,
  OP_DIV = 10,
  OP_OR = 11,
  OP_AND = 12,
};

// One node. An operator node has both children; a memory read whose address is an expression,
// and a group in parentheses, keep that expression in `left`.
struct Condition {
  std::unique_ptr<Condition> left;
  std::unique_ptr<Condition> right;
  int32 kind = TYPE_NO;
  int32 leaf_value = 0;  // a register's or flag's letter, a number, an address
  int32 operation = OP_NO;
};

// The tree of the whole text, or null when the text is not one complete valid condition (also
// when it nests deeper than a person would write). The caller frees it with freeTree.
Condition* generateCondition(const char* text);
// Its value now. Arithmetic wraps in 32 bits; a division by zero gives 0.
int32 evaluate(const Condition* node);
void freeTree(Condition* node);

#endif  // VEKU_DEBUG_CONDITIONS_H_
