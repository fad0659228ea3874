// The CPU's registers of the picture unit, $2000-$2007 (mirrored through $3FFF), and sprite DMA
// at $4014. A handler that can change the picture first draws the line up to now with the old
// settings; every write also lands in the data latch.
#include "veku/cart/cart.h"
#include "veku/cpu/memory.h"
#include "veku/cpu/x6502.h"
#include "veku/ppu/ppu.h"
#include "veku/ppu/ppu_internal.h"

namespace {

PpuState& s = ppu_state;

void CatchUp() { VEKUPPU_LineUpdate(); }

// Copies the latched address fields of the alternative register file into the current ones.
void LoadAltAddress() {
  PpuAltRegisters& r = s.ppur;
  r.fineY = r.latchFineY;
  r.ntV = r.latchNtV;
  r.ntH = r.latchNtH;
  r.coarseY = r.latchCoarseY;
  r.coarseX = r.latchCoarseX;
}

// The address step after a $2007 access.
void StepAddress() { s.RefreshAddr += (s.PPU[0] & kPpuCtrlIncrement32) ? 32 : 1; }

}  // namespace

void B2000(uint32 /*A*/, uint8 V) {
  CatchUp();
  s.PPUGenLatch = V;
  // Enabling the NMI during vertical blank requests one, taken an instruction later.
  if (!(s.PPU[0] & kPpuCtrlNmi) && (V & kPpuCtrlNmi) && (s.PPU[2] & kPpuStatusVBlank)) {
    TriggerNMI2();
  }
  s.PPU[0] = V;
  s.TempAddr = (s.TempAddr & ~0x0C00u) | ((V & kPpuCtrlNameTable) << 10);
  s.ppur.latchNtH = V & 1;
  s.ppur.latchNtV = (V >> 1) & 1;
  s.ppur.bgTable = (V >> 4) & 1;
}

void B2001(uint32 /*A*/, uint8 V) {
  CatchUp();
  s.PPUGenLatch = V;
  s.PPU[1] = V;
  // A value without emphasis leaves the counted emphasis as it was.
  if (V & kPpuMaskEmphasis) ppu_scratch.deemp = V >> 5;
}

void B2002(uint32 /*A*/, uint8 V) { s.PPUGenLatch = V; }

void B2003(uint32 /*A*/, uint8 V) {
  s.PPUGenLatch = V;
  s.PPU[3] = V;
  s.PPUSPL = V & 7;
}

// After a $2003 write of N the first 8 - (N & 7) bytes go to entries N & 7 to 7 of the first
// eight, and writing continues at N + 8 - (N & 7).
void B2004(uint32 /*A*/, uint8 V) {
  s.PPUGenLatch = V;
  SpriteMemoryMayHaveChanged();
  if (s.PPUSPL < 8) {
    s.SPRAM[s.PPUSPL] = V;
  } else if (s.PPU[3] >= 8) {
    s.SPRAM[s.PPU[3]] = V;
  }
  ++s.PPU[3];
  ++s.PPUSPL;
}

void B2005(uint32 /*A*/, uint8 V) {
  CatchUp();
  s.PPUGenLatch = V;
  if (!s.vtoggle) {
    s.XOffset = V & 7;
    s.TempAddr = (s.TempAddr & 0xFFE0) | (V >> 3);
    s.ppur.latchCoarseX = V >> 3;
    s.ppur.fineX = V & 7;
  } else {
    s.TempAddr = (s.TempAddr & 0x8C1F) | ((V >> 3u) << 5) | ((V & 7u) << 12);
    s.ppur.latchCoarseY = V >> 3;
    s.ppur.latchFineY = V & 7;
  }
  s.vtoggle ^= 1;
}

void B2006(uint32 /*A*/, uint8 V) {
  CatchUp();
  s.PPUGenLatch = V;
  PpuAltRegisters& r = s.ppur;
  if (!s.vtoggle) {
    s.TempAddr = ((V << 8u) & 0x3F00) | (s.TempAddr & 0xFF);
    r.latchCoarseY = ((V & 3) << 3) | (r.latchCoarseY & 7);
    r.latchNtH = (V >> 2) & 1;
    r.latchNtV = (V >> 3) & 1;
    r.latchFineY = (V >> 4) & 3;
  } else {
    s.TempAddr = (s.TempAddr & 0xFF00) | V;
    s.RefreshAddr = s.TempAddr;
    if (PPU_hook) PPU_hook(s.RefreshAddr);
    r.latchCoarseY = ((V >> 5) & 7) | (r.latchCoarseY & 0x18);
    r.latchCoarseX = V & 0x1F;
    LoadAltAddress();
  }
  s.vtoggle ^= 1;
}

// No catch-up: the write lands in memory and the address steps as it is. A catch-up left for
// later was due before it, so it is made now.
void B2007(uint32 /*A*/, uint8 V) {
  VEKUPPU_SettleDeferred();  // the write may land in what the fetches left for later read
  s.PPUGenLatch = V;
  const uint32 a = s.RefreshAddr & 0x3FFF;
  if (a < 0x2000) {
    if (PPUCHRRAM & (1 << (a >> 10))) *PatternByte(VPage, a) = V;
  } else if (a < 0x3F00) {
    const uint32 slot = (a >> 10) & 3;
    if (PPUNTARAM & (1 << slot)) vnapage[slot][a & 0x3FF] = V;
  } else if ((a & 0xF) == 0) {
    // $3F00, $3F10 and their mirrors: the backdrop, shared by all four background palettes.
    s.PALRAM[0] = s.PALRAM[4] = s.PALRAM[8] = s.PALRAM[12] = V & 0x3F;
  } else if (a & 3) {
    s.PALRAM[a & 0x1F] = V & 0x3F;
  }
  StepAddress();
  if (PPU_hook) PPU_hook(s.RefreshAddr & 0x3FFF);
}

uint8 A2002(uint32 /*A*/) {
  CatchUpUnlessUnseen();
  const uint8 r = s.PPU[2] | (s.PPUGenLatch & 0x1F);
  s.vtoggle = 0;
  s.PPU[2] &= ~kPpuStatusVBlank;
  s.PPUGenLatch = r;
  return r;
}

bool VEKUPPU_PeekStatusRead(uint32 a, uint8* v) {
  if (newppu || ARead[a] != A2002) return false;
  *v = s.PPU[2] | (s.PPUGenLatch & 0x1F);
  return s.vtoggle == 0 && !(s.PPU[2] & kPpuStatusVBlank) && s.PPUGenLatch == *v;
}

uint8 A2004(uint32 /*A*/) {
  CatchUpUnlessUnseen();
  return s.PPUGenLatch;
}

uint8 A200x(uint32 /*A*/) {
  CatchUpUnlessUnseen();
  return s.PPUGenLatch;
}

// Reads of pattern and name-table memory come through the buffer, one read late; a palette
// read returns the buffer and leaves it as it is.
uint8 A2007(uint32 /*A*/) {
  CatchUp();
  const uint32 a = s.RefreshAddr & 0x3FFF;
  const uint8 r = s.VRAMBuffer;
  if (PPU_hook) PPU_hook(a);
  s.PPUGenLatch = s.VRAMBuffer;
  if (a < 0x2000) {
    s.VRAMBuffer = *PatternByte(VPage, a);
  } else if (a < 0x3F00) {
    s.VRAMBuffer = vnapage[(a >> 10) & 3][a & 0x3FF];
  }
  // While lines are drawn the access clocks the renderer's fine-Y step instead.
  if (RenderingOn() && s.scanline < kVisibleLines) {
    Fixit1();
  } else {
    StepAddress();
  }
  if (PPU_hook) PPU_hook(s.RefreshAddr & 0x3FFF);
  return r;
}

// Sprite DMA: 256 bytes of CPU page V through $2004, one read and one write cycle each.
void B4014(uint32 /*A*/, uint8 V) {
  const uint32 page = static_cast<uint32>(V) << 8;
  for (uint32 i = 0; i < 256; ++i) X6502_DMW(0x2004, X6502_DMR(page + i));
}
