// The FME-7 board: a command register and its parameter switch eight 1 KiB pattern banks, three
// 8 KiB program banks, the $6000 window (a ROM bank, the work RAM or nothing) and the mirroring,
// and load a 16-bit counter that runs down by CPU cycles. Its sound chip sits at $C000-$FFFF.
#include "veku/apu/chips/fme7_sound.h"
#include "veku/boards/board.h"
#include "veku/loaders/ines.h"

namespace {

constexpr uint32 kCommand = 0;  // board bytes
constexpr uint32 kWindow = 1;
constexpr uint8 kWindowRam = 0x40;     // clear: a ROM bank at $6000
constexpr uint8 kWindowEnable = 0x80;  // with kWindowRam: the work RAM at $6000
constexpr uint32 kWorkRamSize = 0x2000;

SFORMAT StateRegs[] = {StateRow("SUNI", sunindex), {}};

uint8& BoardByte(uint32 i) { return GameMemBlock[kOldMapperBytes + i]; }

// Bit 6 clear maps a ROM bank, bits 6 and 7 the work RAM; bit 6 alone keeps what is mapped and
// only turns the window off (see the handlers).
void SyncWindow() {
  const uint8 window = BoardByte(kWindow);
  if (!(window & kWindowRam)) {
    setprg8(0x6000, window);
  } else if (window & kWindowEnable) {
    setprg8r(kWorkRamChip, 0x6000, 0);
  }
}

bool WindowOff() { return (BoardByte(kWindow) & (kWindowRam | kWindowEnable)) == kWindowRam; }

uint8 SUN5AWRAM(uint32 A) { return WindowOff() ? X.dataBus : CartBR(A); }

void SUN5BWRAM(uint32 A, uint8 V) {
  if ((BoardByte(kWindow) & (kWindowRam | kWindowEnable)) == (kWindowRam | kWindowEnable)) {
    CartBW(A, V);
  }
}

void SetMirroring(uint8 V) {
  switch (V & 3) {
    case 0:
      MIRROR_SET2(1);
      break;
    case 1:
      MIRROR_SET2(0);
      break;
    case 2:
      onemir(0);
      break;
    default:
      onemir(1);
      break;
  }
}

void Mapper69_write(uint32 A, uint8 V) {
  if (A < 0xA000) {
    BoardByte(kCommand) = V;
    return;
  }
  const uint8 command = BoardByte(kCommand) &= 0x0F;
  switch (command) {
    case 0x0:
    case 0x1:
    case 0x2:
    case 0x3:
    case 0x4:
    case 0x5:
    case 0x6:
    case 0x7:
      VROM_BANK1(command * 0x400u, V);
      break;
    case 0x8:
      BoardByte(kWindow) = V;
      SyncWindow();
      break;
    case 0x9:
    case 0xA:
    case 0xB:
      ROM_BANK8(0x8000 + (command - 9) * 0x2000u, V);
      break;
    case 0xC:
      SetMirroring(V);
      break;
    case 0xD:
      iNESIRQa = V;
      X6502_IRQEnd(IRQ_CART);
      break;
    case 0xE:
      iNESIRQCount = (iNESIRQCount & 0xFF00) | V;
      X6502_IRQEnd(IRQ_CART);
      break;
    default:
      iNESIRQCount = (iNESIRQCount & 0x00FF) | (V << 8);
      X6502_IRQEnd(IRQ_CART);
      break;
  }
}

void SunIRQHook(int cycles) {
  if (!iNESIRQa) return;
  iNESIRQCount -= cycles;
  if (iNESIRQCount <= 0) {
    X6502_IRQBegin(IRQ_CART);
    iNESIRQa = 0;
    iNESIRQCount = 0xFFFF;
  }
}

void Mapper69_StateRestore(int /*version*/) { SyncWindow(); }

}  // namespace

void Mapper69_init() {
  sunindex = 0;
  SetupCartPRGMapping(kWorkRamChip, GameMemBlock + kOldWorkRam, kWorkRamSize, 1);
  SetWriteHandler(0x8000, 0xBFFF, Mapper69_write);
  SetWriteHandler(0xC000, 0xDFFF, Mapper69_SWL);
  SetWriteHandler(0xE000, 0xFFFF, Mapper69_SWH);
  SetWriteHandler(0x6000, 0x7FFF, SUN5BWRAM);
  SetReadHandler(0x6000, 0x7FFF, SUN5AWRAM);
  Mapper69_ESI();
  MapIRQHook = SunIRQHook;
  MapStateRestore = Mapper69_StateRestore;
  AddExState(StateRegs, STATE_SIZE_LINK, 0, nullptr);
  SyncWindow();
}
