// The VRC7 board: three 8 KiB program banks and the fixed last one, eight 1 KiB pattern banks, a
// scanline counter made from CPU cycles, and FM sound. It keeps its banks in the board bytes and
// maps them back itself after a state load.
#include "veku/apu/chips/vrc7_sound.h"
#include "veku/boards/board.h"
#include "veku/boards/vrc_counter.h"
#include "veku/loaders/ines.h"

namespace {

// Board bytes.
constexpr uint32 kIrqAckEnable = 0;
constexpr uint32 kPrgBanks = 8;  // 8-10: $8000, $A000, $C000
constexpr uint32 kMirroring = 11;
constexpr uint32 kChrBanks = 16;  // 16-23
constexpr uint32 kChrRamSize = 0x2000;

int32 acount = 0;  // picture-unit dots towards the next count

SFORMAT StateRegs[] = {StateRow("ACNT", acount), StateRow("VC7I", indox), {}};

uint8& BoardByte(uint32 i) { return GameMemBlock[kOldMapperBytes + i]; }

void SetMirroring(uint8 V) {
  static constexpr int kModes[4] = {MI_V, MI_H, MI_0, MI_1};
  setmirror(kModes[V & 3]);
}

void Mapper85_write(uint32 A, uint8 V) {
  A |= (A & 8) << 1;  // address bit 3 counts as bit 4
  if (A >= 0xA000 && A <= 0xDFFF) {
    const uint32 k = (((A & 0xF010) - 0xA000) >> 11) | ((A >> 4) & 1);
    BoardByte(kChrBanks + k) = V;
    setchr1(k * 0x400, V);
    return;
  }
  if (A == 0x9030) {
    VRC7_WriteData(V);
    return;
  }
  switch (A & 0xF010) {
    case 0x8000:
    case 0x8010:
    case 0x9000: {
      const uint32 k = (A & 0xF010) == 0x9000 ? 2 : (A >> 4) & 1;
      BoardByte(kPrgBanks + k) = V;
      setprg8(0x8000 + k * 0x2000, V);
      break;
    }
    case 0x9010:
      VRC7_WriteIndex(V);
      break;
    case 0xE000:
      BoardByte(kMirroring) = V;
      SetMirroring(V);
      break;
    case 0xE010:
      iNESIRQLatch = V;
      X6502_IRQEnd(IRQ_CART);
      break;
    case 0xF000:
      iNESIRQa = V & 2;
      BoardByte(kIrqAckEnable) = V & 1;
      if (iNESIRQa) iNESIRQCount = iNESIRQLatch;
      acount = 0;
      X6502_IRQEnd(IRQ_CART);
      break;
    case 0xF010:
      iNESIRQa = BoardByte(kIrqAckEnable) != 0;
      X6502_IRQEnd(IRQ_CART);
      break;
    default:
      break;
  }
}

void KonamiIRQHook(int cycles) {
  if (iNESIRQa) ClockVrcCounter(acount, iNESIRQCount, iNESIRQLatch & 0xFF, cycles);
}

void Sync() {
  for (uint32 k = 0; k < 8; ++k) setchr1(k * 0x400, BoardByte(kChrBanks + k));
  for (uint32 k = 0; k < 3; ++k) setprg8(0x8000 + k * 0x2000, BoardByte(kPrgBanks + k));
  SetMirroring(BoardByte(kMirroring));
}

void Mapper85_StateRestore(int /*version*/) { Sync(); }

void Close() { M85SKill(); }

}  // namespace

void Mapper85_init() {
  acount = 0;
  indox = 0;
  MapIRQHook = KonamiIRQHook;
  SetWriteHandler(0x8000, 0xFFFF, Mapper85_write);
  GameStateRestore = Mapper85_StateRestore;
  MapClose = Close;
  if (VROM_size == 0) {
    SetupCartCHRMapping(0, GameMemBlock + kOldChrRam, kChrRamSize, 1);
  }
  // The registers describe the power-on layout (banks 0 and 1, the last two, pattern banks 0-7
  // and the header's mirroring), so that a state saved before the game writes them maps it back.
  BoardByte(kPrgBanks) = 0;
  BoardByte(kPrgBanks + 1) = 1;
  BoardByte(kPrgBanks + 2) = static_cast<uint8>(ROM_size * 2 - 2);
  BoardByte(kMirroring) = (iNESMirroring & 1) ? 0 : 1;
  for (uint32 k = 0; k < 8; ++k) BoardByte(kChrBanks + k) = static_cast<uint8>(k);
  AddExState(StateRegs, STATE_SIZE_LINK, 0, nullptr);
  Sync();
  VRC7SI();
}
