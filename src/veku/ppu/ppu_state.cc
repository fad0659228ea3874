/*
 * Owns the picture unit's state object and describes its bytes to the save-state code. The two
 * tables hold pointers into that object, so saving and loading work on the live fields directly.
 * The two VRAM addresses are the exception: they travel through 16-bit copies, so
 * VEKUPPU_SaveState must run before the tables are written and VEKUPPU_LoadState after they are
 * read.
 */
#include "veku/ppu/ppu_state.h"

#include "veku/ppu/ppu.h"
#include "veku/state/state.h"

PpuState ppu_state;

// These names are references to the members, not copies, so a write through either name reaches
// the bytes the tables save.
uint8 (&NTARAM)[0x800] = ppu_state.NTARAM;
uint8 (&PALRAM)[0x20] = ppu_state.PALRAM;
uint8 (&SPRAM)[0x100] = ppu_state.SPRAM;
uint8 (&PPU)[4] = ppu_state.PPU;
int32& scanline = ppu_state.scanline;

namespace {

// Ored into a row's size so that a big-endian host swaps the bytes to the stream's little-endian
// order.
constexpr uint32 kMultiByte = STATE_FLAG_MULTIBYTE;
constexpr PpuState& s = ppu_state;

}  // namespace

// Rows up to "PGEN" are the original layout; later rows are only ever appended.
SFORMAT VEKUPPU_STATEINFO[] = {
    {s.NTARAM, sizeof s.NTARAM, "NTAR"},
    {s.PALRAM, sizeof s.PALRAM, "PRAM"},
    {s.SPRAM, sizeof s.SPRAM, "SPRA"},
    {s.PPU, sizeof s.PPU, "PPUR"},
    {&s.kook, 1, "KOOK"},
    {&s.ppudead, 1, "DEAD"},
    {&s.PPUSPL, 1, "PSPL"},
    {&s.XOffset, 1, "XOFF"},
    {&s.vtoggle, 1, "VTOG"},
    {&s.RefreshAddrSaved, 2 | kMultiByte, "RADD"},
    {&s.TempAddrSaved, 2 | kMultiByte, "TADD"},
    {&s.VRAMBuffer, 1, "VBUF"},
    {&s.PPUGenLatch, 1, "PGEN"},
    {&s.scanline, 4 | kMultiByte, "SCAN"},
    {&s.sphitx, 4 | kMultiByte, "SPHX"},
    {&s.sphitdata, 1, "SPHD"},
    {&s.pshift[0], 4 | kMultiByte, "PSH0"},
    {&s.pshift[1], 4 | kMultiByte, "PSH1"},
    {&s.atlatch, 4 | kMultiByte, "ATLT"},
    {},
};

// Rows are matched on load by tag and length, so changing either makes entries in existing states
// be skipped.
SFORMAT VEKU_NEWPPU_STATEINFO[] = {
    {&s.idleSynch, 1, "IDLS"},
    {&s.spr_read.head[0], 4 | kMultiByte, "SR_0"},
    {&s.spr_read.head[1], 4 | kMultiByte, "SR_1"},
    {&s.spr_read.head[2], 4 | kMultiByte, "SR_2"},
    {&s.spr_read.head[3], 4 | kMultiByte, "SR_3"},
    {&s.spr_read.positions[0], 4 | kMultiByte, "SRx0"},
    {&s.spr_read.positions[1], 4 | kMultiByte, "SRx1"},
    {&s.spr_read.positions[2], 4 | kMultiByte, "SRx2"},
    {&s.spr_read.positions[3], 4 | kMultiByte, "SRx3"},
    {&s.spr_read.positions[4], 4 | kMultiByte, "SRx4"},
    {&s.spr_read.positions[5], 4 | kMultiByte, "SRx5"},
    {&s.spr_read.positions[6], 4 | kMultiByte, "SRx6"},
    {&s.spr_read.positions[7], 4 | kMultiByte, "SRx7"},
    {&s.spr_read.tail[0], 4 | kMultiByte, "SR_4"},
    {&s.spr_read.tail[1], 4 | kMultiByte, "SR_5"},
    {&s.spr_read.tail[2], 4 | kMultiByte, "SR_6"},
    {&s.ppur.fineY, 4 | kMultiByte, "PFVx"},
    {&s.ppur.ntV, 4 | kMultiByte, "PVxx"},
    {&s.ppur.ntH, 4 | kMultiByte, "PHxx"},
    {&s.ppur.coarseY, 4 | kMultiByte, "PVTx"},
    {&s.ppur.coarseX, 4 | kMultiByte, "PHTx"},
    {&s.ppur.latchFineY, 4 | kMultiByte, "P_FV"},
    {&s.ppur.latchNtV, 4 | kMultiByte, "P_Vx"},
    {&s.ppur.latchNtH, 4 | kMultiByte, "P_Hx"},
    {&s.ppur.latchCoarseY, 4 | kMultiByte, "P_VT"},
    {&s.ppur.latchCoarseX, 4 | kMultiByte, "P_HT"},
    {&s.ppur.fineX, 4 | kMultiByte, "PFHx"},
    {&s.ppur.bgTable, 4 | kMultiByte, "PSxx"},
    {&s.ppur.line, 4 | kMultiByte, "PST0"},
    {&s.ppur.dot, 4 | kMultiByte, "PST1"},
    {&s.ppur.lineDots, 4 | kMultiByte, "PST2"},
    {},
};

// Only the low 16 bits survive: 0x12400 is kept as 0x2400.
void VEKUPPU_SaveState() {
  s.RefreshAddrSaved = static_cast<uint16>(s.RefreshAddr);
  s.TempAddrSaved = static_cast<uint16>(s.TempAddr);
}

// If a stream has no RADD or TADD entry, the copy still holds its value from the last save or
// load, and that is what comes back. An out-of-range sphitx, say 300, is disarmed rather than
// clipped, so CheckSpriteHit returns at once.
void VEKUPPU_LoadState(int /*version*/) {
  s.RefreshAddr = s.RefreshAddrSaved;
  s.TempAddr = s.TempAddrSaved;
  // A state comes from outside: what indexes a table, sets a shift or a run length is brought
  // back into its range.
  s.XOffset &= 7;    // shift amount and table index
  s.kook &= 1;       // dots of the frame's first line
  // Keeps two 2-bit tile fields: 0x35 becomes 0x05.
  s.atlatch &= 0xF;  // index into the attribute table, with XOffset
  if (s.sphitx < 0 || s.sphitx > kNoSpriteHit) {
    s.sphitx = kNoSpriteHit;  // indexes the line buffer
  }
}
