/*
 * Checks the 6502 line assembler and disassembler against fixed tables and against each other.
 * Assemble takes text and an address and fills three bytes, returning 0, or 1 on refusal.
 * Disassemble takes the bytes and the address of the following instruction; it also shows what an
 * operand reaches, so its table depends on memory and registers set up beforehand. The round trip
 * feeds the text of one back into the other.
 */
#include "veku/debug/asm.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "veku/cpu/opcodes.h"
#include "veku/cpu/x6502.h"
#include "veku/debug/debug.h"
#include "veku/debug/machine.h"

namespace {

struct AssembleCase {
  const char* text;
  int addr;
  std::vector<uint8> bytes;  // empty: refused
};

TEST(AssembleTest, EncodesOrRefusesOneLine) {
  // Only the branch rows need a real address. The offset counts from the end of the two-byte
  // instruction, so BNE $C010 at $C000 encodes $C010 - $C002 = $0E.
  const AssembleCase cases[] = {
      {"LDA #$10", 0, {0xA9, 0x10}},
      {"lda #$10", 0, {0xA9, 0x10}},
      {"  LDA   #$10  ", 0, {0xA9, 0x10}},
      {"LDA $10", 0, {0xA5, 0x10}},
      {"LDA $0010", 0, {0xA5, 0x10}},  // the value chooses the zero-page form
      {"LDA 0x10", 0, {0xA5, 0x10}},
      {"LDA $1234,X", 0, {0xBD, 0x34, 0x12}},
      {"LDA $12,X", 0, {0xB5, 0x12}},
      {"LDA $1234,Y", 0, {0xB9, 0x34, 0x12}},
      {"LDA ($20),Y", 0, {0xB1, 0x20}},
      {"LDA [$20,X]", 0, {0xA1, 0x20}},
      {"LDA ($120),Y", 0, {}},
      {"LDA $10,Y", 0, {}},
      {"LDX $10,Y", 0, {0xB6, 0x10}},
      {"STX $10,Y", 0, {0x96, 0x10}},
      {"LDX $1234,Y", 0, {0xBE, 0x34, 0x12}},
      {"STX $1234,Y", 0, {}},
      {"STY $10,X", 0, {0x94, 0x10}},
      {"STY $1234,X", 0, {}},
      {"LDX $10,X", 0, {}},
      {"STA #$10", 0, {}},
      {"CPX #$10", 0, {0xE0, 0x10}},
      {"LDA #$123", 0, {}},
      {"LDA $12345", 0, {}},
      {"BNE $C010", 0xC000, {0xD0, 0x0E}},
      {"BNE $BF82", 0xC000, {0xD0, 0x80}},  // -128
      {"BNE $C081", 0xC000, {0xD0, 0x7F}},  // +127
      {"BNE $C082", 0xC000, {}},
      {"BNE $C0C8", 0xC000, {}},  // 200 bytes away
      {"JMP ($FFFC)", 0, {0x6C, 0xFC, 0xFF}},
      {"JMP [$FFFC]", 0, {0x6C, 0xFC, 0xFF}},
      {"JMP {$FFFC}", 0, {0x6C, 0xFC, 0xFF}},
      {"JMP ($10,X)", 0, {}},
      {"LDA ($20)", 0, {}},
      {"JSR $C000", 0, {0x20, 0x00, 0xC0}},
      {"JMP $0010", 0, {0x4C, 0x10, 0x00}},  // no zero-page form
      {"NOP ; comment", 0, {0xEA}},
      {"ASL", 0, {0x0A}},
      {"ASL A", 0, {}},
      {"LDAX", 0, {}},
      {"LD", 0, {}},
      {"", 0, {}},
      {"   ", 0, {}},
      {"XYZ $10", 0, {}},
      {"LDA", 0, {}},
      {"LDA $10 junk", 0, {}},
      {"LDA $10,X)", 0, {}},
  };
  for (const AssembleCase& c : cases) {
    SCOPED_TRACE(c.text);
    // The filler proves that Assemble writes all three bytes: unused ones must come back as 0, and
    // so must the whole array when the line is refused.
    std::array<uint8, 3> out = {0xEE, 0xEE, 0xEE};
    const int result = Assemble(out.data(), c.addr, c.text);
    std::array<uint8, 3> want{};
    std::copy(c.bytes.begin(), c.bytes.end(), want.begin());
    EXPECT_EQ(result, c.bytes.empty() ? 1 : 0);
    EXPECT_EQ(out, want);
  }
}

TEST(AssembleTest, RefusesOverlongText) {
  std::string text = "NOP";
  // Padding with spaces changes nothing but the length: 127 characters are accepted, 128 refused.
  text.resize(127, ' ');
  std::array<uint8, 3> out{};
  EXPECT_EQ(Assemble(out.data(), 0, text.c_str()), 0);
  text += ' ';
  EXPECT_EQ(Assemble(out.data(), 0, text.c_str()), 1);
}

TEST(DisassembleTest, ShowsOperandsAndWhatTheyAddress) {
  debug_test::Machine m;
  // The values are placed so that wrapping shows. With X at $20, ($DF,X) takes its low byte from
  // $FF and its high byte from $00, giving $0405. JMP ($02FF) takes its high byte from $0200, not
  // $0300, giving $1234.
  m.Load(0x0020, {0x00, 0x03});
  m.Load(0x00FF, {0x05});
  m.Load(0x0000, {0x04});
  m.Load(0x0305, {0x77});
  m.Load(0x0300, {0x56});
  m.Load(0x0010, {0x99, 0x42});
  m.Load(0x02FF, {0x34});
  m.Load(0x0200, {0x12});
  m.Load(0x0405, {0x31});
  X.X = 0x20;
  X.Y = 0x05;
  struct Case {
    std::vector<uint8> bytes;
    // Matters for the branch rows: $C002 plus offset $FE, which is -2, shows $C000.
    int next;
    const char* text;
  };
  const Case cases[] = {
      {{0x20, 0x00, 0xC0}, 0, "JSR $C000"},
      {{0x4C, 0x34, 0x12}, 0, "JMP $1234"},
      {{0xB1, 0x20}, 0, "LDA ($20),Y @ $0305 = #$77"},
      {{0xA9, 0x10}, 0, "LDA #$10"},
      {{0x0A}, 0, "ASL"},
      {{0x60}, 0, "RTS"},
      {{0xA5, 0x10}, 0, "LDA $0010 = #$99"},
      {{0x8D, 0x00, 0x03}, 0, "STA $0300 = #$56"},
      // Zero-page indexing and pointers wrap as on the CPU.
      {{0xB5, 0xF0}, 0, "LDA $F0,X @ $0010 = #$99"},
      {{0xA1, 0xDF}, 0, "LDA ($DF,X) @ $0405 = #$31"},
      {{0xB6, 0xFF}, 0, "LDX $00FF,Y @ $0004 = #$00"},
      {{0xBE, 0x00, 0x03}, 0, "LDX $0300,Y @ $0305 = #$77"},
      {{0x1D, 0xF0, 0x02}, 0, "ORA $02F0,X @ $0310 = #$00"},
      {{0x6C, 0xFF, 0x02}, 0, "JMP ($02FF) = $1234"},
      {{0xD0, 0xFE}, 0xC002, "BNE $C000"},
      {{0x10, 0x7F}, 0xC002, "BPL $C081"},
      {{0x02}, 0, "ERROR"},
      {{0xEB, 0x10}, 0, "ERROR"},
      {{0xFF, 0x00, 0x00}, 0, "ERROR"},
  };
  m.Load(0x0004, {0x00});
  for (const Case& c : cases) {
    std::array<uint8, 3> bytes{};
    std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin());
    EXPECT_STREQ(Disassemble(c.next, bytes.data()), c.text);
  }
}

// Every documented opcode reads back as the text that assembles to it again.
TEST(DisassembleTest, EveryDocumentedOpcodeSurvivesTheRoundTrip) {
  debug_test::Machine m;
  constexpr int kAt = 0xC000;
  int count = 0;
  for (int op = 0; op < 256; ++op) {
    if (!veku::cpu::IsDocumented(op)) continue;
    ++count;
    const int size = opsize[op];
    // The high byte must not be 0: an absolute operand of $0034 would reassemble in the zero-page
    // form where one exists.
    std::array<uint8, 3> bytes = {static_cast<uint8>(op), 0x34, 0x12};
    // Assemble zeroes the bytes it does not use, so the input must do so too for the whole arrays
    // to match.
    for (int i = size; i < 3; ++i) bytes[i] = 0;
    // A branch with offset $34 reads as $C036 and must be assembled at kAt to give $34 again.
    std::string text = Disassemble(kAt + size, bytes.data());
    // The shown address and value are no part of the instruction.
    text = text.substr(0, text.find_first_of("@="));
    while (!text.empty() && text.back() == ' ') text.pop_back();
    std::array<uint8, 3> out{};
    SCOPED_TRACE(text);
    ASSERT_EQ(Assemble(out.data(), kAt, text.c_str()), 0) << "opcode " << op;
    EXPECT_EQ(out, bytes) << "opcode " << op;
  }
  // Keeps the loop from passing because too few opcodes got through the filter.
  EXPECT_EQ(count, 151);
}

}  // namespace
