// Bandai's boards: eight 1 KiB pattern registers, a 16 KiB program register, mirroring and a
// counter of CPU cycles that counts down to an interrupt (board 16); the same chip with pattern
// RAM, battery work RAM and a 256 KiB outer program bit (board 153); and the Datach board 157,
// whose slot carries a barcode reader that presents one bar per 1000 CPU cycles at $6000-$7FFF.
#include <array>

#include "veku/boards/bandai/barcode.h"
#include "veku/boards/board.h"

namespace {

constexpr uint32 kWorkRamKib = 8;
constexpr int kCyclesPerBar = 1000;
constexpr uint8 kLightBarOutput = 8;  // the reader's output bit for a light bar

struct Registers {
  std::array<uint8, 16> reg{};  // 0-7 pattern banks, 8 program bank, 9 mirroring
  uint8 irq_enabled = 0;
  uint16 irq_count = 0;  // read as a signed number
  uint16 irq_latch = 0;
} regs;

// The reader, as the Datach board leaves it between frames.
struct Reader {
  BarcodeBars bars{};
  int read_pos = 0;
  int cycle_count = 0;
  int out = 0;  // what reads of $6000-$7FFF present
} reader;

bool is153 = false;

SFORMAT StateRegs[] = {StateRow("REGS", regs.reg),
                       StateRow("IRQA", regs.irq_enabled),
                       StateRow("IRQC", regs.irq_count),
                       StateRow("IRQL", regs.irq_latch),
                       {}};
SFORMAT DatachStateRegs[] = {StateLink(StateRegs),
                             StateRow("BCDA", reader.bars),
                             StateRow("BCRP", reader.read_pos),
                             StateRow("BCCC", reader.cycle_count),
                             StateRow("BCOU", reader.out),
                             {}};

constexpr std::array<int, 4> kMirroring = {MI_V, MI_H, MI_0, MI_1};

void BandaiSync() {
  if (is153) {
    const uint32 outer = (regs.reg[0] & 1) << 4;
    setchr8(0);
    setprg8r(kWorkRamChip, 0x6000, 0);
    setprg16(0x8000, (regs.reg[8] & 0x0F) | outer);
    setprg16(0xC000, outer | 0x0F);
  } else {
    for (uint32 i = 0; i < 8; ++i) setchr1(i * 0x400, regs.reg[i]);
    setprg16(0x8000, regs.reg[8]);
    setprg16(0xC000, kLastBank);
  }
  setmirror(kMirroring[regs.reg[9] & 3]);
}

void BandaiWrite(uint32 A, uint8 V) {
  const uint32 index = A & 0x0F;
  if (index <= 9) {
    regs.reg[index] = V;
    BandaiSync();
    return;
  }
  switch (index) {
    case 0x0A:
      X6502_IRQEnd(IRQ_CART);
      regs.irq_enabled = V & 1;
      regs.irq_count = regs.irq_latch;
      break;
    case 0x0B:
      regs.irq_latch = static_cast<uint16>((regs.irq_latch & 0xFF00) | V);
      break;
    case 0x0C:
      regs.irq_latch = static_cast<uint16>((regs.irq_latch & 0x00FF) | (V << 8));
      break;
    default:
      break;
  }
}

void BandaiIRQHook(int cycles) {
  if (!regs.irq_enabled) return;
  regs.irq_count = static_cast<uint16>(regs.irq_count - cycles);
  if (static_cast<int16>(regs.irq_count) < 0) {
    X6502_IRQBegin(IRQ_CART);
    regs.irq_enabled = 0;
    regs.irq_count = 0xFFFF;
  }
}

void BarcodeIRQHook(int cycles) {
  BandaiIRQHook(cycles);
  reader.cycle_count += cycles;
  if (reader.cycle_count < kCyclesPerBar) return;
  reader.cycle_count -= kCyclesPerBar;
  const uint8 bar = reader.bars[reader.read_pos & 0xFF];
  if (bar == kBarcodeEnd) {
    reader.out = 0;
  } else {
    reader.out = (bar ^ 1) << 3;
    reader.read_pos = (reader.read_pos + 1) & 0xFF;
  }
}

uint8 BarcodeRead(uint32 /*A*/) { return static_cast<uint8>(reader.out); }

void BandaiPower() {
  BandaiSync();
  SetReadHandler(0x8000, 0xFFFF, CartBR);
  SetWriteHandler(0x6000, 0xFFFF, BandaiWrite);
}

void M153Power() {
  BandaiSync();
  SetReadHandler(0x6000, 0x7FFF, CartBR);
  SetWriteHandler(0x6000, 0x7FFF, CartBW);
  SetReadHandler(0x8000, 0xFFFF, CartBR);
  SetWriteHandler(0x8000, 0xFFFF, BandaiWrite);
}

void M157Power() {
  reader.bars[0] = kBarcodeEnd;
  reader.read_pos = 0;
  reader.out = 0;
  reader.cycle_count = 0;
  BandaiSync();
  SetWriteHandler(0x6000, 0xFFFF, BandaiWrite);
  SetReadHandler(0x6000, 0x7FFF, BarcodeRead);
  SetReadHandler(0x8000, 0xFFFF, CartBR);
}

void Start(CartInfo* info, bool board153, void (*power)(), void (*hook)(int), SFORMAT* state,
           uint32 work_ram_kib) {
  regs = {};
  reader = {};
  is153 = board153;
  MapIRQHook = hook;
  InstallBoard(info,
               {.power = power, .sync = BandaiSync, .state = state, .work_ram_kib = work_ram_kib});
}

}  // namespace

int VEKUI_DatachSet(const uint8* code) {
  if (code == nullptr || !EncodeBarcode(code, reader.bars)) return 0;
  reader.read_pos = 0;
  reader.out = kLightBarOutput;
  reader.cycle_count = 0;
  return 1;
}

void Mapper16_Init(CartInfo* info) { Start(info, false, BandaiPower, BandaiIRQHook, StateRegs, 0); }

void Mapper153_Init(CartInfo* info) {
  Start(info, true, M153Power, BandaiIRQHook, StateRegs, kWorkRamKib);
}

void Mapper157_Init(CartInfo* info) {
  Start(info, false, M157Power, BarcodeIRQHook, DatachStateRegs, 0);
  if (GameInfo) GameInfo->specialChip = 1;  // the Datach reader
}
