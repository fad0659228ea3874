// The code/data logger: marks which PRG and CHR bytes were run, read or drawn. A front end turns
// it on by supplying the maps and setting debug_loggingCD; the debugger's per-instruction check
// tests debug_loggingCD before marking anything, and LogDPCM marks sample bytes for a caller
// that asks. The picture unit does not mark its CHR reads: the CHR map and its counts stay as
// the front end left them.
#ifndef VEKU_DEBUG_CDLOG_H_
#define VEKU_DEBUG_CDLOG_H_

#include "veku/types.h"

extern int debug_loggingCD;  // non-zero while logging

// Bits of a PRG mark byte.
enum : uint8 {
  CD_CODE = 0x01,
  CD_DATA = 0x02,
  CD_WINDOW = 0x0C,         // the 8 KiB CPU window it was reached through: (A >> 11) & 0x0C
  CD_INDIRECT_CODE = 0x10,  // run after an indirect jump
  CD_INDIRECT_DATA = 0x20,  // read through (zp,X) or (zp),Y
  CD_SAMPLE = 0x40,         // fetched as sample data by the sound unit
};

// One mark byte per byte of the first PRG chip (PRGsize[0] of them), or null.
extern uint8* cdloggerdata;
extern int32 codecount;
extern int32 datacount;
extern int32 undefinedcount;
extern bool indirectnext;  // the previous logged instruction was JMP (ind)
// One mark byte per CHR byte: bit 0 rendered, bit 1 read through $2007.
extern uint8* cdloggervdata;
extern int32 rendercount;
extern int32 vromreadcount;
extern int32 undefinedvromcount;

// The offset of CPU address A ($8000-$FFFF) within the first PRG chip, or -1 outside it.
int GetPRGAddress(int A);

// Marks an instruction at the PC (`size` bytes, as `opcode` holds them) as code and the byte at
// its effective address A as data.
void LogCDData(const uint8* opcode, uint16 A, int size);
// Marks a vector's two bytes at A as data.
void LogCDVectors(int A);

#endif  // VEKU_DEBUG_CDLOG_H_
