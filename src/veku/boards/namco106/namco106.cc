// The Namco 106 board (mapper 19): three 8 KiB program banks and the fixed last one, eight 1 KiB
// pattern banks, name tables from console RAM or pattern ROM, a CPU-cycle counter and the
// wavetable sound. Mapper 210 is the same banking without the sound port's reads, the counter
// and the name-table control.
#include <array>

#include "veku/apu/chips/namco106_sound.h"
#include "veku/boards/board.h"

namespace {

// Both mappers share one register set and one write handler, and is210, set by the init, turns the
// differences on or off. A bank write stores its value and maps it at once, and the Sync functions
// replay the stored values after power-on, a state load or a change of the pattern control bits.
// The CPU hook steps the counter upward until it stops itself at the top. The sound state, dopol
// and IRAM, belongs to the sound unit, but this board resets and saves it.
constexpr uint32 kWorkRamSize = 0x2000;
constexpr uint8 kLastPrgBank = 0x3F;
constexpr uint8 kConsoleTables = 0xE0;  // values from here on name console RAM (or keep)
constexpr uint16 kIrqTop = 0x7FFF;

struct Registers {
  std::array<uint8, 3> prg{};
  std::array<uint8, 8> chr{};
  std::array<uint8, 4> nta{};
  uint8 gorfus = 0;      // bit 6: pages 0-3, bit 7: pages 4-7 may map banks 0xE0-0xFF
  uint16 irq_count = 0;  // 15 bits
  uint8 irq_enable = 0;  // bit 7
} regs;

bool is210 = false;
bool battery = false;
std::array<uint8, kWorkRamSize> wram{};

SFORMAT N106_StateRegs[] = {StateRow("PRG", regs.prg),        StateRow("CHR", regs.chr),
                            StateRow("NTA", regs.nta),        StateRow("GORF", regs.gorfus),
                            StateRow("IRQC", regs.irq_count), StateRow("IRQA", regs.irq_enable),
                            StateRow("DOPL", dopol),          {}};

void SyncPRG() {
  setprg8(0x8000, regs.prg[0]);
  setprg8(0xA000, regs.prg[1]);
  setprg8(0xC000, regs.prg[2]);
  setprg8(0xE000, kLastPrgBank);
}

// Mapper 19 keeps a page's mapping for values 0xE0-0xFF unless its half allows them.
void DoCHRRAMROM(uint32 x, uint8 V) {
  // The value is stored even when the check below refuses to map it, so that a later SyncCHR can
  // apply it once its half is allowed. Page 5 with 0xE3, for example, waits until bit 7 of gorfus
  // is set.
  regs.chr[x] = V;
  const uint8 allow = x < 4 ? 0x40 : 0x80;
  if (!is210 && V >= kConsoleTables && !(regs.gorfus & allow)) return;
  setchr1(x * 0x400, V);
}

void SyncCHR() {
  for (uint32 x = 0; x < 8; ++x) DoCHRRAMROM(x, regs.chr[x]);
}

void DoNTARAMROM(uint32 slot, uint8 V) {
  regs.nta[slot] = V;
  // Bit 0 picks the console page, so 0xE0 is the first and 0xE1 the second. Lower values name a 1
  // KiB pattern bank, wrapped by the mask. Without at least 1 KiB of pattern memory the slot keeps
  // its present mapping.
  if (V >= kConsoleTables) {
    setntamem(NTARAM + 0x400 * (V & 1), 1, slot);
  } else if (CHRptr[0] != nullptr && CHRsize[0] >= 0x400) {
    setntamem(CHRptr[0] + 0x400 * (V & CHRmask1[0]), 0, slot);
  }
}

void SyncNTA() {
  for (uint32 s = 0; s < 4; ++s) DoNTARAMROM(s, regs.nta[s]);
}

void Mapper19_write(uint32 A, uint8 V) {
  // Registers are 2 KiB apart, so the low eleven address bits do not matter. $A800 becomes pattern
  // page 5.
  switch (A & 0xF800) {
    case 0x8000:
    case 0x8800:
    case 0x9000:
    case 0x9800:
    case 0xA000:
    case 0xA800:
    case 0xB000:
    case 0xB800:
      DoCHRRAMROM((A - 0x8000) >> 11, V);
      break;
    case 0xE000:
      regs.prg[0] = V & 0x3F;
      SyncPRG();
      break;
    case 0xE800:
      // One byte carries two settings: 0x45 sets the control bit for pages 0-3 and program bank 5.
      // SyncCHR replays all eight pages, because stored values from 0xE0 up may have just become
      // allowed.
      regs.gorfus = V & 0xC0;
      SyncCHR();
      regs.prg[1] = V & 0x3F;
      SyncPRG();
      break;
    case 0xF000:
      regs.prg[2] = V & 0x3F;
      SyncPRG();
      break;
    case 0xF800:
      dopol = V;
      break;
    case 0x4800:
      N106_WriteData(V);
      break;
    case 0x5000:
      // Writing either half of the counter also acknowledges a pending interrupt.
      regs.irq_count = static_cast<uint16>((regs.irq_count & 0x7F00) | V);
      X6502_IRQEnd(IRQ_CART);
      break;
    case 0x5800:
      // The high seven bits share their byte with the enable flag: 0x92 sets the upper part to
      // 0x12 and starts the counter.
      regs.irq_count = static_cast<uint16>((regs.irq_count & 0x00FF) | (V & 0x7F) << 8);
      regs.irq_enable = V & 0x80;
      X6502_IRQEnd(IRQ_CART);
      break;
    default:
      break;
  }
}

void Mapper19C0D8_write(uint32 A, uint8 V) { DoNTARAMROM((A - 0xC000) >> 11, V); }

uint8 Namco_Read4800(uint32 /*A*/) { return N106_ReadData(); }
uint8 Namco_Read5000(uint32 /*A*/) { return static_cast<uint8>(regs.irq_count); }
uint8 Namco_Read5800(uint32 /*A*/) { return static_cast<uint8>(regs.irq_count >> 8); }

uint8 AWRAM(uint32 A) { return wram[A - 0x6000]; }
void BWRAM(uint32 A, uint8 V) { wram[A - 0x6000] = V; }

void NamcoIRQHook(int cycles) {
  if (!regs.irq_enable) return;
  // The sum is taken in 32 bits because a step can pass the top: 0x7FFD + 4 is 0x8001, which is
  // held at 0x7FFF. The counter then stays disabled until a write to $5800 sets bit 7 again.
  const int32 count = regs.irq_count + cycles;
  if (count >= kIrqTop) {
    X6502_IRQBegin(IRQ_CART);
    regs.irq_enable = 0;
    regs.irq_count = kIrqTop;
  } else {
    regs.irq_count = static_cast<uint16>(count);
  }
}

void N106_Power() {
  SetReadHandler(0x8000, 0xFFFF, CartBR);
  SetWriteHandler(0x8000, 0xFFFF, Mapper19_write);
  SetWriteHandler(0x4020, 0x5FFF, Mapper19_write);
  if (!is210) {
    // This must follow the general $8000-$FFFF handler, since it takes over part of that range. On
    // mapper 210 these addresses still reach Mapper19_write, which ignores them.
    SetWriteHandler(0xC000, 0xDFFF, Mapper19C0D8_write);
    SetReadHandler(0x4800, 0x4FFF, Namco_Read4800);
    SetReadHandler(0x5000, 0x57FF, Namco_Read5000);
    SetReadHandler(0x5800, 0x5FFF, Namco_Read5800);
    // 0xFF has bit 0 set, so all four name tables start on the second console page.
    regs.nta.fill(0xFF);
    SyncNTA();
  }
  SetReadHandler(0x6000, 0x7FFF, AWRAM);
  SetWriteHandler(0x6000, 0x7FFF, BWRAM);
  VEKU_CheatAddRAM(8, 0x6000, wram.data());
  // Both halves start out allowed, so the SyncCHR below maps every stored pattern value, even
  // those from 0xE0 up.
  regs.gorfus = 0xFF;
  SyncPRG();
  SyncCHR();
  // With a battery, work RAM and sound RAM survive a power cycle. The sound cache is rebuilt after
  // this step, so that it follows any clearing.
  if (!battery) {
    wram.fill(0);
    std::fill(std::begin(IRAM), std::end(IRAM), 0);
  }
  N106_RebuildCache();
}

// A loaded state changes only the stored registers, so the mappings and the sound cache have to be
// built again from them.
void Mapper19_StateRestore(int /*version*/) {
  SyncPRG();
  SyncNTA();
  SyncCHR();
  N106_RebuildCache();
}

void Mapper210_StateRestore(int /*version*/) {
  SyncPRG();
  SyncCHR();
}

void Init(CartInfo* info, bool mapper210) {
  regs = {};
  dopol = 0;
  wram.fill(0);
  std::fill(std::begin(IRAM), std::end(IRAM), 0);
  is210 = mapper210;
  // Mapper 210 ignores the image's battery flag, so its work RAM is cleared at each power-on and
  // no save blocks are registered.
  battery = !mapper210 && info->hasBattery;
  info->powerFn = N106_Power;
  AddExState(wram.data(), kWorkRamSize, 0, "WRAM");
  if (!mapper210) {
    MapIRQHook = NamcoIRQHook;
    GameStateRestore = Mapper19_StateRestore;
    N106_StartSound();
    AddExState(IRAM, kNamcoRamSize, 0, "IRAM");
  } else {
    GameStateRestore = Mapper210_StateRestore;
  }
  AddExState(N106_StateRegs, STATE_SIZE_LINK, 0, nullptr);
  if (battery) {
    info->saveBlocks[0] = wram.data();
    info->saveBlockLengths[0] = kWorkRamSize;
    info->saveBlocks[1] = IRAM;
    info->saveBlockLengths[1] = kNamcoRamSize;
  }
}

}  // namespace

void Mapper19_Init(CartInfo* info) { Init(info, false); }
void Mapper210_Init(CartInfo* info) { Init(info, true); }
