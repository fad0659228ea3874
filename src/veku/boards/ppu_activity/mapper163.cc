// Mappers 163 and 164 and FS304 (162): 32 KiB banks built from registers at $5000-$5FFF and
// battery work RAM. 163 also answers protection reads and switches CHR halves at fixed lines.
#include "veku/boards/board.h"

namespace {

// Three boards share one register array, but each gives the entries its own meaning and has its
// own write handler. A bank write stores the value and calls the board's sync function, which
// rebuilds the mapping from the array. Init keeps that function in WSync, and RunSync calls
// through it, so one InstallBoard call serves all three. WSync starts out null and must be set
// before RunSync is called.
constexpr uint32 kWorkRamKib = 8;

uint8 reg[8];
uint8 laststrobe = 1;
uint8 trigger = 0;
void (*WSync)() = nullptr;
SFORMAT StateRegs[] = {
    {&laststrobe, 1, "STB"}, {&trigger, 1, "TRG"}, {reg, 8, "REGS"}, {nullptr, 0, nullptr}};

void RunSync() { WSync(); }

void ClearRegisters() {
  for (uint8& r : reg) r = 0;
}

void InstallWorkRamHandlers() {
  SetReadHandler(0x6000, 0xFFFF, CartBR);
  SetWriteHandler(0x6000, 0x7FFF, CartBW);
}

// 164 and 163

void Sync() {
  setprg8r(kWorkRamChip, 0x6000, 0);
  // Register 0 supplies the bank bits above the low nibble of register 1: 1 and 0x83 give bank
  // 0x13.
  setprg32(0x8000, (reg[1] & 0x0F) | (reg[0] << 4));
  setchr8(0);
}

void Write164(uint32 A, uint8 V) {
  // The mask drops address bits 10 and 11 and the low byte, so $5800 acts like $5000.
  switch (A & 0x7300) {
    case 0x5000:
      reg[1] = V;
      Sync();
      break;
    case 0x5100:
      reg[0] = V;
      Sync();
      break;
    case 0x5200:
      reg[3] = V;
      Sync();
      break;
    case 0x5300:
      reg[2] = V;
      break;
    default:
      break;
  }
}

void Power164() {
  ClearRegisters();
  // With register 0 cleared, this starts the board in bank 15.
  reg[1] = 0xFF;
  SetWriteHandler(0x5000, 0x5FFF, Write164);
  InstallWorkRamHandlers();
  Sync();
}

// The register order differs from 164's: here $5100 fills entry 3 and $5200 fills entry 0. The two
// exact-address cases must be tested first, or the masked $5100 case would take them.
void Write163(uint32 A, uint8 V) {
  if (A == 0x5101) {
    // The trigger flips only when a nonzero value is followed by 0. Writing 0 twice flips it once.
    if (laststrobe && !V) trigger ^= 1;
    laststrobe = V;
  } else if (A == 0x5100 && V == 6) {
    // Bank 3 is mapped without touching the registers, so it lasts until the next Sync.
    setprg32(0x8000, 3);
  } else {
    switch (A & 0x7300) {
      case 0x5000:
        reg[1] = V;
        Sync();
        if (!(reg[1] & 0x80) && scanline < 128) setchr8(0);
        break;
      case 0x5100:
        reg[3] = V;
        Sync();
        break;
      case 0x5200:
        reg[0] = V;
        Sync();
        break;
      case 0x5300:
        reg[2] = V;
        break;
      default:
        break;
    }
  }
}

uint8 Read163(uint32 A) {
  switch (A & 0x7700) {
    case 0x5100:
      return static_cast<uint8>(reg[0] | reg[2] | reg[1] | ~reg[3]);
    case 0x5500:
      // The protection value appears only while the trigger is on; otherwise the read gives 0.
      return trigger ? reg[1] | reg[2] : 0;
    default:
      return 4;
  }
}

void LineHook163() {
  if (!(reg[1] & 0x80)) return;
  if (scanline == 239) {
    setchr4(0x0000, 0);
    setchr4(0x1000, 0);
  } else if (scanline == 127) {
    setchr4(0x0000, 1);
    setchr4(0x1000, 1);
  }
}

void Power163() {
  ClearRegisters();
  laststrobe = 1;
  SetReadHandler(0x5000, 0x5FFF, Read163);
  SetWriteHandler(0x5000, 0x5FFF, Write163);
  InstallWorkRamHandlers();
  Sync();
}

// FS304

void Sync3() {
  setchr8(0);
  setprg8r(kWorkRamChip, 0x6000, 0);
  // Only the low nibble of register 2 survives, as bank bits 4-7: 0x12 gives 0x20.
  const uint32 high = (reg[2] << 4) & 0xFF;
  // The mode decides where the low bank bits come from. In 0 and 2, bit 1 of register 1 serves as
  // bank bit 1; in 4 and 6 the same bit moves down to bit 0. Modes 1 and 3 leave the two low bits
  // at 0, and 5 and 7 take the whole nibble from register 0.
  switch (reg[3] & 7) {
    case 0:
    case 2:
      setprg32(0x8000, (reg[1] & 2) | (reg[0] & 0x0C) | high);
      break;
    case 1:
    case 3:
      setprg32(0x8000, high | (reg[0] & 0x0C));
      break;
    case 4:
    case 6:
      setprg32(0x8000, ((reg[1] >> 1) & 1) | high | (reg[0] & 0x0E));
      break;
    default:
      setprg32(0x8000, high | (reg[0] & 0x0F));
      break;
  }
}

void WriteFS304(uint32 A, uint8 V) {
  reg[(A >> 8) & 3] = V;
  Sync3();
}

void PowerFS304() {
  // Mode 7 with 3 in register 0 starts the board in bank 3.
  reg[0] = 3;
  reg[1] = 0;
  reg[2] = 0;
  reg[3] = 7;
  SetWriteHandler(0x5000, 0x5FFF, WriteFS304);
  InstallWorkRamHandlers();
  Sync3();
}

void Init(CartInfo* info, void (*sync)(), void (*power)()) {
  WSync = sync;
  ClearRegisters();
  laststrobe = 1;
  trigger = 0;
  InstallBoard(info,
               {.power = power, .sync = RunSync, .state = StateRegs, .work_ram_kib = kWorkRamKib});
}

}  // namespace

void Mapper164_Init(CartInfo* info) { Init(info, Sync, Power164); }
void Mapper163_Init(CartInfo* info) {
  Init(info, Sync, Power163);
  GameHBIRQHook = LineHook163;
}
void UNLFS304_Init(CartInfo* info) { Init(info, Sync3, PowerFS304); }
