// KS7030: two 4 KiB ROM windows interleaved with work RAM across $6000-$7FFF and $B800-$D7FF.
// The work RAM is the board's own buffer, reached only through its window handlers.
#include "veku/boards/ks_lh/ks_lh.h"

namespace {

constexpr uint32 kWorkRamSize = kKsWorkRamKib * 1024;

uint8 reg0 = 0;
uint8 reg1 = 0;
uint8* work_ram = nullptr;
SFORMAT StateRegs[] = {{&reg0, 1, "REG0"}, {&reg1, 1, "REG1"}, {nullptr, 0, nullptr}};

void Sync() {
  setchr8(0);
  setprg32(0x8000, kLastBank);
  setprg4(0xB800, reg0);
  setprg4(0xC800, reg1 + 8);
}

void WriteReg0(uint32 /*A*/, uint8 V) {
  reg0 = V & 7;
  Sync();
}
void WriteReg1(uint32 /*A*/, uint8 V) {
  reg1 = V & 0x0F;
  Sync();
}

// Where a window address lands: a work RAM byte, or the cartridge address that it shows.
struct Target {
  uint8* ram;
  uint32 cart;
};
Target Resolve(uint32 A) {
  if (A < 0x6C00) return {&work_ram[A - 0x6000], 0};
  if (A < 0x7000) return {nullptr, A + 0x5C00};
  if (A < 0x8000) return {nullptr, A + 0x4800};
  if (A < 0xC000) return {&work_ram[A - 0xB800 + 0xC00], 0};
  if (A < 0xCC00) return {nullptr, A + 0xC00};
  return {&work_ram[A - 0xCC00 + 0x1400], 0};
}

uint8 WindowRead(uint32 A) {
  const Target t = Resolve(A);
  return t.ram ? *t.ram : CartBR(t.cart);
}
void WindowWrite(uint32 A, uint8 V) {
  const Target t = Resolve(A);
  if (t.ram) {
    *t.ram = V;
  } else {
    CartBW(t.cart, V);
  }
}

void Power() {
  reg0 = reg1 = 0xFF;
  Sync();
  SetReadHandler(0x8000, 0xFFFF, CartBR);
  SetWriteHandler(0x8000, 0x8FFF, WriteReg0);
  SetWriteHandler(0x9000, 0x9FFF, WriteReg1);
  SetReadHandler(0x6000, 0x7FFF, WindowRead);
  SetWriteHandler(0x6000, 0x7FFF, WindowWrite);
  SetReadHandler(0xB800, 0xD7FF, WindowRead);
  SetWriteHandler(0xB800, 0xD7FF, WindowWrite);
}

void Close() {
  VEKU_gfree(work_ram);
  work_ram = nullptr;
}

}  // namespace

void UNLKS7030_Init(CartInfo* info) {
  InstallKsBoard(info, {.power = Power, .close = Close, .sync = Sync, .state = StateRegs});
  work_ram = static_cast<uint8*>(VEKU_gmalloc(kWorkRamSize));
  AddExState(work_ram, kWorkRamSize, 0, "WRAM");
}
