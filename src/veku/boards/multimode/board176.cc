// A stand-alone form of board 176: four 8 KiB program registers loaded together as one 32 KiB
// bank, an 8 KiB pattern bank, always-writable work RAM, and a second bank register at $5001
// that a write of 0x24 to $5010 switches on. Each register write is echoed on standard output.
#include <array>

#include "veku/boards/board.h"

namespace {

constexpr uint32 kWorkRamKib = 8;
constexpr uint8 kSecondBankOn = 0x24;

struct Registers {
  std::array<uint8, 4> prg{};
  uint8 chr = 0;
  uint8 sbw = 0;      // $5001 and $5011 select banks
  uint8 we_sram = 0;  // stored, not used
} regs;

SFORMAT StateRegs[] = {
    StateRow("PRG", regs.prg), StateRow("CHR", regs.chr), StateRow("SBW", regs.sbw), {}};

void Sync() {
  setprg8r(kWorkRamChip, 0x6000, 0);
  for (uint32 i = 0; i < 4; ++i) setprg8(0x8000 + i * 0x2000, regs.prg[i]);
  setchr8(regs.chr);
}

void SetPrg(uint8 first) {
  for (uint32 i = 0; i < 4; ++i) regs.prg[i] = static_cast<uint8>(first + i);
}

void M176WriteSram(uint32 /*A*/, uint8 V) { regs.we_sram = V & 3; }

void M176Write(uint32 A, uint8 V) {
  VEKU_printf("%04X = $%02X\n", A, V);
  switch (A) {
    case 0x5FF2:
      regs.chr = V;
      break;
    case 0x5FF1:
      SetPrg(static_cast<uint8>((V >> 1) << 2));
      break;
    case 0x5011:
      if (regs.sbw) SetPrg(static_cast<uint8>((V >> 1) << 2));
      break;
    case 0x5010:
      if (V == kSecondBankOn) regs.sbw = 1;
      break;
    default:  // $5001
      if (regs.sbw) SetPrg(static_cast<uint8>(V << 2));
      break;
  }
  Sync();
}

void M176Power() {
  SetReadHandler(0x6000, 0x7FFF, CartBR);
  SetWriteHandler(0x6000, 0x7FFF, CartBW);
  SetReadHandler(0x8000, 0xFFFF, CartBR);
  SetWriteHandler(0xA001, 0xA001, M176WriteSram);
  for (uint32 a : {0x5001, 0x5010, 0x5011, 0x5FF1, 0x5FF2}) {
    SetWriteHandler(static_cast<int32>(a), static_cast<int32>(a), M176Write);
  }
  regs.we_sram = 0;
  regs.sbw = 0;
  // The size in 16 KiB units, taken as 8 KiB bank numbers: the board's own start-up banks.
  const uint8 r = static_cast<uint8>(PRGsize[0] >> 14);
  regs.prg = {0, 1, static_cast<uint8>((r - 2) & 0x3F), static_cast<uint8>((r - 1) & 0x3F)};
  Sync();
}

}  // namespace

void Mapper176_Init(CartInfo* info) {
  regs = {};
  InstallBoard(info,
               {.power = M176Power, .sync = Sync, .state = StateRegs, .work_ram_kib = kWorkRamKib});
}
