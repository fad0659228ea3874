// The picture processing unit: it owns the frame, renders into XBuf line by line, and drives the
// CPU in slices of PPU dots between its own events. Boards reach it through the hooks below and
// through VEKUPPU_LineUpdate, which they (through the bank-mapping calls) must call before they
// change a pattern page or a name table, so that the line so far is drawn with the old mapping.
#ifndef VEKU_PPU_PPU_H_
#define VEKU_PPU_PPU_H_

#include "veku/types.h"

struct SFORMAT;

// Board hooks; null when unused. The core tests each before calling it.
extern void (*GameHBIRQHook)();     // once per visible line and in the pre-render line
extern void (*GameHBIRQHook2)();    // at the end of each visible line's horizontal blank
extern void (*PPU_hook)(uint32 A);  // the 14-bit PPU address of $2006/$2007 accesses and fetches
extern uint8 (*FVEKUX_PPURead)(uint32 A);
extern void (*FVEKUX_PPUWrite)(uint32 A, uint8 V);
uint8 FVEKUX_PPURead_Default(uint32 A);

// Name tables and write permissions, mapped by the cartridge layer: vnapage[i] is the 1 KiB table
// at $2000 + i * $400; bit i of PPUNTARAM lets $2007 write it, bit i of PPUCHRRAM pattern page i.
extern uint8* vnapage[4];
extern uint8 PPUNTARAM;
extern uint8 PPUCHRRAM;

// The picture unit's memories and registers. They are part of its saved state; these names refer
// into that one record.
extern uint8 (&NTARAM)[0x800];  // name-table RAM: table 0 at 0, table 1 at $400
extern uint8 (&PALRAM)[0x20];   // palette RAM, 6-bit colour indices
extern uint8 (&SPRAM)[0x100];   // sprite memory: Y, tile, attributes, X for each of 64 sprites
extern uint8 (&PPU)[4];         // control ($2000), mask ($2001), status ($2002), OAM address
extern int32& scanline;         // line being rendered 0-239; 240 after the last visible line

// Control ($2000), mask ($2001) and status ($2002) bits.
enum : uint8 {
  kPpuCtrlNameTable = 0x03,
  kPpuCtrlIncrement32 = 0x04,
  kPpuCtrlSpriteTable = 0x08,
  kPpuCtrlBackgroundTable = 0x10,
  kPpuCtrlSprites8x16 = 0x20,
  kPpuCtrlNmi = 0x80,
  kPpuMaskGreyscale = 0x01,
  kPpuMaskBackgroundLeft = 0x02,
  kPpuMaskSpritesLeft = 0x04,
  kPpuMaskBackground = 0x08,
  kPpuMaskSprites = 0x10,
  kPpuMaskEmphasis = 0xE0,
  kPpuStatusOverflow = 0x20,
  kPpuStatusSprite0Hit = 0x40,
  kPpuStatusVBlank = 0x80,
};

// Selects the alternative picture-unit path, which this system does not run: its frame loop stops
// the process. 0 unless a front end flips it.
extern int newppu;
// What the alternative path is fetching, for boards whose picture-memory functions tell the
// background from sprites. The ordinary path never sets it.
extern int ppuphase;
constexpr int kPpuPhaseBackground = 1;

// Display switches and the sprite limit (front-end settings; none changes what the CPU sees).
extern uint8 gNoBGFillColor;  // colour shown with the background display off; 0xFF: backdrop

// MMC5 support, set by that board.
extern int32 MMC5Hack;              // the board is present
extern uint32 MMC5HackVROMMask;     // mask of 4 KiB CHR banks
extern uint8* MMC5HackExNTARAMPtr;  // the board's 1 KiB extended RAM
extern uint8* MMC5HackVROMPTR;      // CHR ROM
extern uint8 MMC5HackCHRMode;       // 1: extended attributes
extern uint8 MMC5HackSPMode;        // split: bit 7 enable, bit 6 right side, bits 0-4 split tile
extern uint8 MMC50x5130;            // upper CHR bank bits
extern uint8 MMC5HackSPScroll;      // split vertical scroll in tiles
extern uint8 MMC5HackSPPage;        // split CHR page

extern SFORMAT VEKUPPU_STATEINFO[];
extern SFORMAT VEKU_NEWPPU_STATEINFO[];

// Builds the lookup tables; once, at the core's initialisation.
void VEKUPPU_Init();
// Clears the memories, resets the registers and installs the register handlers at $2000-$3FFF
// and $4014. The next two frames are dead frames.
void VEKUPPU_Power();
// Console reset: registers cleared, two dead frames follow.
void VEKUPPU_Reset();
// Runs one video frame; returns 1. skip is not used: whether the picture is drawn is set below.
int32 VEKUPPU_Loop(int skip);
// Frames whose picture nobody looks at. While set, a frame leaves every byte of state, every flag
// the CPU reads and every board hook call as a drawn frame does, but draws nothing: the picture
// buffer keeps the last drawn frame. With a light gun attached frames are always drawn, since it
// reads the picture.
void VEKUPPU_SkipPicture(bool skip);
// Turns the picture unit's shortcuts off and draws every frame even when the picture is skipped:
// the plain twin of them all, for tests that compare the two.
void VEKUPPU_UsePlainPath(bool plain);
// The alternative frame loop: prints that it is not expected and stops the process.
[[noreturn]] void ZUVEZ_PPU_Loop(int skip);
void VEKUPPU_SetVideoSystem(int w);
// Around the state writer and after a successful state load.
void VEKUPPU_SaveState();
void VEKUPPU_LoadState(int version);
void PPU_ResetHooks();
// Draws the current line up to the present CPU time, before anything changes the picture.
void VEKUPPU_LineUpdate();
// Makes only what the shortcuts left for later (a status read's catch-up, an unseen line's last
// fetches) and draws nothing further: before a pattern-page switch that does not catch up, so
// that what was due is fetched from the pages it was due from.
void VEKUPPU_SettleDeferred();

// For the CPU's wait loops on $2002, whose passes it may count off without making their reads.
// True when a read of `a` is the status read and would change nothing but through its catch-up
// (the toggle, the vertical-blank bit and the data latch already as it leaves them); *v gets the
// byte it returns.
bool VEKUPPU_PeekStatusRead(uint32 a, uint8* v);
// The last CPU timestamp at which the catch-up of a status read would change nothing but the
// position left for later, INT32_MAX while no line is open; below the present when it could.
int32 VEKUPPU_StatusReadsWaitUntil();
// Leaves what the catch-up of a status read at CPU timestamp `ts`, up to which they wait, leaves.
void VEKUPPU_StatusReadAt(int32 ts);

void VEKUI_SetRenderPlanes(bool sprites, bool bg);
void VEKUI_GetRenderPlanes(bool& sprites, bool& bg);
void VEKUI_DisableSpriteLimitation(int a);

// For viewers and debuggers.
uint8* VEKUPPU_GetCHR(uint32 vadr, uint32 refreshaddr);
int VEKUPPU_GetAttr(int ntnum, int xt, int yt);
void ppu_getScroll(int& xpos, int& ypos);
int GetCHRAddress(int A);
// The background pattern byte at PPU address v under the MMC5's separate page tables.
uint8* MMC5BGVRAMADR(uint32 v);

#endif  // VEKU_PPU_PPU_H_
