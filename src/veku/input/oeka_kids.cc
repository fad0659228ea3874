// The Oeka Kids tablet: pen position and button as an 18-bit word, shifted out one bit per
// rising edge of bit 1 written to $4016 while bit 0 is set.
#include <algorithm>
#include <cstring>

#include "veku/input/devices.h"

namespace {

uint32 OKX = 0, OKY = 0, OKB = 0;
uint32 OKData = 0;
uint8 OKValR = 0;
uint8 LastWR = 0;

void OK_Update(void* data, int /*arg*/) {
  uint32 words[3];
  std::memcpy(words, data, sizeof words);
  OKX = words[0];
  OKY = words[1];
  OKB = words[2];
}

void OK_Write(uint8 value) {
  if (!(value & 1)) {
    OKValR = 0;
    OKData = OKB ? 1 : 0;
    if (OKY > 47) {
      OKData |= 2;
    } else if (OKB) {
      OKData |= 3;
    }
    const int64 x = std::min<int64>(int64{OKX} * 240 / 256 + 8, 255);
    const int64 y = std::clamp<int64>(int64{OKY} * 256 / 240 - 12, 0, 255);
    OKData |= static_cast<uint32>(x) << 10 | static_cast<uint32>(y) << 2;
  } else {
    if ((value & ~LastWR) & 2) OKData <<= 1;
    if (!(value & 2)) {
      OKValR = 4;
    } else {
      OKValR = (OKData & 0x40000) ? 0 : 8;
    }
  }
  LastWR = value;
}

uint8 OK_Read(int w, uint8 ret) { return w == 1 ? ret | OKValR : ret; }

void DrawOeka(uint8* frame, int /*arg*/) {
  if (OKY <= 43) VEKU_DrawCursor(frame, static_cast<int>(OKX), static_cast<int>(OKY));
}

INPUTCFC OekaKids = {OK_Read, OK_Write, nullptr, OK_Update, nullptr, DrawOeka, nullptr, nullptr};

}  // namespace

INPUTCFC* VEKU_InitOekaKids() {
  OKX = OKY = OKB = OKData = 0;
  OKValR = LastWR = 0;
  return &OekaKids;
}
