#include "veku/cart/genie.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "veku/cart/cart.h"
#include "veku/console/message.h"
#include "veku/cpu/memory.h"
#include "veku/drivers/driver.h"
#include "veku/ppu/ppu.h"
#include "veku/utils/memory.h"
#include "veku/utils/side_files.h"

namespace {

constexpr uint32 kProgramSize = 0x1000;  // 4 KiB of program, read at $8000-$FFFF mirrored
constexpr uint32 kPatternSize = 0x100;   // 256 bytes of patterns, repeated four times
constexpr uint32 kImageSize = kProgramSize + 4 * kPatternSize;
constexpr uint32 kHeaderSize = 16;
constexpr long kHeaderedPatternSkip = 0x3000;  // from the end of the program to the patterns
constexpr int kCodes = 3;

// modcon: bit 4 + n enables code n, bit 1 + n makes it replace without comparing.
constexpr int kEnableBit = 4;
constexpr int kNoCompareBit = 1;

uint8* GENIEROM = nullptr;
int modcon = 0;
std::array<uint8, kCodes> genieval{};
std::array<uint8, kCodes> geniech{};
std::array<uint32, kCodes> genieaddr{};
std::array<readfunc, kCodes> GenieBackup{};

uint8 GenieRead(uint32 A) { return GENIEROM[A & 0xFFF]; }

template <int n>
uint8 GenieFix(uint32 A) {
  // The code's own read always happens, so its side effects stay.
  const uint8 value = GenieBackup[n](A);
  if (((modcon >> (kNoCompareBit + n)) & 1) || value == geniech[n]) return genieval[n];
  return value;
}

constexpr readfunc kGenieFix[kCodes] = {GenieFix<0>, GenieFix<1>, GenieFix<2>};

void FixGenieMap() {
  // The game's pages come in without a catch-up, but what was left for later is due from ours.
  VEKUPPU_SettleDeferred();
  geniestage = 2;
  for (int x = 0; x < 8; ++x) VPage[x] = VPageG[x];
  VPageR = VPage;
  FlushGenieRW();
  for (int n = 0; n < kCodes; ++n) {
    if ((modcon >> (kEnableBit + n)) & 1) {
      GenieBackup[n] = GetReadHandler(static_cast<int32>(genieaddr[n]));
      SetReadHandler(static_cast<int32>(genieaddr[n]), static_cast<int32>(genieaddr[n]),
                     kGenieFix[n]);
    }
  }
}

void GenieWrite(uint32 A, uint8 V) {
  if (A == 0x8000) {
    if (V == 0) {
      FixGenieMap();
    } else {
      modcon = V == 0x71 ? 0 : (V ^ 0xFF);
    }
    return;
  }
  if (A < 0x8001 || A > 0x800C) return;
  const uint32 n = (A - 0x8001) >> 2;
  switch ((A - 0x8001) & 3) {
    case 0:
      genieaddr[n] = (genieaddr[n] & 0xFF) | (uint32{static_cast<uint8>(V | 0x80)} << 8);
      break;
    case 1:
      genieaddr[n] = (genieaddr[n] & 0xFF00) | V;
      break;
    case 2:
      geniech[n] = V;
      break;
    default:
      genieval[n] = V;
      break;
  }
}

void FreeImage() {
  VEKU_free(GENIEROM);
  GENIEROM = nullptr;
}

// Reads the image into GENIEROM; false when the file is short.
bool ReadImage(FILE* fp) {
  if (std::fread(GENIEROM, 1, kHeaderSize, fp) != kHeaderSize) return false;
  if (GENIEROM[0] == 'N') {
    // An iNES image: program after the header, patterns after the rest of its PRG.
    return std::fread(GENIEROM, 1, kProgramSize, fp) == kProgramSize &&
           std::fseek(fp, kHeaderedPatternSkip, SEEK_CUR) == 0 &&
           std::fread(GENIEROM + kProgramSize, 1, kPatternSize, fp) == kPatternSize;
  }
  const uint32 rest = kProgramSize + kPatternSize - kHeaderSize;
  return std::fread(GENIEROM + kHeaderSize, 1, rest, fp) == rest;
}

}  // namespace

int geniestage = 0;
uint8* VPageG[8] = {};

void OpenGenie() {
  if (GENIEROM != nullptr) {
    geniestage = 1;
    return;
  }
  GENIEROM = static_cast<uint8*>(VEKU_malloc(kImageSize));
  if (GENIEROM == nullptr) return;
  const std::string path = VEKU_MakeFName(kSideGenieRom, 0, nullptr);
  FILE* fp = VEKUD_UTF8fopen(path.c_str(), "rb");
  if (fp == nullptr) {
    VEKU_PrintError("Error opening Game Genie ROM image!");
    FreeImage();
    return;
  }
  const bool ok = ReadImage(fp);
  std::fclose(fp);
  if (!ok) {
    VEKU_PrintError("Error reading from Game Genie ROM image!");
    FreeImage();
    return;
  }
  for (uint32 copy = 1; copy < 4; ++copy) {
    std::memcpy(GENIEROM + kProgramSize + copy * kPatternSize, GENIEROM + kProgramSize,
                kPatternSize);
  }
  geniestage = 1;
}

void GeniePower() {
  if (geniestage == 0) return;
  geniestage = 1;
  genieval.fill(0xFF);
  geniech.fill(0xFF);
  genieaddr.fill(0xFFFF);
  modcon = 0;
  if (RWWrap) {
    // The shadow tables of the last power-on are still there: the game's handlers stay in them
    // and the Game Genie takes the live cartridge space again.
    for (uint32 a = 0x8000; a <= 0xFFFF; ++a) {
      ARead[a] = GenieRead;
      BWrite[a] = GenieWrite;
    }
    MarkReadHandlersChanged(0x8000, 0xFFFF);
  } else {
    SetWriteHandler(0x8000, 0xFFFF, GenieWrite);
    SetReadHandler(0x8000, 0xFFFF, GenieRead);
  }
  // The game's board maps into VPageG from now on; it starts as the mapping so far, so that a
  // page the board never maps still shows something.
  if (VPageR != VPageG) {
    for (int x = 0; x < 8; ++x) VPageG[x] = VPage[x];
  }
  for (int x = 0; x < 8; ++x) VPage[x] = GENIEROM + kProgramSize;
  if (RWWrap || AllocGenieRW()) {
    VPageR = VPageG;
  } else {
    geniestage = 2;
    VPageR = VPage;
  }
}

void CloseGenie() {
  geniestage = 0;
  FlushGenieRW();
  VPageR = VPage;
}

void VEKU_KillGenie() { FreeImage(); }
