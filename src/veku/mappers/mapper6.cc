// Mapper 6, the copier board: a 16 KiB program bank and one of four 8 KiB CHR RAM banks from one
// register, or an 8 KiB CHR ROM bank in its other mode, and a cycle counter that raises the
// interrupt when it reaches 0x10000.
#include "veku/mappers/old_style.h"

namespace {

constexpr uint8 kChrRomMode = 0x80;
constexpr int32 kIrqAt = 0x10000;
constexpr uint32 kPatternPage = 0x400;
// CHR RAM bank 0 is the interface's CHR RAM; banks 1-3 follow one another from 0x4000, so the
// recorded pages 8-31 lie at 0x2000 + page x 1 KiB.
constexpr uint32 kFirstExtraChrPage = 8;

struct Registers {
  uint8 mode = 0;       // FFEmode: 0x80 maps CHR ROM from the $8000 register, else CHR RAM
  uint8 ram_pages = 0;  // the pattern pages show CHR RAM (after power without CHR ROM, or mode 0)
} regs;

SFORMAT StateRegs[] = {StateRow("FFEM", regs.mode), StateRow("FFER", regs.ram_pages), {}};

uint8* ChrRamPage(uint32 recorded) {
  recorded &= 31;
  if (recorded < kFirstExtraChrPage) return GameMemBlock + kOldChrRam + recorded * kPatternPage;
  return GameMemBlock + kOldExtraRam + recorded * kPatternPage;
}

void MapChrRamPages() {
  for (uint32 i = 0; i < 8; ++i) setvram1(i * kPatternPage, ChrRamPage(iNESCHRBankList[i]));
}

void FFEWrite(uint32 A, uint8 V) {
  switch (A) {
    case 0x42FE:
      onemir((V >> 4) & 1);
      regs.mode = V & kChrRomMode;
      break;
    case 0x42FF:
      MIRROR_SET((V >> 4) & 1);
      break;
    case 0x4501:
      iNESIRQa = 0;
      old_style::AcknowledgeIrq();
      break;
    case 0x4502:
      iNESIRQCount = (iNESIRQCount & 0xFF00) | V;
      break;
    case 0x4503:
      iNESIRQCount = (iNESIRQCount & 0xFF) | (V << 8);
      iNESIRQa = 1;
      break;
    default:
      break;
  }
}

void FFEBankWrite(uint32 /*A*/, uint8 V) {
  if (regs.mode == kChrRomMode) {
    // Recorded, so that a state load maps the same bank again.
    VROM_BANK8(V);
    regs.ram_pages = 0;
    return;
  }
  ROM_BANK16(0x8000, V >> 2);
  for (uint32 i = 0; i < 8; ++i) iNESCHRBankList[i] = static_cast<uint16>((V & 3) * 8 + i);
  MapChrRamPages();
  regs.ram_pages = 1;
}

void FFEIRQHook(int a) {
  if (!iNESIRQa) return;
  // In 64 bits, so that no count from a state can overflow.
  const int64 next = int64{iNESIRQCount} + a;
  if (next >= kIrqAt) {
    old_style::RaiseIrq();
    iNESIRQa = 0;
    iNESIRQCount = 0;
  } else {
    iNESIRQCount = static_cast<int32>(next);
  }
}

void FFERestore(int /*version*/) {
  if (regs.ram_pages) MapChrRamPages();
}

}  // namespace

void Mapper6_init() {
  regs = {};
  regs.ram_pages = VROM_size ? 0 : 1;
  if (regs.ram_pages) {
    for (uint32 i = 0; i < 8; ++i) iNESCHRBankList[i] = static_cast<uint16>(i);
  }
  ROM_BANK16(0xC000, 7);
  SetWriteHandler(0x4020, 0x5FFF, FFEWrite);
  SetWriteHandler(0x8000, 0xFFFF, FFEBankWrite);
  MapIRQHook = FFEIRQHook;
  MapStateRestore = FFERestore;
  AddExState(StateRegs, STATE_SIZE_LINK, 0, nullptr);
}
