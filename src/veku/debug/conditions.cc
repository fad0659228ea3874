/*
 * Compiles a debugger condition such as "$0010 == #5 && A > #3" into a tree and evaluates it
 * against the live CPU state. generateCondition runs a recursive-descent Parser with one character
 * of lookahead: Connection, Comparison, Sum, Term and Primitive call one another from the loosest
 * binding to the tightest, and Inner starts again at Connection for brackets. A null from one
 * level means refusal and is passed up, while the unique_ptrs free the partial trees. evaluate
 * reads registers, flags and memory at the time of the call, so one tree serves for repeated
 * checks until freeTree deletes it.
 */
#include "veku/debug/conditions.h"

#include <cctype>
#include <cstddef>
#include <utility>

#include "veku/cpu/x6502.h"
#include "veku/debug/debug.h"

namespace {

// Deeper nesting than this is refused, so that no text can exhaust the stack.
// Evaluating and freeing a tree recurse through it; a long chain like #1+#1+... is as deep as it
// is long, so the node count is bounded as well.
constexpr int kMaxDepth = 64;
// Leaves, brackets and joins all count. A plain chain of k operands takes k leaves and k - 1
// joins, so 2048 operands (4095 nodes) pass and 2049 (4097) are refused.
constexpr int kMaxNodes = 4096;

// Between calls next_ equals text_[pos_], with white space already skipped; the Take helpers and
// Number rely on this. The text is not copied, so it must outlive the parser.
class Parser {
 public:
  explicit Parser(const char* text) : text_(text) {
    while (std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    next_ = text_[pos_];
  }

  std::unique_ptr<Condition> Parse() {
    auto tree = Connection();
    // Text left over after a complete expression makes the whole condition invalid, as in "A B".
    if (!tree || next_ != 0) return nullptr;
    return tree;
  }

 private:
  // Takes the next character into next_, skipping white space; 0 at the end.
  void Scan() {
    // pos_ never moves past the terminator, so scanning again at the end is harmless.
    if (text_[pos_] != 0) ++pos_;
    while (std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    next_ = text_[pos_];
  }
  // A two-character operator: both characters adjacent.
  bool Take2(char first, char second) {
    // Looking one character ahead stays inside the text: next_ has matched a non-zero character,
    // so at least the terminator follows it.
    if (next_ != first || text_[pos_ + 1] != second) return false;
    ++pos_;
    Scan();
    return true;
  }
  bool Take1(char c) {
    if (next_ != c) return false;
    Scan();
    return true;
  }

  std::unique_ptr<Condition> Join(std::unique_ptr<Condition> left, int32 operation,
                                  std::unique_ptr<Condition> right) {
    // Only joins enforce the node limit. That suffices because a tree gains further leaves only
    // through joins, and bracket nesting is bounded by depth_. On refusal both operands are freed
    // with the parameters, and the caller's loop ends on the null.
    if (++nodes_ > kMaxNodes) return nullptr;
    auto node = std::make_unique<Condition>();
    node->left = std::move(left);
    node->right = std::move(right);
    node->operation = operation;
    return node;
  }

  // "||" and "&&" share one level and group from the left: "#1 || #0 && #0" is (1 || 0) && 0,
  // which gives 0.
  std::unique_ptr<Condition> Connection() {
    auto left = Comparison();
    while (left) {
      int32 op;
      if (Take2('|', '|')) {
        op = OP_OR;
      } else if (Take2('&', '&')) {
        op = OP_AND;
      } else {
        break;
      }
      auto right = Comparison();
      if (!right) return nullptr;
      left = Join(std::move(left), op, std::move(right));
    }
    return left;
  }

  std::unique_ptr<Condition> Comparison() {
    auto left = Sum();
    while (left) {
      int32 op;
      if (Take2('=', '=')) {
        op = OP_EQ;
      } else if (Take2('!', '=')) {
        op = OP_NE;
      } else if (Take2('>', '=')) {
        op = OP_GE;
      } else if (Take2('<', '=')) {
        op = OP_LE;
      } else if (Take1('>')) {
        op = OP_G;
      } else if (Take1('<')) {
        op = OP_L;
      } else {
        break;
      }
      auto right = Sum();
      if (!right) return nullptr;
      // The result so far becomes the left operand, so "#3 > #2 > #1" compares 1 with 1 and gives
      // 0.
      left = Join(std::move(left), op, std::move(right));
    }
    return left;
  }

  // Groups from the left, so "#8 - #2 - #1" is 5. There is no unary minus; a negative value has to
  // be written as a difference, such as "#0 - #1".
  std::unique_ptr<Condition> Sum() {
    auto left = Term();
    while (left) {
      int32 op;
      if (Take1('+')) {
        op = OP_PLUS;
      } else if (Take1('-')) {
        op = OP_MINUS;
      } else {
        break;
      }
      auto right = Term();
      if (!right) return nullptr;
      left = Join(std::move(left), op, std::move(right));
    }
    return left;
  }

  std::unique_ptr<Condition> Term() {
    auto left = Primitive();
    while (left) {
      int32 op;
      if (Take1('*')) {
        op = OP_MULT;
      } else if (Take1('/')) {
        op = OP_DIV;
      } else {
        break;
      }
      auto right = Primitive();
      if (!right) return nullptr;
      left = Join(std::move(left), op, std::move(right));
    }
    return left;
  }

  std::unique_ptr<Condition> Leaf(int32 kind, int32 value) {
    ++nodes_;
    auto node = std::make_unique<Condition>();
    node->kind = kind;
    node->leaf_value = value;
    return node;
  }

  // Hexadecimal digits from the lookahead on, then the scan goes on after them. False when the
  // value exceeds 16 bits; no digit at all reads as 0.
  bool Number(int32* value) {
    int32 v = 0;
    bool too_big = false;
    if (std::isxdigit(static_cast<unsigned char>(next_))) {
      // Digits are read straight from the text rather than through Scan, so white space ends a
      // number instead of being skipped inside it.
      std::size_t p = pos_;
      while (std::isxdigit(static_cast<unsigned char>(text_[p]))) {
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(text_[p])));
        v = v * 16 + (c <= '9' ? c - '0' : c - 'A' + 10);
        if (v > 0xFFFF) {
          too_big = true;
          v = 0x10000;  // keeps the sum from overflowing while the digits run on
        }
        ++p;
      }
      // Steps back to the last digit, because Scan first moves on by one character.
      pos_ = p - 1;
      Scan();
    }
    *value = v;
    return !too_big;
  }

  // The expression inside brackets or parentheses and its closing character.
  std::unique_ptr<Condition> Inner(char close) {
    // The 65th open bracket is refused before the recursion goes deeper. depth_ counts only
    // brackets open at the moment, so pairs side by side do not add up.
    if (++depth_ > kMaxDepth) return nullptr;
    auto inner = Connection();
    --depth_;
    if (!inner || !Take1(close)) return nullptr;
    return inner;
  }

  std::unique_ptr<Condition> Primitive() {
    // Bare letters name flags and registers, and numbers need a prefix: "A" is the accumulator
    // while "#A" is ten. The letter itself is stored in the leaf and looked up at evaluation.
    const char c = next_;
    switch (c) {
      case 'N':
      case 'V':
      case 'U':
      case 'B':
      case 'D':
      case 'I':
      case 'Z':
      case 'C':
        Scan();
        return Leaf(TYPE_FLAG, c);
      case 'A':
      case 'X':
      case 'Y':
      case 'P':
        Scan();
        return Leaf(TYPE_REG, c);
      case 'K':
        Scan();
        return Leaf(TYPE_BANK, 0);
      case '#': {
        Scan();
        int32 v;
        if (!Number(&v)) return nullptr;
        return Leaf(TYPE_NUM, v);
      }
      case '$': {
        Scan();
        if (Take1('[')) {
          auto inner = Inner(']');
          if (!inner) return nullptr;
          // The address is an expression, so it hangs below the node as left; evaluate computes it
          // first and then reads memory there.
          auto node = Leaf(TYPE_ADDR, 0);
          node->left = std::move(inner);
          return node;
        }
        // Unlike after "#", a digit is required, since Number would read a lone "$" as address 0.
        if (!((next_ >= '0' && next_ <= '9') || (next_ >= 'A' && next_ <= 'F'))) return nullptr;
        int32 v;
        if (!Number(&v)) return nullptr;
        return Leaf(TYPE_ADDR, v);
      }
      case '(': {
        Scan();
        auto inner = Inner(')');
        if (!inner) return nullptr;
        // The node has no operation, so evaluate just passes the inner value through.
        auto node = Leaf(TYPE_NO, 0);
        node->left = std::move(inner);
        return node;
      }
      default:
        return nullptr;
    }
  }

  const char* text_;
  std::size_t pos_ = 0;
  char next_ = 0;
  int depth_ = 0;
  int nodes_ = 0;
};

int32 Register(int32 letter) {
  switch (letter) {
    case 'A':
      return X.A;
    case 'X':
      return X.X;
    case 'Y':
      return X.Y;
    // P stands for the program counter here; the status bits are reached through the flag letters.
    case 'P':
      return X.PC;
    default:
      return 0;
  }
}

int32 Flag(int32 letter) {
  uint8 bit = 0;
  switch (letter) {
    case 'N':
      bit = N_FLAG;
      break;
    case 'V':
      bit = V_FLAG;
      break;
    case 'U':
      bit = U_FLAG;
      break;
    case 'B':
      bit = B_FLAG;
      break;
    case 'D':
      bit = D_FLAG;
      break;
    case 'I':
      bit = I_FLAG;
      break;
    case 'Z':
      bit = Z_FLAG;
      break;
    case 'C':
      bit = C_FLAG;
      break;
    default:
      return 0;
  }
  return (X.P & bit) ? 1 : 0;
}

// Two's-complement arithmetic without the undefined overflow of signed ints.
int32 Wrap(uint32 v) { return static_cast<int32>(v); }

}  // namespace

// Returns null for a null or invalid text. Otherwise the caller owns the tree and hands its root
// to freeTree.
Condition* generateCondition(const char* text) {
  if (text == nullptr) return nullptr;
  Parser parser(text);
  return parser.Parse().release();
}

int32 evaluate(const Condition* node) {
  if (node == nullptr) return 0;
  int32 value = 0;
  // A left subtree takes precedence over the leaf value: it supplies the first operand of a join,
  // the content of parentheses or a computed address.
  if (node->left) {
    value = evaluate(node->left.get());
  } else if (node->kind == TYPE_NUM || node->kind == TYPE_ADDR) {
    value = node->leaf_value;
  } else if (node->kind == TYPE_REG) {
    value = Register(node->leaf_value);
  } else if (node->kind == TYPE_FLAG) {
    value = Flag(node->leaf_value);
  }
  if (node->kind == TYPE_ADDR) {
    // The cast wraps a computed address to 16 bits, so "$[#FFFF + #2]" reads $0001.
    value = GetMem(static_cast<uint16>(value));
  } else if (node->kind == TYPE_BANK) {
    value = getBank(X.PC);
  }
  if (node->operation == OP_NO) return value;

  // The right side is evaluated before the operation is looked at, so "||" and "&&" do not
  // short-circuit and memory operands on both sides are read.
  const int32 r = evaluate(node->right.get());
  const uint32 a = static_cast<uint32>(value), b = static_cast<uint32>(r);
  switch (node->operation) {
    case OP_EQ:
      return value == r;
    case OP_NE:
      return value != r;
    case OP_GE:
      // Ordering comparisons are signed: "#0 - #1 < #0" holds.
      return value >= r;
    case OP_LE:
      return value <= r;
    case OP_G:
      return value > r;
    case OP_L:
      return value < r;
    case OP_PLUS:
      return Wrap(a + b);
    case OP_MINUS:
      return Wrap(a - b);
    case OP_MULT:
      return Wrap(a * b);
    case OP_DIV:
      // Division by zero yields 0 instead of stopping the program.
      if (r == 0) return 0;
      if (r == -1) return Wrap(0u - a);  // the one quotient that overflows wraps too
      return value / r;
    case OP_OR:
      return (value != 0 || r != 0) ? 1 : 0;
    case OP_AND:
      return (value != 0 && r != 0) ? 1 : 0;
    default:
      return value;
  }
}

// Deleting the root frees its children through their unique_ptrs, so only a root may be passed;
// null is allowed.
void freeTree(Condition* node) { delete node; }
