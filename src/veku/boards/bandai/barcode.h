// The bar patterns that the Datach reader plays to a game: EAN-13 and EAN-8 codes, one bar a
// byte (1 dark, 0 light), with quiet zones of 32 light bars on both sides and an end mark.
#ifndef VEKU_BOARDS_BANDAI_BARCODE_H_
#define VEKU_BOARDS_BANDAI_BARCODE_H_

#include <array>

#include "veku/types.h"

inline constexpr uint8 kBarcodeEnd = 0xFF;
using BarcodeBars = std::array<uint8, 256>;

// Encodes a NUL-terminated string of 7 or 8 digits (EAN-8) or 12 or 13 digits (EAN-13); at most
// 13 digits are read, and the check digit is always computed, so a given last digit is ignored.
// False, with `bars` unchanged, for any other input.
bool EncodeBarcode(const uint8* code, BarcodeBars& bars);

// The driver's entry: loads a code into the reader, to be played from its first bar. Returns 1
// when the code was accepted, 0 (and nothing changes) otherwise.
int VEKUI_DatachSet(const uint8* code);

#endif  // VEKU_BOARDS_BANDAI_BARCODE_H_
