// The front end's palette operations: a palette of its own, and on-screen bars that adjust the
// hue and tint of the computed NTSC palette.
#ifndef VEKU_FRONTEND_PALETTE_CONTROLS_H_
#define VEKU_FRONTEND_PALETTE_CONTROLS_H_

#include "veku/types.h"

// 64 colours of red, green and blue (192 bytes) as the base palette; null returns to the
// built-in one.
void VEKUI_SetPaletteArray(uint8* pal);
void VEKUI_GetNTSCTH(int* tint, int* hue);

// These act only with a game, the computed palette, an NTSC machine and neither a VS UniSystem
// game nor a music file. Selecting shows the bar. Raising and lowering need a selected bar: while
// it shows they change its value by one, and either way it shows for another 360 frames.
void VEKUI_NTSCSELHUE();
void VEKUI_NTSCSELTINT();
void VEKUI_NTSCINC();
void VEKUI_NTSCDEC();
void VEKU_DrawNTSCControlBars(uint8* buf);

#endif  // VEKU_FRONTEND_PALETTE_CONTROLS_H_
