// The VRC6 board: a 16 KiB and an 8 KiB program bank, eight 1 KiB pattern banks, a scanline
// counter made from CPU cycles, and three extra sound channels. Mapper 26 is the same board with
// address lines A0 and A1 swapped.
#include "veku/apu/chips/vrc6_sound.h"
#include "veku/boards/board.h"
#include "veku/boards/vrc_counter.h"
#include "veku/loaders/ines.h"

namespace {

constexpr uint32 kIrqAckEnable = 0;  // board byte: enable again after an acknowledge

bool swaparoo = false;  // mapper 26
int32 acount = 0;       // picture-unit dots towards the next count

SFORMAT StateRegs[] = {StateRow("ACNT", acount), {}};

uint8& BoardByte(uint32 i) { return GameMemBlock[kOldMapperBytes + i]; }

void SetMirroring(uint8 V) {
  switch (V & 0x0F) {
    case 0x00:
      MIRROR_SET2(1);
      break;
    case 0x04:
      MIRROR_SET2(0);
      break;
    case 0x08:
      onemir(0);
      break;
    case 0x0C:
      onemir(1);
      break;
    default:
      break;
  }
}

void Mapper24_write(uint32 A, uint8 V) {
  if (swaparoo) A = (A & ~uint32{3}) | ((A >> 1) & 1) | ((A << 1) & 2);
  if (A >= 0x9000 && A <= 0xB002) {
    VRC6SW(A, V);
    return;
  }
  switch (A & 0xF003) {
    case 0x8000:
      ROM_BANK16(0x8000, V);
      break;
    case 0xC000:
      ROM_BANK8(0xC000, V);
      break;
    case 0xB003:
      SetMirroring(V);
      break;
    case 0xD000:
    case 0xD001:
    case 0xD002:
    case 0xD003:
      VROM_BANK1((A & 3) * 0x400, V);
      break;
    case 0xE000:
    case 0xE001:
    case 0xE002:
    case 0xE003:
      VROM_BANK1(0x1000 + (A & 3) * 0x400, V);
      break;
    case 0xF000:
      iNESIRQLatch = V;
      break;
    case 0xF001:
      iNESIRQa = V & 2;
      BoardByte(kIrqAckEnable) = V & 1;
      if (iNESIRQa) {
        iNESIRQCount = iNESIRQLatch;
        acount = 0;
      }
      X6502_IRQEnd(IRQ_CART);
      break;
    case 0xF002:
      iNESIRQa = BoardByte(kIrqAckEnable);
      X6502_IRQEnd(IRQ_CART);
      break;
    default:
      break;
  }
}

void KonamiIRQHook(int cycles) {
  if (iNESIRQa) ClockVrcCounter(acount, iNESIRQCount, iNESIRQLatch & 0xFF, cycles);
}

void Init(bool swapped) {
  swaparoo = swapped;
  acount = 0;
  SetWriteHandler(0x8000, 0xFFFF, Mapper24_write);
  VRC6_ESI();
  MapIRQHook = KonamiIRQHook;
  AddExState(StateRegs, STATE_SIZE_LINK, 0, nullptr);
}

}  // namespace

void Mapper24_init() { Init(false); }
void Mapper26_init() { Init(true); }
