// PEC-586: eight registers at $5000-$5FFF, PRG banks through a table, a protection read through a
// second table, and CHR halves swapped at line 128. Every access to its registers is logged.
#include <array>

#include "veku/boards/board.h"

namespace {

constexpr uint32 kWorkRamKib = 8;

// rows of 16: the 16 KiB bank pair for $8000 (high nibble) and $C000 (low nibble)
constexpr uint8 kRowA[4] = {0x03, 0x13, 0x23, 0x33};
constexpr uint8 kRowB[2] = {0x45, 0x67};
constexpr uint8 kRowC[2] = {0x47, 0x67};
constexpr uint8 kRowD[4] = {0x02, 0x12, 0x22, 0x32};
constexpr uint8 kRowE[4] = {0x00, 0x10, 0x20, 0x30};

constexpr std::array<uint8, 128> BuildBankTable() {
  std::array<uint8, 128> t{};
  for (uint32 i = 0; i < 16; ++i) {
    t[0 * 16 + i] = kRowA[i & 3];
    t[1 * 16 + i] = kRowB[i & 1];
    t[2 * 16 + i] = kRowA[i & 3];
    t[3 * 16 + i] = kRowC[i & 1];
    t[4 * 16 + i] = kRowD[i & 3];
    t[5 * 16 + i] = kRowB[i & 1];
    t[6 * 16 + i] = i < 12 ? kRowD[i & 3] : kRowE[i & 3];
    t[7 * 16 + i] = kRowC[i & 1];
  }
  return t;
}
constexpr std::array<uint8, 128> bs_tbl = BuildBankTable();
constexpr uint8 br_tbl[16] = {0x00, 0x09, 0x00, 0x00, 0x00, 0x00, 0x00, 0x20,
                              0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02};

uint8 reg[8];
SFORMAT StateRegs[] = {{reg, 8, "REG"}, {nullptr, 0, nullptr}};

void Sync() {
  setchr8(0);
  setprg8r(kWorkRamChip, 0x6000, 0);
  const uint8 v = bs_tbl[reg[0] & 0x7F];
  setprg16(0x8000, v >> 4);
  setprg16(0xC000, v & 0x0F);
  setmirror(MI_V);
}

void Write(uint32 A, uint8 V) {
  reg[(A >> 8) & 7] = V;
  VEKU_printf("bs %04x %02x\n", A, V);
  Sync();
}

uint8 Read(uint32 A) {
  VEKU_printf("read %04x\n", A);
  return (X.dataBus & 0xD8) | br_tbl[reg[4] >> 4];
}

void LineHook() {
  const bool middle = scanline == 128;
  setchr4(0x0000, middle ? 1 : 0);
  setchr4(0x1000, middle ? 0 : 1);
}

void Power() {
  reg[0] = 14;
  Sync();
  setchr8(0);
  SetReadHandler(0x6000, 0x7FFF, CartBR);
  SetWriteHandler(0x6000, 0x7FFF, CartBW);
  SetReadHandler(0x8000, 0xFFFF, CartBR);
  SetReadHandler(0x5000, 0x5FFF, Read);
  SetWriteHandler(0x5000, 0x5FFF, Write);
}

}  // namespace

void UNLPEC586Init(CartInfo* info) {
  for (uint8& r : reg) r = 0;
  const int battery = info->hasBattery;  // this board's work RAM is never battery RAM
  info->hasBattery = 0;
  InstallBoard(info,
               {.power = Power, .sync = Sync, .state = StateRegs, .work_ram_kib = kWorkRamKib});
  info->hasBattery = battery;
  GameHBIRQHook = LineHook;
}
