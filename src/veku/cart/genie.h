// The Game Genie pass-through cartridge. With the core's Game Genie setting on, each power-on
// first runs the Game Genie's own program and patterns (its code-entry screen) while the game's
// board maps into shadow tables; the start command hands the cartridge space back to the game and
// patches CPU reads of up to three addresses.
#ifndef VEKU_CART_GENIE_H_
#define VEKU_CART_GENIE_H_

#include "veku/types.h"

// 0 no Game Genie; 1 its screen runs or is armed for the next power-on; 2 the game runs.
extern int geniestage;
// The game's pattern pages while the Game Genie screen runs (VPageR points here then).
extern uint8* VPageG[8];

// At load: reads the Game Genie image (side file gg.rom, with or without a 16-byte iNES header)
// once per process and arms it. A missing or short image prints why and leaves it off.
void OpenGenie();
// At every power-on, before the memory handlers are laid out.
void GeniePower();
// At game close: disarms it and hands the tables back.
void CloseGenie();
// At core shut-down: frees the image.
void VEKU_KillGenie();

#endif  // VEKU_CART_GENIE_H_
