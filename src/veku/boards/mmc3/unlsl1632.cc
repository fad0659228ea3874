// SL1632: switches between the MMC3 and a second bank scheme of nibble-wide CHR registers.
#include "veku/boards/mmc3/mmc3.h"

namespace {

struct Registers {
  uint8 chrcmd[8] = {};
  uint8 prg0 = 0;
  uint8 prg1 = 0;
  uint8 bbrk = 0;  // bit 1: MMC3 mode; bits 3, 5, 7: CHR high bits in it
  uint8 mirr = 0;
  uint8 swap = 0;  // saved; nothing changes it
} regs;

SFORMAT StateRegs[] = {StateBytes("CHRC", regs.chrcmd, sizeof(regs.chrcmd)),
                       StateRow("PRG0", regs.prg0),
                       StateRow("PRG1", regs.prg1),
                       StateRow("BRK", regs.bbrk),
                       StateRow("MIRR", regs.mirr),
                       StateRow("SWAP", regs.swap),
                       {}};

bool Mmc3Mode() { return regs.bbrk & 2; }

void Fix() {
  FixMMC3PRG(MMC3_cmd);
  FixMMC3CHR(MMC3_cmd);
}

// Derives the whole map from regs, so it serves both a register write and a restored state.
// $C000-$FFFF stays on banks 0xFE and 0xFF.
void SyncSecondScheme() {
  setprg8(0x8000, regs.prg0);
  setprg8(0xA000, regs.prg1);
  setprg8(0xC000, 0xFE);
  setprg8(0xE000, 0xFF);
  for (uint32 i = 0; i < 8; ++i) setchr1(i * 0x400, regs.chrcmd[i]);
  setmirror(regs.mirr ^ 1);
}

// Maps all eight pages, whatever it is asked for.
void CW(uint32 /*A*/, uint8 /*V*/) {
  // Bit 7 of the MMC3 command gives 0x1000, which swaps the two pattern halves. Each of the three
  // bbrk bits becomes 0x100 for its own group of pages: with bbrk = 0x22 and DRegBuf[2] = 0x10,
  // bank 0x110 goes to $1000 when base is 0.
  const uint32 base = (MMC3_cmd & 0x80) << 5;
  const uint32 b1 = (regs.bbrk & 8) << 5;
  const uint32 b2 = (regs.bbrk & 0x20) << 3;
  const uint32 b3 = (regs.bbrk & 0x80) << 1;
  setchr1(base ^ 0x0000, (DRegBuf[0] & 0xFE) | b1);
  setchr1(base ^ 0x0400, DRegBuf[0] | 1 | b1);
  setchr1(base ^ 0x0800, (DRegBuf[1] & 0xFE) | b1);
  setchr1(base ^ 0x0C00, DRegBuf[1] | 1 | b1);
  setchr1(base ^ 0x1000, DRegBuf[2] | b2);
  setchr1(base ^ 0x1400, DRegBuf[3] | b2);
  setchr1(base ^ 0x1800, DRegBuf[4] | b3);
  setchr1(base ^ 0x1C00, DRegBuf[5] | b3);
}

void Write(uint32 A, uint8 V) {
  // The mode is updated before it is tested, so the write that switches it is already handled by
  // the new scheme.
  if (A == 0xA131) regs.bbrk = V;
  if (Mmc3Mode()) {
    // Remaps even if the command changes no bank, since the second scheme may have left its own
    // windows in place.
    Fix();
    if (A < 0xC000) {
      MMC3_CMDWrite(A, V);
    } else {
      MMC3_IRQWrite(A, V);
    }
    return;
  }
  if (A >= 0xB000 && A <= 0xE003) {
    // Turns $B000, $B002, $C000 up to $E002 into 0 to 7, while A0 picks the nibble. A write of 5
    // to $D003 gives i = 5 and s = 4, so it replaces the high nibble of chrcmd[5] and keeps the
    // low one.
    const uint32 i = ((((A >> 10) | (A & 2)) >> 1) + 2) & 7;
    const uint32 s = 4 * (A & 1);
    regs.chrcmd[i] = static_cast<uint8>((regs.chrcmd[i] & (0xF0 >> s)) | ((V & 0x0F) << s));
  } else {
    switch (A & 0xF003) {
      case 0x8000:
        regs.prg0 = V;
        break;
      case 0xA000:
        regs.prg1 = V;
        break;
      case 0x9000:
        regs.mirr = V & 1;
        break;
      default:
        break;
    }
  }
  SyncSecondScheme();
}

void Power() {
  GenMMC3Power();
  SetWriteHandler(0x4100, 0xFFFF, Write);
}

void Restore(int /*version*/) {
  // The saved bbrk tells which scheme owned the windows, and only that one is mapped again.
  if (Mmc3Mode()) {
    Fix();
  } else {
    SyncSecondScheme();
  }
}

}  // namespace

void UNLSL1632_Init(CartInfo* info) {
  GenMMC3_Init(info, 256, 512, 0, 0);
  regs = {};
  cwrap = CW;
  info->powerFn = Power;
  GameStateRestore = Restore;
  AddExState(StateRegs, STATE_SIZE_LINK, 0, nullptr);
}
