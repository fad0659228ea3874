// The MMC5 board: four program banking modes that can place work RAM anywhere in $6000-$DFFF,
// separate pattern banks for sprites (set A) and background (set B), name tables chosen per
// quarter, 1 KiB of extended RAM, a fill table, a scanline counter, a multiplier and sound. The
// picture unit reads the split, extended-attribute and page-table values kept for it.
#include "veku/boards/mmc5.h"

#include <algorithm>
#include <array>

#include "veku/apu/chips/mmc5_sound.h"
#include "veku/boards/board.h"

// Records which CHR set was written last: 0 for $5120-$5127, 1 for $5128-$512B. It is saved
// because SyncChr needs it to rebuild the ordinary page table in the right order.
uint8 mmc5ABMode = 0;

namespace {

constexpr uint8 kNoPage = 255;
constexpr uint8 kRomSelect = 0x80;  // a PRG register's bit: ROM, clear RAM
constexpr uint8 kIrqMatch = 0x80;   // status bits
constexpr uint8 kInFrame = 0x40;
constexpr uint8 kExRamReadOnly = 3;  // CHR mode in which CPU writes to ExRAM are dropped
constexpr int kVisibleLines = 240;
constexpr uint32 kExRamSize = 0x400;
constexpr uint32 kFillTiles = 960;

// The three mode registers keep the whole byte written, so code that uses them must mask the low
// two bits.
struct Registers {
  std::array<uint8, 4> prg{};           // $5114-$5117
  std::array<uint16, 8> chr_a{};        // $5120-$5127, bits 8-9 from $5130
  std::array<uint16, 4> chr_b{};        // $5128-$512B
  uint8 prg_mode = 0;                   // $5100
  uint8 chr_mode_size = 0;              // $5101
  std::array<uint8, 2> wram_protect{};  // $5102, $5103
  uint8 chr_mode = 0;                   // $5104
  uint8 nt_mirroring = 0;               // $5105
  uint8 nt_fill = 0;                    // $5106
  uint8 at_fill = 0;                    // $5107
  uint8 wram_page = 0;                  // $5113
  uint8 irq_line = 0;                   // $5203
  uint8 irq_enable = 0;                 // $5204, bit 7
  std::array<uint8, 2> mul{};           // $5205, $5206
  uint8 irq_status = 0;                 // bit 7 line match, bit 6 in frame
  // Lines counted in the current frame, 0 to 240. MMC5_hb advances it and stops it at 240.
  uint8 line_counter = 0;
} regs;

std::array<uint8, kExRamSize> ex_ram{};
std::array<uint8, kExRamSize> fill_table{};
// Owned here: allocated by GenMMC5_Init and released by Close or by the next init. Null when the
// board has no work RAM.
uint8* wram = nullptr;
uint32 wram_kib = 0;
std::array<uint8, 8> wram_index{};  // register page (3 bits) -> 8 KiB page of the work RAM

// Whether each 8 KiB slot from $6000 is backed, and whether each from $8000 holds ROM.
std::array<bool, 5> mem_in{};
// Indexed by Slot(A) - 1, because the $6000 slot has no entry here.
std::array<bool, 4> rom_protect{};

// The slot flags, the page tables and the fill table are not listed: Sync rebuilds them from these
// registers after a load.
SFORMAT StateRegs[] = {
    StateRow("PRGB", regs.prg),          StateRow("CHRA", regs.chr_a),
    StateRow("CHRB", regs.chr_b),        StateRow("WRMP", regs.wram_page),
    StateRow("WRME", regs.wram_protect), StateRow("ABMD", mmc5ABMode),
    StateRow("IRQS", regs.irq_line),     StateRow("IRQE", regs.irq_enable),
    StateRow("CHRM", regs.chr_mode),     StateRow("NTAM", regs.nt_mirroring),
    StateRow("NTFL", regs.nt_fill),      StateRow("ATFL", regs.at_fill),
    StateRow("PSIZ", regs.prg_mode),     StateRow("VSIZ", regs.chr_mode_size),
    StateRow("IRQR", regs.irq_status),   StateRow("LCTR", regs.line_counter),
    StateRow("MUL", regs.mul),           StateBytes("ERAM", ex_ram.data(), kExRamSize),
    StateRow("SPLM", MMC5HackSPMode),    StateRow("SPLS", MMC5HackSPScroll),
    StateRow("SPLP", MMC5HackSPPage),    StateRow("5130", MMC50x5130),
    StateLink(MMC5Sound_StateRegs),      {}};

// Bit 2 of the page number acts as a chip select. With 8 KiB, pages 0-3 all show the one page and
// 4-7 show nothing; with 16 KiB, pages 4-7 show the second 8 KiB. An unlisted size, 0 included,
// leaves every page absent.
void BuildWramIndex() {
  for (uint32 page = 0; page < 8; ++page) {
    uint8 p = kNoPage;
    switch (wram_kib) {
      case 8:
        p = page < 4 ? 0 : kNoPage;
        break;
      case 16:
        p = page < 4 ? 0 : 1;
        break;
      case 32:
        p = page < 4 ? static_cast<uint8>(page) : kNoPage;
        break;
      case 64:
        p = static_cast<uint8>(page);
        break;
      default:
        break;
    }
    wram_index[page] = p;
  }
}

// A must be at least $6000. $6000 gives 0, $A000 gives 2 and $FFFF gives 4.
int Slot(uint32 A) { return static_cast<int>((A - 0x6000) >> 13); }

void SetRamPage(uint32 A, uint8 page) {
  const uint8 p = wram_index[page & 7];
  if (p == kNoPage) {
    // The earlier mapping of the window is not removed, so this flag is what keeps accesses away
    // from it: reads then return the data bus and writes are dropped.
    mem_in[Slot(A)] = false;
  } else {
    setprg8r(kWorkRamChip, A, p);
    mem_in[Slot(A)] = true;
  }
}

// A must be $8000 or higher, or the rom_protect index would be negative.
void SetRom8(uint32 A, uint32 bank) {
  setprg8(A, bank);
  mem_in[Slot(A)] = true;
  rom_protect[Slot(A) - 1] = true;
}

// A slot of $8000-$DFFF that a register with bit 7 maps from ROM, else from RAM.
void SetRomOrRam8(uint32 A, uint8 value) {
  if (value & kRomSelect) {
    SetRom8(A, value & 0x7F);
  } else {
    rom_protect[Slot(A) - 1] = false;
    SetRamPage(A, value & 7);
  }
}

// $8000-$BFFF in modes 1 and 2: a 16 KiB ROM bank, or two RAM pages.
void SetLowHalf(uint32 rom_bank) {
  const uint8 r = regs.prg[1];
  if (r & kRomSelect) {
    setprg16(0x8000, rom_bank);
    mem_in[1] = mem_in[2] = true;
    rom_protect[0] = rom_protect[1] = true;
  } else {
    rom_protect[0] = rom_protect[1] = false;
    // Bit 0 of the register is ignored so that the two pages form an aligned pair: a value of 5
    // maps pages 4 and 5.
    SetRamPage(0x8000, r & 6);
    SetRamPage(0xA000, (r & 6) | 1);
  }
}

void SyncPrg() {
  const auto& prg = regs.prg;
  // Each mode must set mem_in and rom_protect for all the slots it covers, since flags from the
  // previous mode would otherwise survive. $E000-$FFFF is ROM in every mode, whatever bit 7 of
  // $5117 says.
  switch (regs.prg_mode & 3) {
    case 0:
      setprg32(0x8000, (prg[1] & 0x7F) >> 2);
      mem_in[1] = mem_in[2] = mem_in[3] = mem_in[4] = true;
      rom_protect.fill(true);
      break;
    case 1:
      SetLowHalf(prg[1] >> 1);  // bit 7 is shifted in, as the chip does
      // The register counts 8 KiB banks, so it is halved for a 16 KiB window: 0xFF selects bank
      // 0x3F.
      setprg16(0xC000, (prg[3] & 0x7F) >> 1);
      mem_in[3] = mem_in[4] = true;
      rom_protect[2] = rom_protect[3] = true;
      break;
    case 2:
      SetLowHalf((prg[1] & 0x7F) >> 1);
      SetRomOrRam8(0xC000, prg[2]);
      SetRom8(0xE000, prg[3] & 0x7F);
      break;
    default:
      SetRomOrRam8(0x8000, prg[0]);
      SetRomOrRam8(0xA000, prg[1]);
      SetRomOrRam8(0xC000, prg[2]);
      SetRom8(0xE000, prg[3] & 0x7F);
      break;
  }
}

// One bank of a set: mapped through the ordinary calls and into the set's own page table, with
// the bank masked by the chip so that the table never points outside it.
void MapChr(uint8** table, uint32 A, uint32 kib, uint32 bank) {
  switch (kib) {
    case 1:
      setchr1(A, bank);
      break;
    case 2:
      setchr2(A, bank);
      break;
    case 4:
      setchr4(A, bank);
      break;
    default:
      setchr8(bank);
      break;
  }
  // Without at least 1 KiB of CHR there is nothing to point at, and the table keeps its entries.
  if (CHRptr[0] == nullptr || CHRsize[0] < 0x400) return;
  for (uint32 k = 0; k < kib; ++k) {
    // The bank counts units of kib, so it is scaled to 1 KiB pieces first. Bank 3 of 2 KiB at
    // $0800 puts pieces 6 and 7 into table entries 2 and 3.
    const uint32 piece = (bank * kib + k) & CHRmask1[0];
    table[(A >> 10) + k] = CHRptr[0] + piece * 0x400;
  }
}

// A bank larger than 1 KiB takes its number from the last register of the group it covers, and
// that number counts banks of the current size. In mode 1, a[3] = 2 therefore maps 1 KiB pieces 8
// to 11.
void SyncChrA() {
  const auto& a = regs.chr_a;
  switch (regs.chr_mode_size & 3) {
    case 0:
      MapChr(MMC5SPRVPage, 0, 8, a[7]);
      break;
    case 1:
      MapChr(MMC5SPRVPage, 0x0000, 4, a[3]);
      MapChr(MMC5SPRVPage, 0x1000, 4, a[7]);
      break;
    case 2:
      for (uint32 i = 0; i < 4; ++i) MapChr(MMC5SPRVPage, i * 0x800, 2, a[i * 2 + 1]);
      break;
    default:
      for (uint32 i = 0; i < 8; ++i) MapChr(MMC5SPRVPage, i * 0x400, 1, a[i]);
      break;
  }
}

// Set B has only four registers, so both 4 KiB halves show the same banks; in mode 2 the order is
// b[1], b[3], b[1], b[3].
void SyncChrB() {
  const auto& b = regs.chr_b;
  switch (regs.chr_mode_size & 3) {
    case 0:
      MapChr(MMC5BGVPage, 0, 8, b[3]);
      break;
    case 1:
      MapChr(MMC5BGVPage, 0x0000, 4, b[3]);
      MapChr(MMC5BGVPage, 0x1000, 4, b[3]);
      break;
    case 2:
      for (uint32 i = 0; i < 4; ++i) MapChr(MMC5BGVPage, i * 0x800, 2, b[(i & 1) * 2 + 1]);
      break;
    default:
      for (uint32 i = 0; i < 8; ++i) MapChr(MMC5BGVPage, i * 0x400, 1, b[i & 3]);
      break;
  }
}

// The ordinary page table ends up with the set written last.
void SyncChr() {
  if (mmc5ABMode == 0) {
    SyncChrB();
    SyncChrA();
  } else {
    SyncChrA();
    SyncChrB();
  }
}

void SyncNameTables() {
  for (uint32 q = 0; q < 4; ++q) {
    // Two bits per quarter, lowest quarter first: 0x44 gives sources 0, 1, 0, 1.
    switch ((regs.nt_mirroring >> (q * 2)) & 3) {
      case 0:
        setntamem(NTARAM, 1, q);
        break;
      case 1:
        setntamem(NTARAM + 0x400, 1, q);
        break;
      case 2:
        setntamem(ex_ram.data(), 1, q);
        break;
      default:
        setntamem(fill_table.data(), 0, q);
        break;
    }
  }
}

void FillTiles() { std::fill_n(fill_table.begin(), kFillTiles, regs.nt_fill); }

void FillAttributes() {
  // Each attribute byte holds four 2-bit palette numbers, so the number is repeated: 2 fills the
  // area with 0xAA.
  const uint8 a = regs.at_fill & 3;
  std::fill(fill_table.begin() + kFillTiles, fill_table.end(),
            static_cast<uint8>(a | a << 2 | a << 4 | a << 6));
}

// Re-derives every mapping from the registers. Power also acknowledges the interrupt; a state
// load must not, since a raised interrupt is part of the state.
void Sync(bool acknowledge) {
  SyncPrg();
  SyncNameTables();
  SetRamPage(0x6000, regs.wram_page & 7);
  SyncChr();
  FillTiles();
  FillAttributes();
  if (acknowledge) X6502_IRQEnd(IRQ_CART);
  // This copy is not in the saved state, so it is derived again from chr_mode, as the $5104 write
  // does.
  MMC5HackCHRMode = regs.chr_mode & 3;
}

void Mapper5_write(uint32 A, uint8 V) {
  switch (A) {
    case 0x5100:
      regs.prg_mode = V;
      SyncPrg();
      break;
    case 0x5101:
      regs.chr_mode_size = V;
      SyncChr();
      break;
    case 0x5102:
    case 0x5103:
      regs.wram_protect[A & 1 ? 1 : 0] = V;
      break;
    case 0x5104:
      regs.chr_mode = V;
      MMC5HackCHRMode = V & 3;
      break;
    case 0x5105:
      regs.nt_mirroring = V;
      SyncNameTables();
      break;
    case 0x5106:
      // The table already matches the register, so an unchanged value can skip the refill. Code
      // that sets nt_fill elsewhere must call FillTiles itself, as the reset does through Sync.
      if (V != regs.nt_fill) {
        regs.nt_fill = V;
        FillTiles();
      }
      break;
    case 0x5107:
      if (V != regs.at_fill) {
        regs.at_fill = V;
        FillAttributes();
      }
      break;
    case 0x5113:
      regs.wram_page = V;
      SetRamPage(0x6000, V & 7);
      break;
    case 0x5114:
    case 0x5115:
    case 0x5116:
    case 0x5117:
      regs.prg[A & 3] = V;
      SyncPrg();
      break;
    case 0x5120:
    case 0x5121:
    case 0x5122:
    case 0x5123:
    case 0x5124:
    case 0x5125:
    case 0x5126:
    case 0x5127:
      mmc5ABMode = 0;
      // The high bits are taken from $5130 at this moment: with $5130 = 2, writing 0x10 stores
      // bank 0x210. A later $5130 write leaves banks already stored alone.
      regs.chr_a[A & 7] = static_cast<uint16>(V | (MMC50x5130 & 3) << 8);
      SyncChrA();
      break;
    case 0x5128:
    case 0x5129:
    case 0x512A:
    case 0x512B:
      mmc5ABMode = 1;
      regs.chr_b[A & 3] = V;
      SyncChrB();
      break;
    case 0x5130:
      MMC50x5130 = V;
      break;
    case 0x5200:
      MMC5HackSPMode = V;
      break;
    case 0x5201:
      MMC5HackSPScroll = (V >> 3) & 31;
      break;
    case 0x5202:
      MMC5HackSPPage = V & 0x3F;
      break;
    case 0x5203:
      X6502_IRQEnd(IRQ_CART);
      regs.irq_line = V;
      break;
    case 0x5204:
      // Drops a raised interrupt whether the write enables or disables it. The match bit in
      // irq_status is not changed here.
      X6502_IRQEnd(IRQ_CART);
      regs.irq_enable = V & 0x80;
      break;
    case 0x5205:
    case 0x5206:
      regs.mul[A - 0x5205] = V;
      break;
    default:
      break;
  }
}

uint8 MMC5_read(uint32 A) {
  switch (A) {
    case 0x5204: {
      X6502_IRQEnd(IRQ_CART);
      // Copied before the match bit is cleared, so the reader still sees the match that this read
      // consumes. The in-frame bit stays, and under vekuindbg the match bit stays too.
      const uint8 status = regs.irq_status;
      if (!vekuindbg) regs.irq_status &= ~kIrqMatch;
      return status;
    }
    case 0x5205:
      // The operands widen to int, so the full 16-bit product is available: 0x12 times 0x34 is
      // 0x03A8, read as 0xA8 here and 0x03 at $5206.
      return static_cast<uint8>(regs.mul[0] * regs.mul[1]);
    case 0x5206:
      return static_cast<uint8>((regs.mul[0] * regs.mul[1]) >> 8);
    default:
      // Addresses without a readable register return the value last left on the bus.
      return X.dataBus;
  }
}

uint8 MMC5_ExRAMRd(uint32 A) { return ex_ram[A & 0x3FF]; }

void MMC5_ExRAMWr(uint32 A, uint8 V) {
  if (MMC5HackCHRMode != kExRamReadOnly) ex_ram[A & 0x3FF] = V;
}

uint8 MMC5_ReadROMRAM(uint32 A) { return mem_in[Slot(A)] ? CartBR(A) : X.dataBus; }

void MMC5_WriteROMRAM(uint32 A, uint8 V) {
  const int slot = Slot(A);
  // The address test must come first: slot 0 would index rom_protect at -1.
  if (A >= 0x8000 && rom_protect[slot - 1]) return;
  if (!mem_in[slot]) return;
  // RAM accepts writes only while $5102 ends in binary 10 and $5103 in binary 01. The reset value
  // 0xFF fails both tests, so RAM is write-protected until the program unlocks it.
  if ((regs.wram_protect[0] & 3) == 2 && (regs.wram_protect[1] & 3) == 1) CartBW(A, V);
}

// Picture memory as the alternative picture unit reaches it. Patterns come from the background
// set only while it fetches background and that set is in use, as the ordinary path chooses them.
uint8 mmc5_PPURead(uint32 A) {
  if (A < 0x2000) {
    // With 8x16 sprites the background uses set B regardless of the last write; with 8x8 sprites
    // it uses set B only if that set was written last. Fetches in other phases use set A's table.
    const bool background_set =
        ppuphase == kPpuPhaseBackground && ((PPU[0] & kPpuCtrlSprites8x16) || mmc5ABMode == 1);
    uint8* const* pages = background_set ? MMC5BGVPage : MMC5SPRVPage;
    return pages[(A >> 10) & 7][A & 0x3FF];
  }
  return vnapage[(A >> 10) & 3][A & 0x3FF];
}

void mmc5_PPUWrite(uint32 A, uint8 V) {
  if (A >= 0x3F00) {
    // The backdrop entries of $3F00 and $3F10 are one: it is shared by the four palettes.
    if ((A & 0xF) == 0) {
      PALRAM[0] = PALRAM[4] = PALRAM[8] = PALRAM[12] = V & 0x3F;
    } else if (A & 3) {
      // Entries such as $3F04 reach neither branch, so writes to them are dropped.
      PALRAM[A & 0x1F] = V & 0x3F;
    }
  } else if (A >= 0x2000) {
    const uint32 slot = (A >> 10) & 3;
    // Each bit of PPUNTARAM, and below of PPUCHRRAM, marks a 1 KiB page that may be written;
    // writes to other pages are ignored.
    if (PPUNTARAM & (1 << slot)) vnapage[slot][A & 0x3FF] = V;
  } else if (PPUCHRRAM & (1 << (A >> 10))) {
    VPage[A >> 10][A & 0x3FF] = V;
  }
}

void GenMMC5Reset() {
  // With mode 3 set below, 0xFF selects the last ROM bank in each window, so the processor finds
  // its reset vector at $FFFC. Sync must run after all these values are set.
  regs.prg.fill(0xFF);
  regs.chr_a.fill(0xFFFF);
  regs.chr_b.fill(0xFFFF);
  regs.wram_protect.fill(0xFF);
  regs.prg_mode = regs.chr_mode_size = 3;
  regs.chr_mode = 0;
  regs.nt_mirroring = regs.nt_fill = regs.at_fill = 0xFF;
  Sync(true);
  SetWriteHandler(0x4020, 0x5BFF, Mapper5_write);
  SetReadHandler(0x4020, 0x5BFF, MMC5_read);
  SetWriteHandler(0x5C00, 0x5FFF, MMC5_ExRAMWr);
  SetReadHandler(0x5C00, 0x5FFF, MMC5_ExRAMRd);
  SetWriteHandler(0x6000, 0xFFFF, MMC5_WriteROMRAM);
  SetReadHandler(0x6000, 0xFFFF, MMC5_ReadROMRAM);
  // This range lies inside $4020-$5BFF, so it has to be installed after that handler; otherwise
  // sound writes would end in Mapper5_write, which ignores them.
  SetWriteHandler(0x5000, 0x5015, Mapper5_SW);
  SetWriteHandler(0x5205, 0x5206, Mapper5_write);
  SetReadHandler(0x5205, 0x5206, MMC5_read);
  if (wram) VEKU_CheatAddRAM(8, 0x6000, wram);
  VEKU_CheatAddRAM(1, 0x5C00, ex_ram.data());
}

void MMC5_StateRestore(int /*version*/) { Sync(false); }

void Close() {
  VEKU_gfree(wram);
  // Cleared so that the release at the start of GenMMC5_Init does not receive the old pointer
  // again.
  wram = nullptr;
}

// Work RAM size by image CRC-32, for iNES images; every other image gets 64 KiB.
struct RamSize {
  uint32 crc32;
  int kib;
};
constexpr RamSize kMMC5CartList[] = {
    {0x9C18762B, 16}, {0x26533405, 16}, {0x6396B988, 16}, {0xACA15643, 16},
    {0xFE3488D1, 16}, {0x15FE6D0F, 16}, {0x39F2CE4B, 16}, {0x8CE478DB, 16},
    {0xEEE9A682, 16}, {0xF9B4240F, 16}, {0x1CED086F, 16}, {0xF540677B, 32},
    {0x6F4E4312, 32}, {0xF011E490, 32}, {0x184C2124, 32}, {0xEE8E6553, 32},
};
constexpr int kDefaultRamKib = 64;

// Only Mapper5_Init sizes the RAM this way; the named boards pass a fixed size.
int DetectMMC5WRAMSize(uint32 crc32) {
  for (const RamSize& row : kMMC5CartList) {
    if (row.crc32 == crc32) {
      VEKU_printf(" >8KB external WRAM present.  Use UNIF if you hack the ROM image.\n");
      return row.kib;
    }
  }
  return kDefaultRamKib;
}

void GenMMC5_Init(CartInfo* info, int ram_kib, int battery) {
  regs = {};
  mmc5ABMode = 0;
  ex_ram.fill(0);
  fill_table.fill(0);
  mem_in.fill(false);
  rom_protect.fill(false);
  MMC5HackSPMode = MMC5HackSPScroll = MMC5HackSPPage = 0;
  MMC50x5130 = 0;
  MMC5Sound_Clear();
  // A block left from an earlier init is released before the pointer is overwritten.
  VEKU_gfree(wram);
  wram = nullptr;
  wram_kib = static_cast<uint32>(ram_kib);
  // A size of 0 leaves wram null, and BuildWramIndex then marks every page absent.
  if (ram_kib) {
    wram = static_cast<uint8*>(VEKU_gmalloc(wram_kib * 1024));
    SetupCartPRGMapping(kWorkRamChip, wram, wram_kib * 1024, 1);
    AddExState(wram, wram_kib * 1024, 0, "WRAM");
  }
  AddExState(StateRegs, STATE_SIZE_LINK, 0, nullptr);
  VEKU_AddMappingMemory(ex_ram.data(), kExRamSize);
  VEKU_AddMappingMemory(fill_table.data(), kExRamSize);
  // Needs wram_kib, so it must follow the assignment above.
  BuildWramIndex();
  GameStateRestore = MMC5_StateRestore;
  info->powerFn = GenMMC5Reset;
  info->closeFn = Close;
  if (battery && wram) {
    info->saveBlocks[0] = wram;
    // With 8 or 16 KiB only the first 8 KiB is kept, which is what pages 0-3 show; 32 and 64 KiB
    // keep the first 32 KiB. The length stays within the block for the sizes the callers pass.
    info->saveBlockLengths[0] = ram_kib <= 16 ? 8192 : 32768;
  }
  MMC5HackVROMMask = CHRmask4[0];
  MMC5HackExNTARAMPtr = ex_ram.data();
  MMC5Hack = 1;
  MMC5HackVROMPTR = CHRptr[0];
  MMC5HackCHRMode = 0;
  Mapper5_ESI();
  FVEKUX_PPURead = mmc5_PPURead;
  FVEKUX_PPUWrite = mmc5_PPUWrite;
}

}  // namespace

void MMC5_hb(int scanline) {
  // The call after the last visible line prepares the next frame: the counter restarts, the match
  // bit is cleared and the in-frame bit is set.
  if (scanline == kVisibleLines) {
    regs.line_counter = 0;
    regs.irq_status = kInFrame;
    return;
  }
  if (regs.line_counter < kVisibleLines) {
    if (regs.line_counter == regs.irq_line) {
      regs.irq_status |= kIrqMatch;
      if (regs.irq_enable & 0x80) X6502_IRQBegin(IRQ_CART);
    }
    ++regs.line_counter;
  }
  if (regs.line_counter == kVisibleLines) regs.irq_status = 0;
}

void NSFMMC5_Init() {
  MMC5Sound_Clear();
  regs.mul = {};
  ex_ram.fill(0);
  Mapper5_ESI();
  // The window stops at $5FEF, which keeps it clear of the NSF bank registers at $5FF8-$5FFF.
  SetWriteHandler(0x5C00, 0x5FEF, MMC5_ExRAMWr);
  SetReadHandler(0x5C00, 0x5FEF, MMC5_ExRAMRd);
  // Any mode but kExRamReadOnly would do for MMC5_ExRAMWr, which drops writes in that one.
  MMC5HackCHRMode = 2;
  SetWriteHandler(0x5000, 0x5015, Mapper5_SW);
  SetWriteHandler(0x5205, 0x5206, Mapper5_write);
  SetReadHandler(0x5205, 0x5206, MMC5_read);
}

void NSFMMC5_Close() {}

void Mapper5_Init(CartInfo* info) {
  GenMMC5_Init(info, DetectMMC5WRAMSize(info->imageCrc32), info->hasBattery);
}
void ETROM_Init(CartInfo* info) { GenMMC5_Init(info, 16, info->hasBattery); }
// Without RAM there is nothing to save, so the battery flag is passed as 0.
void ELROM_Init(CartInfo* info) { GenMMC5_Init(info, 0, 0); }
void EWROM_Init(CartInfo* info) { GenMMC5_Init(info, 32, info->hasBattery); }
void EKROM_Init(CartInfo* info) { GenMMC5_Init(info, 8, info->hasBattery); }
