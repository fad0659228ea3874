// The console's 64 colours as RGB for the driver. The driver's 256 palette slots match the frame
// buffer's bytes: 0-6 seven fixed colours for on-screen text, 0x40-0x7F the colours under the
// frame's dominant emphasis, 0x80-0xBF the colours as they are, 0xC0-0xFF at three quarters.
#ifndef VEKU_PPU_PALETTE_H_
#define VEKU_PPU_PALETTE_H_

#include "veku/types.h"

// Which built-in table serves the game: 0 the default, 1-4 the VS UniSystem palettes. Set by the
// VS UniSystem game table, cleared with the other per-game state.
extern uint8 pale;

// Reads the game's palette side file, if there is one.
void VEKU_LoadGamePalette();
// The computed NTSC palette: in use when ntsccol is set; tint and hue run from 0 to 128.
extern int32 ntsccol;
extern int32 ntsctint;
extern int32 ntschue;
// Computes that palette from tint and hue and sends the active table to the driver.
void CalculatePalette();

// 64 colours as red, green, blue (192 bytes) in place of the built-in palette; null returns to the
// built-in one. Takes effect at the next VEKU_ResetPalette.
void VEKU_SetBasePalette(const uint8* rgb);

// Chooses the active table and sends it to the driver; nothing without a game.
void VEKU_ResetPalette();
// The computed palette: use it (NTSC, not VS UniSystem) with the given tint and hue.
void VEKUI_SetNTSCTH(int n, int tint, int hue);
// Sends the variant for emphasis d (0-7) to slots 0x40-0x7F unless it is already there; d = 0
// keeps the last variant. force also resends the three-quarter copy.
void SetNESDeemph(uint8 d, int force);

#endif  // VEKU_PPU_PALETTE_H_
