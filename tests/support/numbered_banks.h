// Images whose banks carry their own numbers, and probes that read the numbers back from what is
// mapped: every 2 KiB piece of PRG and every 1 KiB piece of CHR starts with its piece number
// (two bytes, low first) and is 0xFF elsewhere.
#ifndef SUPPORT_NUMBERED_BANKS_H_
#define SUPPORT_NUMBERED_BANKS_H_

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "veku/types.h"

std::vector<uint8> NumberedPrg(uint32 size);
std::vector<uint8> NumberedChr(uint32 size);

// The piece mapped at the CPU page of A (-1 unmapped); the 8 KiB bank at A (-1 unmapped, -2 when
// the four pages are not one bank).
int PrgPiece(uint32 A);
int PrgBank8(uint32 A);
// The 1 KiB CHR piece at PPU address A, and the 4 KiB bank at A's half given in 1 KiB units
// (-2 when its four pages are not consecutive).
int ChrPiece(uint32 A);
int ChrHalf(uint32 A);
// 'H', 'V', '0', '1' for the console's tables, 'F' for four-screen, '?' otherwise.
char Mirroring();

// What a board test compares: the banks and mirroring in force.
struct Mapping {
  std::array<int, 4> prg;  // 8 KiB bank at $8000, $A000, $C000, $E000 (-1 unmapped)
  std::array<int, 8> chr;  // 1 KiB CHR piece at each pattern page
  char mirroring;          // as Mirroring()

  bool operator==(const Mapping&) const = default;
};
void PrintTo(const Mapping& m, std::ostream* os);
Mapping Mapped();

#endif  // SUPPORT_NUMBERED_BANKS_H_
