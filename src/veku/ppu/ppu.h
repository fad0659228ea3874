// The picture processing unit: it owns the frame, renders into XBuf, and drives the CPU in
// slices between its own events. Boards reach it through the hooks below.
#ifndef VEKU_PPU_PPU_H_
#define VEKU_PPU_PPU_H_

#include "veku/types.h"

struct SFORMAT;

// Board hooks; null when unused.
extern void (*GameHBIRQHook)();
extern void (*GameHBIRQHook2)();
extern void (*PPU_hook)(uint32 A);
extern uint8 (*FVEKUX_PPURead)(uint32 A);
extern void (*FVEKUX_PPUWrite)(uint32 A, uint8 V);

// Name tables and pattern-page write permissions, mapped by the cartridge layer.
extern uint8* vnapage[4];
extern uint8 NTARAM[0x800];
extern uint8 PALRAM[0x20];
extern uint8 SPRAM[0x100];
extern uint8 PPUNTARAM;
extern uint8 PPUCHRRAM;
extern uint8 PPU[4];
extern int32 scanline;
extern int newppu;

// MMC5 support, set by that board.
extern int32 MMC5Hack;
extern uint32 MMC5HackVROMMask;
extern uint8* MMC5HackExNTARAMPtr;
extern uint8* MMC5HackVROMPTR;
extern uint8 MMC5HackCHRMode;
extern uint8 MMC5HackSPMode;
extern uint8 MMC50x5130;
extern uint8 MMC5HackSPScroll;
extern uint8 MMC5HackSPPage;

extern SFORMAT VEKUPPU_STATEINFO[];
extern SFORMAT VEKU_NEWPPU_STATEINFO[];

void VEKUPPU_Init();
void VEKUPPU_Power();
void VEKUPPU_Reset();
int32 VEKUPPU_Loop(int skip);
void VEKUPPU_SetVideoSystem(int w);
void VEKUPPU_SaveState();
void VEKUPPU_LoadState(int version);
void PPU_ResetHooks();
// Draws the current line up to the present CPU time, before anything changes the picture.
void VEKUPPU_LineUpdate();

void VEKUI_SetRenderPlanes(bool sprites, bool bg);
void VEKUI_GetRenderPlanes(bool& sprites, bool& bg);
void VEKUI_DisableSpriteLimitation(int a);

#endif  // VEKU_PPU_PPU_H_
