// The boards of one bank-switching chip (90, 209, 211): four program registers with five program
// modes and an optional ROM window at $6000, eight 16-bit pattern registers with four pattern
// modes, name tables that can come from pattern ROM, an 8 x 8 bit multiplier, a dip switch that
// each reset advances, and an 8-bit counter with a prescaler that counts CPU cycles, scanlines
// or picture-unit fetches, up or down. Board 209 adds pattern latches that fetches of tiles $FD
// and $FE switch; board 211 always may take its name tables from ROM.
#include <array>

#include "veku/boards/board.h"

namespace {

// Bits of the mode registers.
constexpr uint8 kPrgMode = 0x07;        // tkcom[0]
constexpr uint8 kChrMode = 0x18;        // tkcom[0]
constexpr uint8 kRomNameTables = 0x20;  // tkcom[0], board 209
constexpr uint8 kAllRomNames = 0x40;    // tkcom[0]
constexpr uint8 kRomAt6000 = 0x80;      // tkcom[0]
constexpr uint8 kNoChrOuter = 0x20;     // tkcom[3]

// The counter's mode: clock source, prescaler size and direction.
constexpr uint8 kSourceMask = 0x03;
constexpr uint8 kSourceCpu = 0;
constexpr uint8 kSourceLines = 1;
constexpr uint8 kSourceFetches = 2;
constexpr uint8 kSmallPrescaler = 0x04;
constexpr int kUp = 1;
constexpr int kDown = 2;
constexpr int kClocksPerLine = 8;
constexpr int kClocksPerFetch = 2;

constexpr uint32 kPageSize = 0x400;

struct Registers {
  std::array<uint8, 4> tkcom{};
  std::array<uint8, 4> prgb{};
  std::array<uint8, 8> chrlow{};
  std::array<uint8, 8> chrhigh{};
  std::array<uint8, 2> chr{};  // board 209: the pattern register each half shows
  std::array<uint16, 4> names{};
  std::array<uint8, 2> mul{};
  uint8 regie = 0;
  uint8 tekker = 0;  // the dip switch
  uint8 irq_mode = 0;
  uint8 irq_pre = 0;
  uint8 irq_pre_size = 0;  // stored, not used
  uint8 irq_count = 0;
  uint8 irq_xor = 0;
  uint8 irq_enabled = 0;
  uint32 lastread = 0;  // the last fetch address, so that a repeated fetch does not count
  // What the registers alone do not tell: the $6000 window keeps its last bank when it is
  // switched off, and the name tables stay as the loader set them until a register sets them.
  uint8 window_mapped = 0;
  uint8 window_bank = 0;
  uint8 names_set = 0;
} regs;

// Fixed by Start for the loaded cartridge and therefore left out of the saved state.
struct Board {
  bool is209 = false;
  bool is211 = false;
} board;

SFORMAT Tek_StateRegs[] = {StateRow("IRQM", regs.irq_mode),
                           StateRow("IRQP", regs.irq_pre),
                           StateRow("IRQR", regs.irq_pre_size),
                           StateRow("IRQC", regs.irq_count),
                           StateRow("IRQX", regs.irq_xor),
                           StateRow("IRQA", regs.irq_enabled),
                           StateRow("MUL", regs.mul),
                           StateRow("REGI", regs.regie),
                           StateRow("TKCO", regs.tkcom),
                           StateRow("PRGB", regs.prgb),
                           StateRow("CLTC", regs.chr),
                           StateRow("CHRL", regs.chrlow),
                           StateRow("CHRH", regs.chrhigh),
                           StateRow("NMS0", regs.names[0]),
                           StateRow("NMS1", regs.names[1]),
                           StateRow("NMS2", regs.names[2]),
                           StateRow("NMS3", regs.names[3]),
                           StateRow("TEKR", regs.tekker),
                           StateRow("LREA", regs.lastread),
                           StateRow("WNDM", regs.window_mapped),
                           StateRow("WNDB", regs.window_bank),
                           StateRow("NMSD", regs.names_set),
                           {}};

constexpr std::array<int, 4> kMirroring = {MI_V, MI_H, MI_0, MI_1};

void tekprom() {
  const uint8 t3 = regs.tkcom[3];
  // Bits 1-2 of tkcom[3] choose a 512 KiB block, shifted to suit the bank size in use. A value of
  // 2 gives 0x40 in 8 KiB banks, 0x20 in 16 KiB banks and 0x10 in 32 KiB banks, which is the same
  // place in the ROM.
  const uint32 outer = (t3 & 6) << 5;  // in 8 KiB banks
  const uint8 mode = regs.tkcom[0] & kPrgMode;
  const auto& p = regs.prgb;
  uint32 window = 0;  // the 8 KiB bank for $6000
  switch (mode) {
    case 0:
    case 4:
      // In 32 KiB modes the window shows the last 8 KiB of the bank that prgb[3] names: 5 becomes
      // 5 * 4 + 3 = 0x17. The 16 KiB modes do the same with the second half of their bank.
      window = (((p[3] << 2) + 3) & 0x3F) | outer;
      break;
    case 1:
    case 5:
      window = (((p[3] << 1) + 1) & 0x3F) | outer;
      break;
    default:
      window = (p[3] & 0x3F) | outer;
      break;
  }
  if (regs.tkcom[0] & kRomAt6000) {
    regs.window_mapped = 1;
    // The largest value is 0x3F | 0xC0 = 0xFF, so the cast loses nothing.
    regs.window_bank = static_cast<uint8>(window);
  }
  // Mapping from the stored bank, not from the one just computed, lets a state load bring back a
  // window that was switched off after use.
  if (regs.window_mapped) setprg8(0x6000, regs.window_bank);
  switch (mode) {
    case 0:
      setprg32(0x8000, ((t3 & 6) << 3) | 0x0F);
      break;
    case 4:
      setprg32(0x8000, ((t3 & 6) << 3) | (p[3] & 0x0F));
      break;
    case 1:
      setprg16(0x8000, ((t3 & 6) << 4) | (p[1] & 0x1F));
      setprg16(0xC000, ((t3 & 6) << 4) | 0x1F);
      break;
    case 5:
      setprg16(0x8000, ((t3 & 6) << 4) | (p[1] & 0x1F));
      setprg16(0xC000, ((t3 & 6) << 4) | (p[3] & 0x1F));
      break;
    default:
      setprg8(0x8000, (p[0] & 0x3F) | outer);
      setprg8(0xA000, (p[1] & 0x3F) | outer);
      setprg8(0xC000, (p[2] & 0x3F) | outer);
      // Modes 2 and 3 pin the top slot to the block's last bank, while 6 and 7 take it from
      // prgb[3].
      setprg8(0xE000, ((mode >= 6 ? p[3] : 0x3F) & 0x3F) | outer);
      break;
  }
}

uint32 ChrReg(uint32 i) { return (uint32{regs.chrhigh[i & 7]} << 8) | regs.chrlow[i & 7]; }

void tekvrom() {
  const uint8 t3 = regs.tkcom[3];
  const uint8 mode = regs.tkcom[0] & kChrMode;
  uint32 outer = 0;
  uint32 mask = 0xFFFF;
  if (!(t3 & kNoChrOuter)) {
    // Bits 3-4 of tkcom[3] move down to bits 1-2 and join bit 0, giving a block number from 0 to
    // 7. With 0x09 that is 3, and in 1 KiB mode outer becomes 0x300. A block spans 256 KiB in each
    // mode, because the shift grows as the banks shrink.
    const uint32 b = ((t3 & 0x18) >> 2) | (t3 & 1);
    const uint32 shift = 5 + (mode >> 3);  // 8, 4, 2 or 1 KiB banks
    outer = b << shift;
    mask = (1u << shift) - 1;
  }
  auto bank = [&](uint32 i) { return (ChrReg(i) & mask) | outer; };
  switch (mode) {
    case 0x00:
      setchr8(bank(0));
      break;
    case 0x08:
      // The latch values pick which register each 4 KiB half reads, so a latch change needs
      // another call of this function to show.
      setchr4(0x0000, bank(regs.chr[0]));
      setchr4(0x1000, bank(regs.chr[1]));
      break;
    case 0x10:
      // The 2 KiB mode reads the even registers 0, 2, 4 and 6.
      for (uint32 i = 0; i < 8; i += 2) setchr2(i * 0x400, bank(i));
      break;
    default:
      for (uint32 i = 0; i < 8; ++i) setchr1(i * 0x400, bank(i));
      break;
  }
}

void MapNameTables() {
  const uint8 t0 = regs.tkcom[0];
  const bool rom_names = ((t0 & kRomNameTables) && board.is209) || board.is211;
  // Without at least one page of pattern ROM there is nothing to point a name table at, so the
  // plain mirroring is used.
  if (rom_names && CHRsize[0] >= kPageSize) {
    for (uint32 i = 0; i < 4; ++i) {
      const uint16 name = regs.names[i];
      // A slot comes from ROM when bit 7 of its register differs from bit 7 of tkcom[1]. With
      // tkcom[1] at 0x80, a name of 0x0005 shows ROM page 5 and 0x0085 shows page 1 of the
      // console's own name table RAM.
      if ((t0 & kAllRomNames) || ((regs.tkcom[1] ^ name) & 0x80)) {
        setntamem(CHRptr[0] + ((name & CHRmask1[0]) * kPageSize), 0, i);
      } else {
        setntamem(NTARAM + (name & 1) * kPageSize, 1, i);
      }
    }
  } else {
    setmirror(kMirroring[regs.tkcom[1] & 3]);
  }
}

// Register writes come through here, while M90Restore checks the flag first. Power runs tekprom
// and tekvrom alone, which keeps the loader's mirroring until the game writes a name table or mode
// register.
void mira() {
  regs.names_set = 1;
  MapNameTables();
}

void M90Restore() {
  tekprom();
  tekvrom();
  if (regs.names_set) MapNameTables();
}

// The interrupt comes on the wrap itself: 0xFF to 0 going up, 0 to 0xFF going down. There is no
// reload, so the count runs on from the wrapped value, and it moves even while interrupts are
// disabled.
void CCL(int direction) {
  if (direction == kUp) {
    if (++regs.irq_count == 0 && regs.irq_enabled) X6502_IRQBegin(IRQ_CART);
  } else {
    if (--regs.irq_count == 0xFF && regs.irq_enabled) X6502_IRQBegin(IRQ_CART);
  }
}

void ClockCounter() {
  const uint8 mask = (regs.irq_mode & kSmallPrescaler) ? 7 : 0xFF;
  // Bits 6-7 give the direction; 0 and 3 match neither branch and hold both the prescaler and the
  // count still.
  const int direction = regs.irq_mode >> 6;
  if (direction == kUp) {
    // All eight prescaler bits advance, but with the small size the low three decide. From 5,
    // counting up, the third clock reaches 8, whose low bits are 0, and the count steps.
    if ((++regs.irq_pre & mask) == 0) CCL(kUp);
  } else if (direction == kDown) {
    if ((--regs.irq_pre & mask) == mask) CCL(kDown);
  }
}

void CPUWrap(int cycles) {
  if ((regs.irq_mode & kSourceMask) != kSourceCpu) return;
  for (int i = 0; i < cycles; ++i) ClockCounter();
}

void SLWrap() {
  if ((regs.irq_mode & kSourceMask) != kSourceLines) return;
  // Eight clocks make the small prescaler step the count once per call; the full one needs 32
  // calls.
  for (int i = 0; i < kClocksPerLine; ++i) ClockCounter();
}

void M90PPU(uint32 A) {
  if ((regs.irq_mode & kSourceMask) == kSourceFetches && A != regs.lastread) {
    for (int i = 0; i < kClocksPerFetch; ++i) ClockCounter();
  }
  // Recorded under every clock source, so a later switch to counting fetches compares with the
  // latest address.
  regs.lastread = A;
  if (!board.is209) {
    // Without latches the two halves belong to registers 0 and 4. Nothing is remapped here;
    // tekvrom uses the values when it next runs.
    regs.chr = {0, 4};
    return;
  }
  const uint32 tile = A & 0x0FF0;
  if (A >= 0x2000 || (tile != 0x0FD0 && tile != 0x0FE0)) return;
  const uint32 half = (A >> 12) & 1;
  // Tile $FD selects the half's first register and $FE the one two above. A fetch at $1FE8 gives
  // half 1 and register 4 | 2 = 6; one at $0FD3 gives half 0 and register 0.
  regs.chr[half] = static_cast<uint8>(half * 4 | (tile == 0x0FE0 ? 2 : 0));
  tekvrom();
}

void M90TekWrite(uint32 A, uint8 V) {
  switch (A & 0x5C03) {
    case 0x5800:
      regs.mul[0] = V;
      break;
    case 0x5801:
      regs.mul[1] = V;
      break;
    case 0x5803:
      regs.regie = V;
      break;
    default:
      break;
  }
}

uint8 M90TekRead(uint32 A) {
  // Computed on each read, so no order of writes matters. Factors 0x12 and 0x34 give 0x03A8: $5800
  // returns 0xA8 and $5801 returns 0x03.
  const uint32 product = uint32{regs.mul[0]} * regs.mul[1];
  switch (A & 0x5C03) {
    case 0x5800:
      return static_cast<uint8>(product);
    case 0x5801:
      return static_cast<uint8>(product >> 8);
    case 0x5803:
      return regs.regie;
    default:
      return regs.tekker;
  }
}

void M90PRGWrite(uint32 A, uint8 V) {
  regs.prgb[A & 3] = V;
  tekprom();
}

void M90CHRlowWrite(uint32 A, uint8 V) {
  regs.chrlow[A & 7] = V;
  tekvrom();
}

void M90CHRhiWrite(uint32 A, uint8 V) {
  regs.chrhigh[A & 7] = V;
  tekvrom();
}

void M90NTWrite(uint32 A, uint8 V) {
  uint16& name = regs.names[A & 3];
  // Address bit 2 picks the high or low byte and bits 0-1 the slot. The other byte is kept, and
  // the half-updated value is mapped at once.
  if (A & 4) {
    name = static_cast<uint16>((name & 0x00FF) | (V << 8));
  } else {
    name = static_cast<uint16>((name & 0xFF00) | V);
  }
  mira();
}

void M90IRQWrite(uint32 A, uint8 V) {
  switch (A & 7) {
    case 0:
      regs.irq_enabled = V & 1;
      // Disabling also drops a pending interrupt; enabling, here or through register 3, leaves the
      // line as it is.
      if (!regs.irq_enabled) X6502_IRQEnd(IRQ_CART);
      break;
    case 1:
      regs.irq_mode = V;
      break;
    case 2:
      regs.irq_enabled = 0;
      X6502_IRQEnd(IRQ_CART);
      break;
    case 3:
      regs.irq_enabled = 1;
      break;
    case 4:
      // The mask is applied at the moment of the write, here and for the count. A game must set
      // register 6 first, since changing it later does not alter values already stored.
      regs.irq_pre = V ^ regs.irq_xor;
      break;
    case 5:
      regs.irq_count = V ^ regs.irq_xor;
      break;
    case 6:
      regs.irq_xor = V;
      break;
    default:
      regs.irq_pre_size = V;
      break;
  }
}

void M90ModeWrite(uint32 A, uint8 V) {
  regs.tkcom[A & 3] = V;
  // The mode registers feed the program, pattern and name table mappings alike, so all three are
  // redone.
  tekprom();
  tekvrom();
  mira();
}

void ResetModeAndPrg() {
  regs.tkcom = {};
  // With the mode cleared to 0, the program slots show 32 KiB bank 0x0F whatever these registers
  // hold; 0xFF matters once a mode that reads them is chosen.
  regs.prgb.fill(0xFF);
  tekprom();
  tekvrom();
}

void M90Power() {
  SetWriteHandler(0x5000, 0x5FFF, M90TekWrite);
  SetWriteHandler(0x8000, 0x8FF0, M90PRGWrite);
  SetWriteHandler(0x9000, 0x9FFF, M90CHRlowWrite);
  SetWriteHandler(0xA000, 0xAFFF, M90CHRhiWrite);
  SetWriteHandler(0xB000, 0xBFFF, M90NTWrite);
  SetWriteHandler(0xC000, 0xCFFF, M90IRQWrite);
  SetWriteHandler(0xD000, 0xD5FF, M90ModeWrite);
  SetReadHandler(0x5000, 0x5FFF, M90TekRead);
  SetReadHandler(0x6000, 0xFFFF, CartBR);
  regs.mul = {0xFF, 0xFF};
  regs.regie = 0xFF;
  regs.chrlow.fill(0xFF);
  regs.chrhigh.fill(0xFF);
  regs.names = {};
  regs.tekker = board.is211 ? 0xC0 : 0x00;
  // Comes after the pattern registers are filled, because it maps from them.
  ResetModeAndPrg();
}

// Each reset moves the dip switch on, the way a game's menu changes with it.
void togglie() {
  // The two top bits cycle through 0x00, 0x40, 0x80 and 0xC0. Board 211 powers up at 0xC0, so its
  // first reset wraps to 0x00.
  regs.tekker = static_cast<uint8>((regs.tekker + 0x40) & 0xC0);
  VEKU_printf("tekker=%02x\n", regs.tekker);
  ResetModeAndPrg();
}

void Start(CartInfo* info, bool is209, bool is211) {
  // Registers and board flags are set before the hooks and the install, as those functions read
  // both.
  regs = {};
  board = {.is209 = is209, .is211 = is211};
  PPU_hook = M90PPU;
  MapIRQHook = CPUWrap;
  GameHBIRQHook2 = SLWrap;
  InstallBoard(info,
               {.power = M90Power, .reset = togglie, .sync = M90Restore, .state = Tek_StateRegs});
}

}  // namespace

void Mapper90_Init(CartInfo* info) { Start(info, false, false); }
void Mapper209_Init(CartInfo* info) { Start(info, true, false); }
void Mapper211_Init(CartInfo* info) { Start(info, false, true); }
