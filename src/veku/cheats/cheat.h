// The cheat engine as the rest of the core calls it. The RAM page table is kept so that cheats
// can reach the registered memory; the cheat list itself, its side file and the substitute read
// handlers are not built yet, so no cheat is ever active.
#ifndef VEKU_CHEATS_CHEAT_H_
#define VEKU_CHEATS_CHEAT_H_

#include <cstdio>

#include "veku/types.h"

// One pointer per 1 KiB of CPU address space; null where no memory is registered.
extern uint8* CheatRPtrs[64];

void VEKU_CheatResetRAM();
// Registers count 1 KiB pages of p from CPU address A on (a page boundary): A + k reads p[k].
// Pages beyond the 64 are ignored.
void VEKU_CheatAddRAM(int count, uint32 A, uint8* p);
// At the end of each power-on: re-installs the loaded cheats over the fresh handlers.
void VEKU_PowerCheats();
// After a game is loaded (not NSF music): the game's cheat file, or the given stream.
void VEKU_LoadGameCheats(FILE* override);
// When the game closes (not NSF music): writes the list back if it changed, or discards it with
// nosave, and removes every cheat.
void VEKU_FlushGameCheats(FILE* override, int nosave);

#endif  // VEKU_CHEATS_CHEAT_H_
