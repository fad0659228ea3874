/*
 * Turns one line of 6502 source into bytes, and bytes back into a line of text. Assemble first
 * brings the text to one spelling (upper case, no blanks, round brackets, "$" for hex), so that
 * Encode has few shapes to match. Encode picks the opcode by mnemonic and operand shape: Find
 * searches the two tables, Number reads the value, and mode bits are ORed into a base opcode.
 * Disassemble goes the other way through the shared kOpcodes table and adds values from X and
 * GetMem, so its text depends on the machine's present state.
 */
#include "veku/debug/asm.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

#include "veku/cpu/opcodes.h"
#include "veku/cpu/x6502.h"
#include "veku/debug/debug.h"

namespace {

using veku::cpu::kOpcodes;
using veku::cpu::Mode;

constexpr size_t kMaxLine = 127;  // longer text is refused

// A mnemonic with one opcode. ASL, LSR, ROL and ROR stand in both tables: kImplied holds their
// accumulator form, kBase the start for their memory forms.
struct Code {
  std::string_view mnemonic;
  uint8 opcode;
};

// Without an operand.
constexpr Code kImplied[] = {
    {"BRK", 0x00}, {"PHP", 0x08}, {"ASL", 0x0A}, {"CLC", 0x18}, {"PLP", 0x28}, {"ROL", 0x2A},
    {"SEC", 0x38}, {"RTI", 0x40}, {"PHA", 0x48}, {"LSR", 0x4A}, {"CLI", 0x58}, {"RTS", 0x60},
    {"PLA", 0x68}, {"ROR", 0x6A}, {"SEI", 0x78}, {"DEY", 0x88}, {"TXA", 0x8A}, {"TYA", 0x98},
    {"TXS", 0x9A}, {"TAY", 0xA8}, {"TAX", 0xAA}, {"CLV", 0xB8}, {"TSX", 0xBA}, {"INY", 0xC8},
    {"DEX", 0xCA}, {"CLD", 0xD8}, {"INX", 0xE8}, {"NOP", 0xEA}, {"SED", 0xF8},
};

// With an operand: the opcode from which the addressing modes' opcodes are formed.
constexpr Code kBase[] = {
    {"ORA", 0x01}, {"ASL", 0x06}, {"BPL", 0x10}, {"JSR", 0x20}, {"AND", 0x21}, {"BIT", 0x24},
    {"ROL", 0x26}, {"BMI", 0x30}, {"EOR", 0x41}, {"LSR", 0x46}, {"JMP", 0x4C}, {"BVC", 0x50},
    {"ADC", 0x61}, {"ROR", 0x66}, {"BVS", 0x70}, {"STA", 0x81}, {"STY", 0x84}, {"STX", 0x86},
    {"BCC", 0x90}, {"LDY", 0xA0}, {"LDA", 0xA1}, {"LDX", 0xA2}, {"BCS", 0xB0}, {"CPY", 0xC0},
    {"CMP", 0xC1}, {"DEC", 0xC6}, {"BNE", 0xD0}, {"CPX", 0xE0}, {"SBC", 0xE1}, {"INC", 0xE6},
    {"BEQ", 0xF0},
};

// Returns an int so that a miss can be -1: 0x00 is a real opcode (BRK) and could not mark one.
int Find(const Code* begin, const Code* end, std::string_view mnemonic) {
  const Code* c =
      std::find_if(begin, end, [mnemonic](const Code& code) { return code.mnemonic == mnemonic; });
  return c == end ? -1 : c->opcode;
}

bool OneOf(std::string_view m, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), m) != names.end();
}

// The eight that take the full set of arithmetic modes.
bool Group1(std::string_view m) {
  // Their kBase entries are the (zp,X) opcodes, and other modes add bits to them: LDA 0xA1 | 0x08
  // is the immediate 0xA9, | 0x04 the zero-page 0xA5, | 0x10 the (zp),Y 0xB1.
  return OneOf(m, {"ORA", "AND", "EOR", "ADC", "STA", "LDA", "CMP", "SBC"});
}
bool Branch(std::string_view m) {
  return OneOf(m, {"BPL", "BMI", "BVC", "BVS", "BCC", "BCS", "BNE", "BEQ"});
}

// Reads "$" and 1 to max_digits hex digits at text; returns the characters used, 0 when there is
// no such number.
size_t Number(std::string_view text, size_t max_digits, uint32* value) {
  if (text.empty() || text[0] != '$') return 0;
  size_t n = 1;
  uint32 v = 0;
  while (n < text.size() && std::isxdigit(static_cast<unsigned char>(text[n]))) {
    // n counts the "$" as well, so here it is the ordinal of the digit about to be read. With
    // max_digits 2 a third digit finds n at 3, and the number is refused rather than cut short.
    if (n > max_digits) return 0;
    const char c = text[n];
    // Letters must be capitals for this sum; Assemble has upper-cased the line by now.
    v = v * 16 + (c <= '9' ? c - '0' : c - 'A' + 10);
    ++n;
  }
  if (n == 1) return 0;
  *value = v;
  return n;
}

// The instruction's bytes, or false.
bool Encode(std::string_view m, std::string_view operand, int addr, uint8* out) {
  // Without an operand only kImplied is searched, so "ASL" becomes 0x0A and "LDA" alone is
  // refused.
  if (operand.empty()) {
    const int op = Find(std::begin(kImplied), std::end(kImplied), m);
    if (op < 0) return false;
    out[0] = static_cast<uint8>(op);
    return true;
  }
  const int found = Find(std::begin(kBase), std::end(kBase), m);
  if (found < 0) return false;
  uint8 base = static_cast<uint8>(found);
  uint32 v = 0;
  // Both helpers return true so that a caller can return their result directly. The second stores
  // the low byte first, the order the CPU reads an address in.
  const auto one = [out](int opcode, uint32 value) {
    out[0] = static_cast<uint8>(opcode);
    out[1] = static_cast<uint8>(value);
    return true;
  };
  const auto two = [out](int opcode, uint32 value) {
    out[0] = static_cast<uint8>(opcode);
    out[1] = value & 0xFF;
    out[2] = static_cast<uint8>(value >> 8);
    return true;
  };

  // #$hh
  if (operand[0] == '#') {
    const size_t n = Number(operand.substr(1), 2, &v);
    // Number stops at the first character that is no digit, so the sizes must agree or text is
    // left over: "#$12" has size 4 and n is 3.
    if (n == 0 || n + 1 != operand.size()) return false;
    // For these four the base already is the immediate opcode, such as 0xA2 for LDX. The
    // arithmetic group needs bit 0x08 added, and STA has no immediate form.
    if (OneOf(m, {"LDY", "LDX", "CPY", "CPX"})) return one(base, v);
    if (Group1(m) && m != "STA") return one(base | 0x08, v);
    return false;
  }

  if (operand[0] == '$') {
    const size_t n = Number(operand, 4, &v);
    if (n == 0) return false;
    const std::string_view rest = operand.substr(n);
    if (rest.empty()) {
      if (Branch(m)) {
        // The CPU counts a branch from the address after its two bytes. At addr 0x8000 the target
        // $8010 gives 14 (0x0E), and $7FF0 gives -18, stored as 0xEE.
        const int offset = static_cast<int>(v) - addr - 2;
        if (offset < -128 || offset > 127) return false;
        return one(base, static_cast<uint32>(offset) & 0xFF);
      }
      if (m == "JSR" || m == "JMP") return two(base, v);
      // The value picks the length, not the number of digits written, so $0012 also becomes a
      // zero-page operand. ORing is harmless where a base has the bit already: ASL 0x06 stays 0x06
      // for zero page and becomes 0x0E for absolute.
      return v < 0x100 ? one(base | 0x04, v) : two(base | 0x0C, v);
    }
    if (rest == ",X") {
      if (Branch(m) || OneOf(m, {"JSR", "JMP", "BIT", "STX", "LDX", "CPY", "CPX"})) return false;
      if (v < 0x100) return one(base | 0x14, v);
      // STY can index by X in the zero page (0x94) but has no absolute,X form.
      if (m == "STY") return false;
      return two(base | 0x1C, v);
    }
    if (rest == ",Y") {
      if (!Group1(m) && m != "STX" && m != "LDX") return false;
      // The base 0xA2 lacks bit 0x04, which the indexed forms of LDX carry. From 0xA6 the ORs
      // below give 0xB6 for zero page,Y and 0xBE for absolute,Y.
      if (m == "LDX") base = 0xA6;
      if (v < 0x100) {
        if (m == "STX" || m == "LDX") return one(base | 0x10, v);
        return false;
      }
      if (m == "STX") return false;
      return two(base | 0x18, v);
    }
    return false;
  }

  if (operand[0] == '(') {
    if (!Group1(m) && m != "JMP") return false;
    const size_t n = Number(operand.substr(1), 4, &v);
    if (n == 0) return false;
    const std::string_view rest = operand.substr(n + 1);
    // JMP's indirect opcode is written out because it cannot be formed from the base 0x4C by
    // adding bits.
    if (m == "JMP") return rest == ")" && two(0x6C, v);
    if (v > 0xFF) return false;
    if (rest == ",X)") return one(base, v);
    if (rest == "),Y") return one(base | 0x10, v);
    return false;
  }
  return false;
}

char disassembly[64];

}  // namespace

int Assemble(uint8* output, int addr, const char* text) {
  // Clearing first means each refusal below leaves zeros behind. BRK also assembles to three
  // zeros, so a caller must go by the return value, not by the bytes.
  output[0] = output[1] = output[2] = 0;
  if (text == nullptr) return 1;
  const size_t length = std::strlen(text);
  if (length == 0 || length > kMaxLine) return 1;

  std::string line(text, length);
  for (char& c : line) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

  // The mnemonic: the first three characters after any blanks, followed by a blank or nothing.
  const size_t start = line.find_first_not_of(" \t");
  if (start == std::string::npos || start + 3 > line.size()) return 1;
  const std::string mnemonic = line.substr(start, 3);
  if (mnemonic.find_first_of(" \t") != std::string::npos) return 1;
  std::string operand = line.substr(start + 3);
  // Refuses a longer word such as "LDAX", whose first three letters would otherwise pass as a
  // mnemonic.
  if (!operand.empty() && operand[0] != ' ' && operand[0] != '\t') return 1;

  // Blanks go before the shapes are compared, so "$12 , X" matches as "$12,X".
  std::erase_if(operand, [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
  for (char& c : operand) {
    if (c == '[' || c == '{') c = '(';
    if (c == ']' || c == '}') c = ')';
  }
  // Cut before the operand is tested for emptiness, so that "NOP ; wait" is still an instruction
  // without an operand.
  if (const size_t comment = operand.find(';'); comment != std::string::npos) {
    operand.resize(comment);
  }
  std::string hex;
  for (size_t i = 0; i < operand.size(); ++i) {
    // The prefix is matched with a capital X because the line has been upper-cased: "0x12" arrives
    // as "0X12" and leaves as "$12".
    if (operand[i] == '0' && i + 1 < operand.size() && operand[i + 1] == 'X') {
      hex += '$';
      ++i;
    } else {
      hex += operand[i];
    }
  }

  uint8 bytes[3] = {};
  if (!Encode(mnemonic, hex, addr, bytes)) return 1;
  // The caller's buffer receives the bytes only once the whole line has been accepted.
  std::copy(std::begin(bytes), std::end(bytes), output);
  return 0;
}

// Needs three readable bytes at opcode whatever the instruction's length, since the absolute
// operand is formed before the mode is looked at. Indexed addresses use the present X and Y, so
// they are right for an instruction about to run.
char* Disassemble(int addr, const uint8* opcode) {
  char* out = disassembly;
  const size_t room = sizeof disassembly;
  const uint8 op = opcode[0];
  if (!veku::cpu::IsDocumented(op)) {
    std::snprintf(out, room, "ERROR");
    return out;
  }
  const veku::cpu::Opcode& info = kOpcodes[op];
  const char* name = veku::cpu::InfoOf(info.mnemonic).name.data();
  const uint8 z = opcode[1];
  const uint16 absolute = opcode[1] | opcode[2] << 8;
  // Zero-page pointers and zero-page indexing wrap within the zero page, as on the CPU.
  const auto pointer = [](uint8 at) {
    return static_cast<uint16>(GetMem(at) | GetMem(static_cast<uint8>(at + 1)) << 8);
  };
  switch (info.mode) {
    case Mode::kImplied:
    case Mode::kAccumulator:
      std::snprintf(out, room, "%.3s", name);
      break;
    case Mode::kImmediate:
      std::snprintf(out, room, "%.3s #$%02X", name, z);
      break;
    case Mode::kZeroPage:
      std::snprintf(out, room, "%.3s $%04X = #$%02X", name, z, GetMem(z));
      break;
    case Mode::kAbsolute:
      // These two use the operand as a target and do not read the byte there, so no value is
      // shown.
      if (info.mnemonic == veku::cpu::Mnemonic::kJsr ||
          info.mnemonic == veku::cpu::Mnemonic::kJmp) {
        std::snprintf(out, room, "%.3s $%04X", name, absolute);
      } else {
        std::snprintf(out, room, "%.3s $%04X = #$%02X", name, absolute, GetMem(absolute));
      }
      break;
    case Mode::kRelative:
      // addr is already past the instruction: with addr 0x8002 and offset byte 0xFE (-2) the text
      // shows $8000. The mask wraps the target to 16 bits.
      std::snprintf(out, room, "%.3s $%04X", name, (addr + static_cast<int8>(z)) & 0xFFFF);
      break;
    case Mode::kIndirect: {
      // The pointer's high byte comes from the same page as its low byte.
      const uint16 high_at = (absolute & 0xFF00) | ((absolute + 1) & 0xFF);
      // For JMP ($10FF) the low byte is read at $10FF and the high byte at $1000, not $1100.
      std::snprintf(out, room, "JMP ($%04X) = $%04X", absolute,
                    GetMem(absolute) | GetMem(high_at) << 8);
      break;
    }
    case Mode::kIndirectX: {
      // X is added to the pointer's address before the pointer is read; in the (zp),Y case below,
      // Y is added to the pointer's value afterwards.
      const uint16 a = pointer(static_cast<uint8>(z + X.X));
      std::snprintf(out, room, "%.3s ($%02X,X) @ $%04X = #$%02X", name, z, a, GetMem(a));
      break;
    }
    case Mode::kIndirectY: {
      const uint16 a = static_cast<uint16>(pointer(z) + X.Y);
      std::snprintf(out, room, "%.3s ($%02X),Y @ $%04X = #$%02X", name, z, a, GetMem(a));
      break;
    }
    case Mode::kZeroPageX: {
      // The cast keeps the sum in the zero page: $F0,X with X = 0x20 shows $0010.
      const uint8 a = static_cast<uint8>(z + X.X);
      std::snprintf(out, room, "%.3s $%02X,X @ $%04X = #$%02X", name, z, a, GetMem(a));
      break;
    }
    case Mode::kZeroPageY: {
      const uint8 a = static_cast<uint8>(z + X.Y);
      std::snprintf(out, room, "%.3s $%04X,Y @ $%04X = #$%02X", name, z, a, GetMem(a));
      break;
    }
    case Mode::kAbsoluteX:
    case Mode::kAbsoluteY: {
      const bool by_x = info.mode == Mode::kAbsoluteX;
      const uint16 a = static_cast<uint16>(absolute + (by_x ? X.X : X.Y));
      std::snprintf(out, room, "%.3s $%04X,%c @ $%04X = #$%02X", name, absolute, by_x ? 'X' : 'Y',
                    a, GetMem(a));
      break;
    }
  }
  return out;
}
