// CITYFIGHT: a 32 KiB bank with an optional 8 KiB window at $C000, eight 1 KiB CHR registers
// set by nibbles, a sample port into the sound unit, and a down-counter that keeps interrupting
// once it has run out until the game disables it.
#include "veku/boards/cycle_irq/cycle_irq.h"

namespace {

uint8 prg_reg = 0;
uint8 prg_mode = 0;
uint8 mirr = 0;
uint8 chr_reg[8];
uint8 IRQa = 0;
int32 IRQCount = 0;
writefunc pcmwrite = nullptr;  // the sound unit's $4011, found at power
SFORMAT StateRegs[] = {{&IRQCount, 4, "IRQC"}, {&IRQa, 1, "IRQA"}, {&prg_reg, 1, "PREG"},
                       {&prg_mode, 1, "PMOD"}, {&mirr, 1, "MIRR"}, {chr_reg, 8, "CREG"},
                       {nullptr, 0, nullptr}};

void Sync() {
  setprg32(0x8000, prg_reg >> 2);
  if (!prg_mode) setprg8(0xC000, prg_reg);
  for (uint32 i = 0; i < 8; ++i) setchr1(0x400 * i, chr_reg[i]);
  constexpr int kMirroring[4] = {MI_V, MI_H, MI_0, MI_1};
  setmirror(kMirroring[mirr & 3]);
}

// The CHR register that a nibble write at A sets, or -1.
int ChrRegister(uint32 a) {
  const bool second = a & 8;
  switch (a & 0xF000) {
    case 0xD000:
      return second ? 1 : 0;
    case 0xA000:
      return second ? 3 : 2;
    case 0xB000:
      return second ? 5 : 4;
    case 0xE000:
      return second ? 7 : 6;
    default:
      return -1;
  }
}

void Write(uint32 A, uint8 V) {
  const uint32 a = A & 0xF00C;
  const int chr = ChrRegister(a);
  if (chr >= 0) {
    uint8& r = chr_reg[chr];
    if (a & 4) {
      r = static_cast<uint8>((V << 4) | (r & 0x0F));
    } else {
      r = (r & 0xF0) | (V & 0x0F);
    }
  } else {
    switch (a) {
      case 0x9000:
        prg_reg = V & 0x0C;
        mirr = V & 3;
        break;
      case 0x9004:
      case 0x9008:
      case 0x900C:
        if (A & 0x800) {
          pcmwrite(0x4011, (V << 3) & 0x78);
        } else {
          prg_reg = V & 0x0C;
        }
        break;
      case 0xC000:
      case 0xC004:
      case 0xC008:
      case 0xC00C:
        prg_mode = V & 1;
        break;
      case 0xF000:
        IRQCount = ((V & 0x0F) << 1) | (IRQCount & 0x1E0);
        break;
      case 0xF004:
        IRQCount = ((V & 0x0F) << 5) | (IRQCount & 0x1E);
        break;
      case 0xF008:
        IRQa = V & 2;
        X6502_IRQEnd(IRQ_CART);
        break;
      default:
        break;
    }
  }
  Sync();
}

void CycleHook(int cycles) {
  if (!IRQa) return;
  IRQCount = AddWrapping(IRQCount, -cycles);
  if (IRQCount <= 0) X6502_IRQBegin(IRQ_CART);
}

void Power() {
  prg_reg = 0;
  Sync();
  pcmwrite = GetWriteHandler(0x4011);
  SetReadHandler(0x8000, 0xFFFF, CartBR);
  SetWriteHandler(0x8000, 0xFFFF, Write);
}

// A game starts from the registers of a freshly started program, whatever ran before it.
void ClearRegisters() {
  prg_reg = prg_mode = mirr = IRQa = 0;
  for (uint8& r : chr_reg) r = 0;
  IRQCount = 0;
}

}  // namespace

void UNLCITYFIGHT_Init(CartInfo* info) {
  ClearRegisters();
  InstallCycleBoard(info, {.power = Power, .sync = Sync, .state = StateRegs}, CycleHook);
}
