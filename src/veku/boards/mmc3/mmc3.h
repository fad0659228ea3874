// The MMC3 base, shared by every board built on it: two switchable 8 KiB PRG windows and two
// fixed ones, eight CHR bank registers, software mirroring, optional work RAM and a scanline
// counter that raises the cartridge interrupt.
//
// A board calls GenMMC3_Init and then replaces what differs: the three mapping hooks (every bank
// goes through pwrap and cwrap, raw; the core masks it by the chip size, so the fixed banks are
// passed as 0xFE and 0xFF), its callbacks and handlers. Its extra registers live in EXPREGS, which
// its power or reset clears and which it saves as "EXPR" with MMC3_SaveExtra. Only one cartridge
// is loaded at a time, so the base's registers are one set for the process.
#ifndef VEKU_BOARDS_MMC3_MMC3_H_
#define VEKU_BOARDS_MMC3_MMC3_H_

#include "veku/boards/board.h"

extern uint8 MMC3_cmd;    // bits 0-2 the register that $8001 writes, 6 PRG mode, 7 CHR inversion
extern uint8 DRegBuf[8];  // bank registers R0-R7
extern uint8 EXPREGS[8];  // the derived boards' own registers
extern uint8 A000B;       // last mirroring value, replayed by FixMMC3CHR
extern uint8 A001B;       // last $A001 value; stored only
extern uint8 IRQCount;    // scanline counter
extern uint8 IRQLatch;    // its reload value
extern uint8 IRQa;        // interrupt enabled
extern uint8 IRQReload;   // reload at the next clock
extern uint8 mmc3opts;    // bit 0 work RAM present, bit 1 battery-backed
extern uint8* WRAM;       // work RAM, or null
extern uint8* CHRRAM;     // a derived board's CHR RAM (CHR chip 16), or null
extern int isRevB;        // 0: a counter of 0 raises the interrupt only when it counted down to it
extern const uint8 m114_perm[8];  // the command permutation of board 114 and its kin

extern void (*pwrap)(uint32 A, uint8 V);  // one 8 KiB PRG bank at $8000, $A000, $C000 or $E000
extern void (*cwrap)(uint32 A, uint8 V);  // one 1 KiB CHR bank at $0000-$1C00
extern void (*mwrap)(uint8 V);            // a mirroring value; may be null

void GENPWRAP(uint32 A, uint8 V);  // setprg8(A, V & 0x7F)
void GENCWRAP(uint32 A, uint8 V);  // setchr1(A, V)
void GENMWRAP(uint8 V);            // stores V in A000B; bit 0 clear vertical, set horizontal
void GENNOMWRAP(uint8 V);          // stores V in A000B only

// Sizes in KiB; wram 0 means none; battery non-zero makes the work RAM the battery block. The
// PRG and CHR sizes do not limit bank numbers.
void GenMMC3_Init(CartInfo* info, int prg, int chr, int wram, int battery);
void GenMMC3Power();
void MMC3RegReset();  // bank registers and counter; mirroring and work RAM stay
void GenMMC3Restore(int version);
void GenMMC3Close();  // frees CHRRAM and WRAM; a board with a close of its own calls it

void MMC3_CMDWrite(uint32 A, uint8 V);  // $8000-$BFFF, decoded by A & 0xE001
void MMC3_IRQWrite(uint32 A, uint8 V);  // $C000-$FFFF, decoded by A & 0xE001
void FixMMC3PRG(int cmd);               // re-applies the PRG banks for that command value
void FixMMC3CHR(int cmd);               // re-applies the CHR banks, then the mirroring

// Allocates size bytes of zeroed CHR RAM as CHRRAM, CHR chip 16, writable, cleared at power and
// saved as "CRAM" (its own tag: the loader saves CHR RAM of its own as "CHRR").
void MMC3_AddChrRam(uint32 size);
// Saves the first count bytes of EXPREGS as "EXPR".
void MMC3_SaveExtra(uint32 count);

#endif  // VEKU_BOARDS_MMC3_MMC3_H_
