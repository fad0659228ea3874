// A one-line 6502 assembler and a disassembler, for patching and showing code in a debugger. Both
// know the published instruction set only.
#ifndef VEKU_DEBUG_ASM_H_
#define VEKU_DEBUG_ASM_H_

#include "veku/types.h"

// Assembles one instruction that will stand at `addr` into output[0..2] (unused bytes 0).
// Returns 0, or 1 (output all 0) when the text is no instruction it accepts. Numbers are
// hexadecimal after "$" ("#$" for immediates); "[" or "{" may stand for "(", "0x" for "$", and
// ";" starts a comment. The accumulator forms take no operand ("ASL", not "ASL A").
int Assemble(uint8* output, int addr, const char* text);

// The text of the instruction whose bytes are given, with the effective address and the byte
// there as GetMem shows them. `addr` is the address that follows the instruction, so a branch
// goes to addr plus its offset. The text lives in a buffer that the next call overwrites.
char* Disassemble(int addr, const uint8* opcode);

#endif  // VEKU_DEBUG_ASM_H_
