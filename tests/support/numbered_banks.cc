/*
 * Stamps PRG and CHR data with piece numbers and reads the stamps back through the core's page
 * tables, which tells a test what a board has mapped. The probes for larger banks call the
 * single-piece probes four times and expect consecutive numbers. Mapped joins these results with
 * the nametable layout in one comparable value.
 */
#include "support/numbered_banks.h"

#include "veku/cart/cart.h"
#include "veku/ppu/ppu.h"

namespace {

std::vector<uint8> Numbered(uint32 size, uint32 piece) {
  std::vector<uint8> data(size, 0xFF);
  // The bound keeps both stamp bytes inside the data: 0x2000 bytes in pieces of 0x800 get numbers
  // 0 to 3.
  for (uint32 k = 0; k * piece + 1 < size; ++k) {
    data[k * piece] = static_cast<uint8>(k);
    data[k * piece + 1] = static_cast<uint8>(k >> 8);
  }
  return data;
}

}  // namespace

std::vector<uint8> NumberedPrg(uint32 size) { return Numbered(size, 0x800); }
std::vector<uint8> NumberedChr(uint32 size) { return Numbered(size, 0x400); }

int PrgPiece(uint32 A) {
  const uint8* p = Page[(A >> 11) & 31];
  if (p == nullptr) return -1;
  volatile uint8 last = p[0x7FF];  // the whole page must be inside its chip
  (void)last;
  return p[0] | (p[1] << 8);
}

int PrgBank8(uint32 A) {
  const int first = PrgPiece(A);
  if (first < 0) return -1;
  for (uint32 i = 1; i < 4; ++i) {
    // A later page that is unmapped gives -1 here, so it also ends in -2.
    if (PrgPiece(A + i * 0x800) != first + static_cast<int>(i)) return -2;
  }
  // Pieces 8 to 11 make bank 2.
  return first / 4;
}

int ChrPiece(uint32 A) {
  const uint8* p = VPage[(A >> 10) & 7];
  volatile uint8 last = p[0x3FF];
  (void)last;
  return p[0] | (p[1] << 8);
}

int ChrHalf(uint32 A) {
  const int first = ChrPiece(A);
  for (uint32 i = 1; i < 4; ++i) {
    if (ChrPiece(A + i * 0x400) != first + static_cast<int>(i)) return -2;
  }
  return first;
}

char Mirroring() {
  int table[4];
  for (int i = 0; i < 4; ++i) {
    if (vnapage[i] == NTARAM) {
      table[i] = 0;
    } else if (vnapage[i] == NTARAM + 0x400) {
      table[i] = 1;
    } else {
      table[i] = -1;
    }
  }
  if (table[0] == 0 && table[1] == 1 && table[2] < 0 && table[3] < 0) return 'F';
  // Table 0 is the highest bit, so tables 0, 1, 0, 1 give 0b0101. Values of -1 spoil the sum,
  // which is why they are turned away before the switch.
  const int code = table[0] * 8 + table[1] * 4 + table[2] * 2 + table[3];
  if (table[0] < 0 || table[1] < 0 || table[2] < 0 || table[3] < 0) return '?';
  switch (code) {
    case 0b0011:
      return 'H';
    case 0b0101:
      return 'V';
    case 0b0000:
      return '0';
    case 0b1111:
      return '1';
    default:
      return '?';
  }
}

void PrintTo(const Mapping& m, std::ostream* os) {
  *os << "prg {";
  for (int b : m.prg) *os << b << " ";
  *os << "} chr {";
  for (int c : m.chr) *os << c << " ";
  *os << "} mirroring " << m.mirroring;
}

Mapping Mapped() {
  Mapping m{};
  for (int i = 0; i < 4; ++i) m.prg[i] = PrgBank8(0x8000 + i * 0x2000);
  for (int i = 0; i < 8; ++i) m.chr[i] = ChrPiece(i * 0x400);
  m.mirroring = Mirroring();
  return m;
}
