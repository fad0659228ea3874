// The CPU's address space: one read and one write handler for each of the 65536 addresses, the
// console RAM and its mirrors, and the open bus.
#ifndef VEKU_CPU_MEMORY_H_
#define VEKU_CPU_MEMORY_H_

#include "veku/types.h"

using readfunc = uint8 (*)(uint32 A);
using writefunc = void (*)(uint32 A, uint8 V);

extern uint8* RAM;  // the 2048 bytes of console work RAM
extern readfunc ARead[0x10000];
extern writefunc BWrite[0x10000];

// Shadow tables for $8000-$FFFF while the Game Genie wraps the cartridge.
extern readfunc* AReadG;
extern writefunc* BWriteG;
extern int RWWrap;

// Install a handler for every address from start to end inclusive; null installs open bus.
void SetReadHandler(int32 start, int32 end, readfunc func);
void SetWriteHandler(int32 start, int32 end, writefunc func);
readfunc GetReadHandler(int32 a);
writefunc GetWriteHandler(int32 a);

uint8 ANull(uint32 A);
void BNull(uint32 A, uint8 V);
uint8 ARAML(uint32 A);
void BRAML(uint32 A, uint8 V);
uint8 ARAMH(uint32 A);
void BRAMH(uint32 A, uint8 V);

bool AllocGenieRW();
void FlushGenieRW();

#endif  // VEKU_CPU_MEMORY_H_
