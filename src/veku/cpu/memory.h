// The CPU's address space: one read and one write handler for each of the 65536 addresses, the
// console RAM and its mirrors, and the open bus.
//
// Later installations overwrite earlier ones address by address; a handler that wants to keep
// the one it replaces fetches it with GetReadHandler or GetWriteHandler first and calls it.
#ifndef VEKU_CPU_MEMORY_H_
#define VEKU_CPU_MEMORY_H_

#include "veku/types.h"

using readfunc = uint8 (*)(uint32 A);
using writefunc = void (*)(uint32 A, uint8 V);

extern uint8* RAM;  // the 2048 bytes of console work RAM
extern readfunc ARead[0x10000];
extern writefunc BWrite[0x10000];

// Shadow tables for $8000-$FFFF (index = address - $8000), present while the Game Genie wraps the
// cartridge; RWWrap is 1 while they exist. Meanwhile the setters and getters use them for
// addresses above $7FFF, and the live tables keep serving the CPU.
extern readfunc* AReadG;
extern writefunc* BWriteG;
extern int RWWrap;

// Install a handler for every address from start to end inclusive (none when start > end); null
// installs open bus.
void SetReadHandler(int32 start, int32 end, readfunc func);
void SetWriteHandler(int32 start, int32 end, writefunc func);
readfunc GetReadHandler(int32 a);
writefunc GetWriteHandler(int32 a);

uint8 ANull(uint32 A);          // open bus: the CPU's last data-bus byte
void BNull(uint32 A, uint8 V);  // ignores the write
uint8 ARAML(uint32 A);          // RAM, $0000-$07FF
void BRAML(uint32 A, uint8 V);
uint8 ARAMH(uint32 A);  // RAM through its mirrors, $0800-$1FFF
void BRAMH(uint32 A, uint8 V);

// Creates the shadow tables (false when memory runs out; a second call keeps the tables it
// made), and copies them into the live tables and drops them.
bool AllocGenieRW();
void FlushGenieRW();

#endif  // VEKU_CPU_MEMORY_H_
