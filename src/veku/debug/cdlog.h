// The code/data logger: marks which PRG and CHR bytes were run, read or drawn. Nothing turns it
// on yet; the picture and sound units test debug_loggingCD before marking anything.
#ifndef VEKU_DEBUG_CDLOG_H_
#define VEKU_DEBUG_CDLOG_H_

#include "veku/types.h"

extern int debug_loggingCD;  // non-zero while logging

// One mark byte per PRG byte: 0x01 code, 0x02 data, 0x40 sample data.
extern uint8* cdloggerdata;
extern int32 datacount;
extern int32 undefinedcount;
// One mark byte per CHR byte: bit 0 rendered, bit 1 read through $2007.
extern uint8* cdloggervdata;
extern int32 rendercount;
extern int32 vromreadcount;
extern int32 undefinedvromcount;

// The offset of CPU address A ($8000-$FFFF) within the PRG ROM, or -1 outside it (always -1
// until the logger is built).
int GetPRGAddress(int A);

#endif  // VEKU_DEBUG_CDLOG_H_
