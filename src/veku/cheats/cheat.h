// The cheat engine: a per-game list of cheats, the read handlers that substitute cheat values,
// the game's cheat file, Game Genie and Pro Action Replay codes, and a search over registered RAM.
//
// The core registers RAM pages at every power-on (console RAM, then whatever the board adds),
// re-installs the substitute cheats at the end of power-on, reads the cheat file after a game is
// loaded and flushes the list when the game closes. With no cheat file nothing here touches the
// console.
//
// Two kinds of cheat: an old-style cheat (type 0) is a value written into registered RAM by
// VEKU_ApplyPeriodicCheats; a read-substitute cheat (type 1) answers CPU reads of its address,
// always or, with a compare value, only when the byte underneath equals it.
#ifndef VEKU_CHEATS_CHEAT_H_
#define VEKU_CHEATS_CHEAT_H_

#include <cstdio>
#include <vector>

#include "veku/types.h"

// One pointer per 1 KiB of CPU address space, at the byte that the page's first address reaches;
// null where no memory is registered. Dropped when the game closes.
extern uint8* CheatRPtrs[64];

// The addresses that substitute cheats answer now, in the order they were installed; for tools
// that mark frozen addresses.
extern std::vector<uint16> FrozenAddresses;
extern int FrozenAddressCount;

void VEKU_CheatResetRAM();
// Registers count 1 KiB pages of p from CPU address A on (a page boundary): A + k reads p[k].
// Pages beyond the 64 are ignored.
void VEKU_CheatAddRAM(int count, uint32 A, uint8* p);
// At the end of each power-on: re-installs the substitute cheats over the fresh handlers.
void VEKU_PowerCheats();
// Writes every enabled old-style cheat into registered RAM. The frame does not call it.
void VEKU_ApplyPeriodicCheats();
// The byte a CPU read of A gives through the handler table; 0 above $FFFF.
uint8 VEKU_CheatGetByte(uint32 A);
// Into registered RAM when A's page is registered, else through the CPU write handler.
void VEKU_CheatSetByte(uint32 A, uint8 V);

// After a game is loaded (not NSF music): adds the cheats of the game's cheat file, or of the
// given stream. A file that cannot be opened is no error.
void VEKU_LoadGameCheats(FILE* override);
// When the game closes (not NSF music): writes the list to the given stream, or back to the
// game's cheat file if it changed since loading (deleting the file when the list became empty),
// unless nosave; then empties the list and removes every substitute handler. The registered
// pages stay: network play flushes and reloads the list while the game runs.
void VEKU_FlushGameCheats(FILE* override, int nosave);

// The list, addressed by index from 0. Every change takes effect at once.
// compare is -1 for none, else 0-255; type 0 old-style, 1 read substitute.
int VEKUI_AddCheat(const char* name, uint32 address, uint8 value, int compare, int type);
int VEKUI_DelCheat(uint32 which);
// Copies the fields into the non-null pointers; *name stays valid until the entry changes.
int VEKUI_GetCheat(uint32 which, char** name, uint32* address, uint8* value, int* compare,
                   int* enabled, int* type);
// A null name, a negative address, value or enabled and a compare below -1 leave that field.
int VEKUI_SetCheat(uint32 which, const char* name, int address, int value, int compare, int enabled,
                   int type);
// The new status (0 or 1), or -1 when there is no such entry.
int VEKUI_ToggleCheat(uint32 which);
// Calls callback for each entry until it returns 0.
void VEKUI_ListCheats(int (*callback)(char* name, uint32 address, uint8 value, int compare,
                                      int enabled, int type, void* data),
                      void* data);

// 1 and the results for a 6- or 8-letter Game Genie code; 0 for any other length.
int VEKUI_DecodeGG(const char* code, int* address, int* value, int* compare);
// 1 and the results for an 8-digit Pro Action Replay code; 0 otherwise.
int VEKUI_DecodePAR(const char* code, int* address, int* value, int* compare, int* type);

// The search over registered RAM. Each address holds an original value and may be excluded;
// the candidates are the addresses neither excluded nor unsearchable.
void VEKUI_CheatSearchBegin();
// Excludes every candidate for which the condition of type (0-8) fails.
void VEKUI_CheatSearchEnd(int type, uint8 first, uint8 second);
void VEKUI_CheatSearchSetCurrentAsOriginal();
void VEKUI_CheatSearchShowExcluded();
int VEKUI_CheatSearchGetCount();
// Each candidate with its original and current value, in address order, until callback gives 0.
void VEKUI_CheatSearchGet(int (*callback)(uint32 address, uint8 original, uint8 current,
                                          void* data),
                          void* data);
// Candidates number first to last (counted from 0) only.
void VEKUI_CheatSearchGetRange(uint32 first, uint32 last,
                               int (*callback)(uint32 address, uint8 original, uint8 current));

#endif  // VEKU_CHEATS_CHEAT_H_
