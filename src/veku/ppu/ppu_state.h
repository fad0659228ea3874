// The picture unit's lasting state: everything that carries from one frame into the next. The two
// state tables beside it (ppu_state.cc) describe it row by row, so a field here without a row is
// a fault that shows. Field names are the unit's own register and latch names.
#ifndef VEKU_PPU_PPU_STATE_H_
#define VEKU_PPU_PPU_STATE_H_

#include "veku/types.h"

inline constexpr int32 kNoSpriteHit = 0x100;  // sphitx when sprite 0 is not armed

// The register file of the alternative picture-unit path. The register writes keep it up to date
// and the state saves it; nothing else in this system reads it.
struct PpuAltRegisters {
  int32 fineY, ntV, ntH, coarseY, coarseX;  // the current address in parts
  int32 latchFineY, latchNtV, latchNtH, latchCoarseY, latchCoarseX;
  int32 fineX;
  int32 bgTable;
  int32 unsaved;  // a word the state leaves out
  int32 line, dot, lineDots;
};

// The alternative path's sprite evaluation, saved but never advanced here.
struct PpuAltSpriteRead {
  int32 head[4];
  int32 positions[8];
  int32 tail[3];
};

struct PpuState {
  uint8 NTARAM[0x800];
  uint8 PALRAM[0x20];
  uint8 SPRAM[0x100];
  uint8 PPU[4];       // control, mask, status, sprite-memory address
  uint8 kook;         // 0 or 1, flips every normal frame; an odd frame is one dot shorter
  uint8 ppudead = 1;  // dead frames still to run; 2 after power-on or reset
  uint8 PPUSPL;       // sprite-memory write index for the eight bytes after a $2003 write
  uint8 XOffset;      // fine horizontal scroll 0-7
  uint8 vtoggle;      // first/second write of $2005 and $2006
  uint8 VRAMBuffer;
  uint8 PPUGenLatch;   // the data latch: last byte written, or last value read from $2002
  uint32 RefreshAddr;  // the current VRAM address, 15 significant bits
  uint32 TempAddr;     // the scroll latch
  // 16-bit copies of the two addresses, made for the state writer and read back after a load.
  uint16 RefreshAddrSaved, TempAddrSaved;

  // The renderer's position in the frame. Between frames scanline is 240 (0 at power-on, which
  // a $2007 read during rendering tells apart); sprite 0 found on line 239 stays armed into the
  // next frame's line 0; the shift registers feed the first tiles of a line whose rendering is
  // turned on only after it began.
  int32 scanline;
  int32 sphitx = kNoSpriteHit;  // X of sprite 0 on the current line
  uint8 sphitdata;              // opaque pixels of sprite 0's row, leftmost in bit 7
  uint32 pshift[2];             // pattern shift registers, low and high plane
  uint32 atlatch;               // attribute shift: 2 bits for each of the last two tiles

  PpuAltRegisters ppur;
  PpuAltSpriteRead spr_read;
  uint8 idleSynch;
};

extern PpuState ppu_state;

#endif  // VEKU_PPU_PPU_STATE_H_
