// 8237 and 8237A: the register addresses and command indexes pass through one of eight
// scrambles, and a second register adds outer PRG and CHR banks.
#include "veku/boards/mmc3/mmc3.h"

namespace {

// Write indexes a row with the low three bits of E2 and a column with A14, A13 and A0 packed
// together, so $8000 is 0, $A000 is 2 and $E001 is 7. The entry is the number, packed the same
// way, of the MMC3 register that receives the write.
constexpr uint8 adrperm[8][8] = {
    {0, 1, 2, 3, 4, 5, 6, 7}, {3, 2, 0, 4, 1, 5, 6, 7}, {0, 1, 2, 3, 4, 5, 6, 7},
    {5, 0, 1, 2, 3, 7, 6, 4}, {3, 1, 0, 5, 2, 4, 6, 7}, {0, 1, 2, 3, 4, 5, 6, 7},
    {0, 1, 2, 3, 4, 5, 6, 7}, {0, 1, 2, 3, 4, 5, 6, 7},
};
constexpr uint8 regperm[8][8] = {
    {0, 1, 2, 3, 4, 5, 6, 7}, {0, 2, 6, 1, 7, 3, 4, 5}, {0, 5, 4, 1, 7, 2, 6, 3},
    {0, 6, 3, 7, 5, 2, 4, 1}, {0, 2, 5, 3, 6, 1, 7, 4}, {0, 1, 2, 3, 4, 5, 6, 7},
    {0, 1, 2, 3, 4, 5, 6, 7}, {0, 1, 2, 3, 4, 5, 6, 7},
};

uint8& E0 = EXPREGS[0];  // PRG mode and bank
uint8& E1 = EXPREGS[1];  // outer banks
uint8& E2 = EXPREGS[2];  // scramble; only its low three bits select one
uint8 cmdin = 0;         // saved; nothing changes it
bool is8237a = false;

SFORMAT StateRegs[] = {StateRow("CMDI", cmdin), {}};

// The bank counts 16 KiB units. With E0 = 0xA6 and E1 = 3, PW passes 0x36, which becomes 32 KiB
// bank 0x1B; with bit 5 clear, bank 0x36 would fill both halves.
void MapLarge(uint32 bank) {
  if (E0 & 0x20) {
    setprg32(0x8000, bank >> 1);
  } else {
    setprg16(0x8000, bank);
    setprg16(0xC000, bank);
  }
}

void PW(uint32 A, uint8 V) {
  // Both values name the same start, one in 16 KiB and one in 8 KiB banks: E1 bits 0-1 step by 256
  // KiB and, on the 8237A, bit 3 by 1 MiB.
  const uint32 outer = ((E1 & 3) << 4) | (is8237a ? (E1 & 8) << 3 : 0);
  const uint32 outer8 = ((E1 & 3) << 5) | (is8237a ? (E1 & 8) << 4 : 0);
  if (E0 & 0x40) {
    if (E0 & 0x80) {
      MapLarge(outer | ((E1 & 0x10) >> 1) | (E0 & 7));
    } else {
      setprg8(A, outer8 | (E1 & 0x10) | (V & 0x0F));
    }
  } else if (E0 & 0x80) {
    MapLarge(outer | (E0 & 0x0F));
  } else {
    setprg8(A, outer8 | (V & 0x1F));
  }
}

void CW(uint32 A, uint8 V) {
  const uint32 outer = is8237a ? (E1 & 0x0E) << 7 : (E1 & 0x0C) << 6;
  if (E0 & 0x40) {
    // E1 bit 5 takes the place of bit 7 of the bank value, which confines the MMC3 to 128 KiB of
    // CHR.
    setchr1(A, outer | ((E1 & 0x20) << 2) | (V & 0x7F));
  } else {
    setchr1(A, V | outer);
  }
}

void Write(uint32 A, uint8 V) {
  // With scramble 1, a write of 0x42 to $A000 has i = 2 and r = 0, so it goes to $8000 as a
  // command, and index 2 becomes 6: the MMC3 sees 0x46.
  const uint32 i = ((A >> 12) & 6) | (A & 1);
  const uint32 r = adrperm[E2 & 7][i];
  const uint32 moved = 0x8000 | ((r & 6) << 12) | (r & 1);
  if (r < 4) {
    if (r == 0) V = (V & 0xC0) | regperm[E2 & 7][V & 7];
    MMC3_CMDWrite(moved, V);
  } else {
    MMC3_IRQWrite(moved, V);
  }
}

void ExWrite(uint32 A, uint8 V) {
  switch (A) {
    case 0x5000:
      E0 = V;
      FixMMC3PRG(MMC3_cmd);
      break;
    case 0x5001:
      E1 = V;
      FixMMC3PRG(MMC3_cmd);
      FixMMC3CHR(MMC3_cmd);
      break;
    case 0x5007:
      E2 = V;  // takes effect at the next register write
      break;
    default:
      break;
  }
}

void Power() {
  E0 = 0;
  E1 = 3;
  E2 = 0;
  GenMMC3Power();
  SetWriteHandler(0x8000, 0xFFFF, Write);
  SetWriteHandler(0x5000, 0x7FFF, ExWrite);
}

void Init(CartInfo* info, bool a) {
  GenMMC3_Init(info, 256, 256, 0, 0);
  is8237a = a;
  cmdin = 0;
  pwrap = PW;
  cwrap = CW;
  info->powerFn = Power;
  MMC3_SaveExtra(3);
  AddExState(StateRegs, STATE_SIZE_LINK, 0, nullptr);
}

}  // namespace

void UNL8237_Init(CartInfo* info) { Init(info, false); }
void UNL8237A_Init(CartInfo* info) { Init(info, true); }
