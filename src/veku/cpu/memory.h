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

// The fast CPU path's shortcut past the read table: DirectReads[a >> 11] points at the 2 KiB
// block that address a reads from when every read handler in its block is the plain RAM or the
// plain cartridge bank read, and is null otherwise. Whoever changes a live read handler or a CPU
// page says so through MarkReadHandlersChanged or MarkCpuPageChanged, which null the pointer at
// once; RefreshDirectReads looks at the changed blocks again, between slices.
extern const uint8* DirectReads[32];
void MarkReadHandlersChanged(int32 start, int32 end);
void MarkCpuPageChanged(int x);
void RefreshDirectReads();
extern uint32 StaleDirectReads;      // a bit for each block that waits for RefreshDirectReads
extern const uint8* DirectReadsRam;  // the RAM that the RAM blocks' pointers were taken from
// Whether some block waits for RefreshDirectReads; the CPU asks before each slice.
inline bool DirectReadsStale() { return StaleDirectReads != 0 || DirectReadsRam != RAM; }

// A count that moves whenever a byte the fast CPU path reads without a handler may have changed,
// or a block may read from elsewhere: every write of the fast path, every read through a handler
// (whose body may write), every change of a handler or a CPU page, every refresh of DirectReads,
// and each frame's start (whatever the caller did between frames: a state load, a cheat, a poke).
// Equal counts say nothing changed; a wait loop's bytes are then not compared again.
extern uint64 CpuMemoryGeneration;
inline void NoteCpuMemoryChanged() { ++CpuMemoryGeneration; }

#endif  // VEKU_CPU_MEMORY_H_
