// The 6502 instruction set as tables: for each of the 256 opcodes its mnemonic, addressing mode
// and base cycle count, and for each mnemonic its name and what it does with its operand. The
// interpreter takes its dispatch and its cycle counts from these rows; a disassembler, an
// assembler or a debugger reads the same rows.
#ifndef VEKU_CPU_OPCODES_H_
#define VEKU_CPU_OPCODES_H_

#include <array>
#include <string_view>

#include "veku/types.h"

namespace veku::cpu {

enum class Mnemonic : uint8 {
  kAdc,  // add with carry
  kAnd,  // and
  kAsl,  // shift left
  kBcc,  // branch if carry clear
  kBcs,  // branch if carry set
  kBeq,  // branch if equal (Z set)
  kBit,  // test bits
  kBmi,  // branch if minus
  kBne,  // branch if not equal
  kBpl,  // branch if plus
  kBrk,  // break
  kBvc,  // branch if overflow clear
  kBvs,  // branch if overflow set
  kClc,  // clear carry
  kCld,  // clear decimal
  kCli,  // clear interrupt disable
  kClv,  // clear overflow
  kCmp,  // compare with A
  kCpx,  // compare with X
  kCpy,  // compare with Y
  kDec,  // decrement memory
  kDex,  // decrement X
  kDey,  // decrement Y
  kEor,  // exclusive or
  kInc,  // increment memory
  kInx,  // increment X
  kIny,  // increment Y
  kJmp,  // jump
  kJsr,  // jump to subroutine
  kLda,  // load A
  kLdx,  // load X
  kLdy,  // load Y
  kLsr,  // shift right
  kNop,  // no operation
  kOra,  // or
  kPha,  // push A
  kPhp,  // push P
  kPla,  // pull A
  kPlp,  // pull P
  kRol,  // rotate left
  kRor,  // rotate right
  kRti,  // return from interrupt
  kRts,  // return from subroutine
  kSbc,  // subtract with borrow
  kSec,  // set carry
  kSed,  // set decimal
  kSei,  // set interrupt disable
  kSta,  // store A
  kStx,  // store X
  kSty,  // store Y
  kTax,  // A to X
  kTay,  // A to Y
  kTsx,  // S to X
  kTxa,  // X to A
  kTxs,  // X to S
  kTya,  // Y to A
  // Undocumented instructions. NOP and SBC have undocumented opcodes of their own too.
  kAlr,  // and, then shift right
  kAnc,  // and, carry from bit 7
  kArr,  // and, then rotate right
  kAxs,  // X = (A and X) minus the operand
  kDcp,  // decrement, then compare
  kIsb,  // increment, then subtract
  kJam,  // halt until reset
  kLas,  // A, X and S = memory and S
  kLax,  // load A and X
  kLxa,  // A and X = the operand
  kRla,  // rotate left, then and
  kRra,  // rotate right, then add
  kSax,  // store A and X
  kSha,  // store A and X and high byte + 1
  kShx,  // store X and high byte + 1
  kShy,  // store Y and high byte + 1
  kSlo,  // shift left, then or
  kSre,  // shift right, then exclusive or
  kTas,  // S = A and X, store S and high byte + 1
  kXaa,  // A = (A or $EE) and X and the operand
};

inline constexpr int kMnemonicCount = static_cast<int>(Mnemonic::kXaa) + 1;

enum class Mode : uint8 {
  kImplied,      // no operand
  kAccumulator,  // ASL A
  kImmediate,    // #$nn
  kZeroPage,     // $nn
  kZeroPageX,    // $nn,X (wraps within the zero page)
  kZeroPageY,    // $nn,Y
  kAbsolute,     // $nnnn
  kAbsoluteX,    // $nnnn,X
  kAbsoluteY,    // $nnnn,Y
  kIndirect,     // ($nnnn), JMP only
  kIndirectX,    // ($nn,X)
  kIndirectY,    // ($nn),Y
  kRelative,     // a branch's signed offset
};

// What an instruction does with the byte its addressing mode names. A shift in the accumulator
// mode modifies A instead; flow, stack and register instructions have kNone.
enum class Access : uint8 { kNone, kRead, kWrite, kReadModifyWrite };

struct MnemonicInfo {
  Mnemonic mnemonic;
  std::string_view name;  // as an assembler writes it
  Access access;
};

// Indexed by Mnemonic.
inline constexpr std::array<MnemonicInfo, kMnemonicCount> kMnemonics = [] {
  using enum Mnemonic;
  using enum Access;
  return std::array<MnemonicInfo, kMnemonicCount>{{
      {kAdc, "ADC", kRead},
      {kAnd, "AND", kRead},
      {kAsl, "ASL", kReadModifyWrite},
      {kBcc, "BCC", kNone},
      {kBcs, "BCS", kNone},
      {kBeq, "BEQ", kNone},
      {kBit, "BIT", kRead},
      {kBmi, "BMI", kNone},
      {kBne, "BNE", kNone},
      {kBpl, "BPL", kNone},
      {kBrk, "BRK", kNone},
      {kBvc, "BVC", kNone},
      {kBvs, "BVS", kNone},
      {kClc, "CLC", kNone},
      {kCld, "CLD", kNone},
      {kCli, "CLI", kNone},
      {kClv, "CLV", kNone},
      {kCmp, "CMP", kRead},
      {kCpx, "CPX", kRead},
      {kCpy, "CPY", kRead},
      {kDec, "DEC", kReadModifyWrite},
      {kDex, "DEX", kNone},
      {kDey, "DEY", kNone},
      {kEor, "EOR", kRead},
      {kInc, "INC", kReadModifyWrite},
      {kInx, "INX", kNone},
      {kIny, "INY", kNone},
      {kJmp, "JMP", kNone},
      {kJsr, "JSR", kNone},
      {kLda, "LDA", kRead},
      {kLdx, "LDX", kRead},
      {kLdy, "LDY", kRead},
      {kLsr, "LSR", kReadModifyWrite},
      {kNop, "NOP", kRead},
      {kOra, "ORA", kRead},
      {kPha, "PHA", kNone},
      {kPhp, "PHP", kNone},
      {kPla, "PLA", kNone},
      {kPlp, "PLP", kNone},
      {kRol, "ROL", kReadModifyWrite},
      {kRor, "ROR", kReadModifyWrite},
      {kRti, "RTI", kNone},
      {kRts, "RTS", kNone},
      {kSbc, "SBC", kRead},
      {kSec, "SEC", kNone},
      {kSed, "SED", kNone},
      {kSei, "SEI", kNone},
      {kSta, "STA", kWrite},
      {kStx, "STX", kWrite},
      {kSty, "STY", kWrite},
      {kTax, "TAX", kNone},
      {kTay, "TAY", kNone},
      {kTsx, "TSX", kNone},
      {kTxa, "TXA", kNone},
      {kTxs, "TXS", kNone},
      {kTya, "TYA", kNone},
      {kAlr, "ALR", kRead},
      {kAnc, "ANC", kRead},
      {kArr, "ARR", kRead},
      {kAxs, "AXS", kRead},
      {kDcp, "DCP", kReadModifyWrite},
      {kIsb, "ISB", kReadModifyWrite},
      {kJam, "JAM", kNone},
      {kLas, "LAS", kReadModifyWrite},
      {kLax, "LAX", kRead},
      {kLxa, "LXA", kRead},
      {kRla, "RLA", kReadModifyWrite},
      {kRra, "RRA", kReadModifyWrite},
      {kSax, "SAX", kWrite},
      {kSha, "SHA", kWrite},
      {kShx, "SHX", kWrite},
      {kShy, "SHY", kWrite},
      {kSlo, "SLO", kReadModifyWrite},
      {kSre, "SRE", kReadModifyWrite},
      {kTas, "TAS", kWrite},
      {kXaa, "XAA", kRead},
  }};
}();

constexpr const MnemonicInfo& InfoOf(Mnemonic m) { return kMnemonics[static_cast<int>(m)]; }

struct Opcode {
  Mnemonic mnemonic;
  Mode mode;
  uint8 cycles;  // base cost; page crossings, taken branches and JAM add to it
};

inline constexpr std::array<Opcode, 256> kOpcodes = [] {
  using enum Mnemonic;
  using enum Mode;
  return std::array<Opcode, 256>{{
      {kBrk, kImplied, 7},      // $00
      {kOra, kIndirectX, 6},    // $01
      {kJam, kImplied, 2},      // $02
      {kSlo, kIndirectX, 8},    // $03
      {kNop, kZeroPage, 3},     // $04
      {kOra, kZeroPage, 3},     // $05
      {kAsl, kZeroPage, 5},     // $06
      {kSlo, kZeroPage, 5},     // $07
      {kPhp, kImplied, 3},      // $08
      {kOra, kImmediate, 2},    // $09
      {kAsl, kAccumulator, 2},  // $0A
      {kAnc, kImmediate, 2},    // $0B
      {kNop, kAbsolute, 4},     // $0C
      {kOra, kAbsolute, 4},     // $0D
      {kAsl, kAbsolute, 6},     // $0E
      {kSlo, kAbsolute, 6},     // $0F
      {kBpl, kRelative, 2},     // $10
      {kOra, kIndirectY, 5},    // $11
      {kJam, kImplied, 2},      // $12
      {kSlo, kIndirectY, 8},    // $13
      {kNop, kZeroPageX, 4},    // $14
      {kOra, kZeroPageX, 4},    // $15
      {kAsl, kZeroPageX, 6},    // $16
      {kSlo, kZeroPageX, 6},    // $17
      {kClc, kImplied, 2},      // $18
      {kOra, kAbsoluteY, 4},    // $19
      {kNop, kImplied, 2},      // $1A
      {kSlo, kAbsoluteY, 7},    // $1B
      {kNop, kAbsoluteX, 4},    // $1C
      {kOra, kAbsoluteX, 4},    // $1D
      {kAsl, kAbsoluteX, 7},    // $1E
      {kSlo, kAbsoluteX, 7},    // $1F
      {kJsr, kAbsolute, 6},     // $20
      {kAnd, kIndirectX, 6},    // $21
      {kJam, kImplied, 2},      // $22
      {kRla, kIndirectX, 8},    // $23
      {kBit, kZeroPage, 3},     // $24
      {kAnd, kZeroPage, 3},     // $25
      {kRol, kZeroPage, 5},     // $26
      {kRla, kZeroPage, 5},     // $27
      {kPlp, kImplied, 4},      // $28
      {kAnd, kImmediate, 2},    // $29
      {kRol, kAccumulator, 2},  // $2A
      {kAnc, kImmediate, 2},    // $2B
      {kBit, kAbsolute, 4},     // $2C
      {kAnd, kAbsolute, 4},     // $2D
      {kRol, kAbsolute, 6},     // $2E
      {kRla, kAbsolute, 6},     // $2F
      {kBmi, kRelative, 2},     // $30
      {kAnd, kIndirectY, 5},    // $31
      {kJam, kImplied, 2},      // $32
      {kRla, kIndirectY, 8},    // $33
      {kNop, kZeroPageX, 4},    // $34
      {kAnd, kZeroPageX, 4},    // $35
      {kRol, kZeroPageX, 6},    // $36
      {kRla, kZeroPageX, 6},    // $37
      {kSec, kImplied, 2},      // $38
      {kAnd, kAbsoluteY, 4},    // $39
      {kNop, kImplied, 2},      // $3A
      {kRla, kAbsoluteY, 7},    // $3B
      {kNop, kAbsoluteX, 4},    // $3C
      {kAnd, kAbsoluteX, 4},    // $3D
      {kRol, kAbsoluteX, 7},    // $3E
      {kRla, kAbsoluteX, 7},    // $3F
      {kRti, kImplied, 6},      // $40
      {kEor, kIndirectX, 6},    // $41
      {kJam, kImplied, 2},      // $42
      {kSre, kIndirectX, 8},    // $43
      {kNop, kZeroPage, 3},     // $44
      {kEor, kZeroPage, 3},     // $45
      {kLsr, kZeroPage, 5},     // $46
      {kSre, kZeroPage, 5},     // $47
      {kPha, kImplied, 3},      // $48
      {kEor, kImmediate, 2},    // $49
      {kLsr, kAccumulator, 2},  // $4A
      {kAlr, kImmediate, 2},    // $4B
      {kJmp, kAbsolute, 3},     // $4C
      {kEor, kAbsolute, 4},     // $4D
      {kLsr, kAbsolute, 6},     // $4E
      {kSre, kAbsolute, 6},     // $4F
      {kBvc, kRelative, 2},     // $50
      {kEor, kIndirectY, 5},    // $51
      {kJam, kImplied, 2},      // $52
      {kSre, kIndirectY, 8},    // $53
      {kNop, kZeroPageX, 4},    // $54
      {kEor, kZeroPageX, 4},    // $55
      {kLsr, kZeroPageX, 6},    // $56
      {kSre, kZeroPageX, 6},    // $57
      {kCli, kImplied, 2},      // $58
      {kEor, kAbsoluteY, 4},    // $59
      {kNop, kImplied, 2},      // $5A
      {kSre, kAbsoluteY, 7},    // $5B
      {kNop, kAbsoluteX, 4},    // $5C
      {kEor, kAbsoluteX, 4},    // $5D
      {kLsr, kAbsoluteX, 7},    // $5E
      {kSre, kAbsoluteX, 7},    // $5F
      {kRts, kImplied, 6},      // $60
      {kAdc, kIndirectX, 6},    // $61
      {kJam, kImplied, 2},      // $62
      {kRra, kIndirectX, 8},    // $63
      {kNop, kZeroPage, 3},     // $64
      {kAdc, kZeroPage, 3},     // $65
      {kRor, kZeroPage, 5},     // $66
      {kRra, kZeroPage, 5},     // $67
      {kPla, kImplied, 4},      // $68
      {kAdc, kImmediate, 2},    // $69
      {kRor, kAccumulator, 2},  // $6A
      {kArr, kImmediate, 2},    // $6B
      {kJmp, kIndirect, 5},     // $6C
      {kAdc, kAbsolute, 4},     // $6D
      {kRor, kAbsolute, 6},     // $6E
      {kRra, kAbsolute, 6},     // $6F
      {kBvs, kRelative, 2},     // $70
      {kAdc, kIndirectY, 5},    // $71
      {kJam, kImplied, 2},      // $72
      {kRra, kIndirectY, 8},    // $73
      {kNop, kZeroPageX, 4},    // $74
      {kAdc, kZeroPageX, 4},    // $75
      {kRor, kZeroPageX, 6},    // $76
      {kRra, kZeroPageX, 6},    // $77
      {kSei, kImplied, 2},      // $78
      {kAdc, kAbsoluteY, 4},    // $79
      {kNop, kImplied, 2},      // $7A
      {kRra, kAbsoluteY, 7},    // $7B
      {kNop, kAbsoluteX, 4},    // $7C
      {kAdc, kAbsoluteX, 4},    // $7D
      {kRor, kAbsoluteX, 7},    // $7E
      {kRra, kAbsoluteX, 7},    // $7F
      {kNop, kImmediate, 2},    // $80
      {kSta, kIndirectX, 6},    // $81
      {kNop, kImmediate, 2},    // $82
      {kSax, kIndirectX, 6},    // $83
      {kSty, kZeroPage, 3},     // $84
      {kSta, kZeroPage, 3},     // $85
      {kStx, kZeroPage, 3},     // $86
      {kSax, kZeroPage, 3},     // $87
      {kDey, kImplied, 2},      // $88
      {kNop, kImmediate, 2},    // $89
      {kTxa, kImplied, 2},      // $8A
      {kXaa, kImmediate, 2},    // $8B
      {kSty, kAbsolute, 4},     // $8C
      {kSta, kAbsolute, 4},     // $8D
      {kStx, kAbsolute, 4},     // $8E
      {kSax, kAbsolute, 4},     // $8F
      {kBcc, kRelative, 2},     // $90
      {kSta, kIndirectY, 6},    // $91
      {kJam, kImplied, 2},      // $92
      {kSha, kIndirectY, 6},    // $93
      {kSty, kZeroPageX, 4},    // $94
      {kSta, kZeroPageX, 4},    // $95
      {kStx, kZeroPageY, 4},    // $96
      {kSax, kZeroPageY, 4},    // $97
      {kTya, kImplied, 2},      // $98
      {kSta, kAbsoluteY, 5},    // $99
      {kTxs, kImplied, 2},      // $9A
      {kTas, kAbsoluteY, 5},    // $9B
      {kShy, kAbsoluteX, 5},    // $9C
      {kSta, kAbsoluteX, 5},    // $9D
      {kShx, kAbsoluteY, 5},    // $9E
      {kSha, kAbsoluteY, 5},    // $9F
      {kLdy, kImmediate, 2},    // $A0
      {kLda, kIndirectX, 6},    // $A1
      {kLdx, kImmediate, 2},    // $A2
      {kLax, kIndirectX, 6},    // $A3
      {kLdy, kZeroPage, 3},     // $A4
      {kLda, kZeroPage, 3},     // $A5
      {kLdx, kZeroPage, 3},     // $A6
      {kLax, kZeroPage, 3},     // $A7
      {kTay, kImplied, 2},      // $A8
      {kLda, kImmediate, 2},    // $A9
      {kTax, kImplied, 2},      // $AA
      {kLxa, kImmediate, 2},    // $AB
      {kLdy, kAbsolute, 4},     // $AC
      {kLda, kAbsolute, 4},     // $AD
      {kLdx, kAbsolute, 4},     // $AE
      {kLax, kAbsolute, 4},     // $AF
      {kBcs, kRelative, 2},     // $B0
      {kLda, kIndirectY, 5},    // $B1
      {kJam, kImplied, 2},      // $B2
      {kLax, kIndirectY, 5},    // $B3
      {kLdy, kZeroPageX, 4},    // $B4
      {kLda, kZeroPageX, 4},    // $B5
      {kLdx, kZeroPageY, 4},    // $B6
      {kLax, kZeroPageY, 4},    // $B7
      {kClv, kImplied, 2},      // $B8
      {kLda, kAbsoluteY, 4},    // $B9
      {kTsx, kImplied, 2},      // $BA
      {kLas, kAbsoluteY, 4},    // $BB
      {kLdy, kAbsoluteX, 4},    // $BC
      {kLda, kAbsoluteX, 4},    // $BD
      {kLdx, kAbsoluteY, 4},    // $BE
      {kLax, kAbsoluteY, 4},    // $BF
      {kCpy, kImmediate, 2},    // $C0
      {kCmp, kIndirectX, 6},    // $C1
      {kNop, kImmediate, 2},    // $C2
      {kDcp, kIndirectX, 8},    // $C3
      {kCpy, kZeroPage, 3},     // $C4
      {kCmp, kZeroPage, 3},     // $C5
      {kDec, kZeroPage, 5},     // $C6
      {kDcp, kZeroPage, 5},     // $C7
      {kIny, kImplied, 2},      // $C8
      {kCmp, kImmediate, 2},    // $C9
      {kDex, kImplied, 2},      // $CA
      {kAxs, kImmediate, 2},    // $CB
      {kCpy, kAbsolute, 4},     // $CC
      {kCmp, kAbsolute, 4},     // $CD
      {kDec, kAbsolute, 6},     // $CE
      {kDcp, kAbsolute, 6},     // $CF
      {kBne, kRelative, 2},     // $D0
      {kCmp, kIndirectY, 5},    // $D1
      {kJam, kImplied, 2},      // $D2
      {kDcp, kIndirectY, 8},    // $D3
      {kNop, kZeroPageX, 4},    // $D4
      {kCmp, kZeroPageX, 4},    // $D5
      {kDec, kZeroPageX, 6},    // $D6
      {kDcp, kZeroPageX, 6},    // $D7
      {kCld, kImplied, 2},      // $D8
      {kCmp, kAbsoluteY, 4},    // $D9
      {kNop, kImplied, 2},      // $DA
      {kDcp, kAbsoluteY, 7},    // $DB
      {kNop, kAbsoluteX, 4},    // $DC
      {kCmp, kAbsoluteX, 4},    // $DD
      {kDec, kAbsoluteX, 7},    // $DE
      {kDcp, kAbsoluteX, 7},    // $DF
      {kCpx, kImmediate, 2},    // $E0
      {kSbc, kIndirectX, 6},    // $E1
      {kNop, kImmediate, 3},    // $E2
      {kIsb, kIndirectX, 8},    // $E3
      {kCpx, kZeroPage, 3},     // $E4
      {kSbc, kZeroPage, 3},     // $E5
      {kInc, kZeroPage, 5},     // $E6
      {kIsb, kZeroPage, 5},     // $E7
      {kInx, kImplied, 2},      // $E8
      {kSbc, kImmediate, 2},    // $E9
      {kNop, kImplied, 2},      // $EA
      {kSbc, kImmediate, 2},    // $EB
      {kCpx, kAbsolute, 4},     // $EC
      {kSbc, kAbsolute, 4},     // $ED
      {kInc, kAbsolute, 6},     // $EE
      {kIsb, kAbsolute, 6},     // $EF
      {kBeq, kRelative, 2},     // $F0
      {kSbc, kIndirectY, 5},    // $F1
      {kJam, kImplied, 2},      // $F2
      {kIsb, kIndirectY, 8},    // $F3
      {kNop, kZeroPageX, 4},    // $F4
      {kSbc, kZeroPageX, 4},    // $F5
      {kInc, kZeroPageX, 6},    // $F6
      {kIsb, kZeroPageX, 6},    // $F7
      {kSed, kImplied, 2},      // $F8
      {kSbc, kAbsoluteY, 4},    // $F9
      {kNop, kImplied, 2},      // $FA
      {kIsb, kAbsoluteY, 7},    // $FB
      {kNop, kAbsoluteX, 4},    // $FC
      {kSbc, kAbsoluteX, 4},    // $FD
      {kInc, kAbsoluteX, 7},    // $FE
      {kIsb, kAbsoluteX, 7},    // $FF
  }};
}();

// Bytes an instruction of that addressing mode occupies, opcode included.
constexpr int InstructionLength(Mode mode) {
  switch (mode) {
    case Mode::kImplied:
    case Mode::kAccumulator:
      return 1;
    case Mode::kAbsolute:
    case Mode::kAbsoluteX:
    case Mode::kAbsoluteY:
    case Mode::kIndirect:
      return 3;
    default:
      return 2;
  }
}

// Whether the opcode belongs to the published instruction set. NOP and SBC have undocumented
// opcodes of their own beside $EA and $E9.
constexpr bool IsDocumented(int opcode) {
  const Mnemonic m = kOpcodes[opcode & 0xFF].mnemonic;
  if (m > Mnemonic::kTya) return false;
  if (m == Mnemonic::kNop) return opcode == 0xEA;
  if (m == Mnemonic::kSbc) return opcode != 0xEB;
  return true;
}

namespace internal {
constexpr int DocumentedCount() {
  int n = 0;
  for (int op = 0; op < 256; ++op) n += IsDocumented(op);
  return n;
}
static_assert(DocumentedCount() == 151, "the published set has 151 opcodes");
}  // namespace internal

namespace internal {
constexpr bool MnemonicsInOrder() {
  for (int i = 0; i < kMnemonicCount; ++i) {
    if (kMnemonics[i].mnemonic != static_cast<Mnemonic>(i)) return false;
  }
  return true;
}
static_assert(MnemonicsInOrder(), "kMnemonics must follow the order of Mnemonic");
}  // namespace internal

}  // namespace veku::cpu

#endif  // VEKU_CPU_OPCODES_H_
