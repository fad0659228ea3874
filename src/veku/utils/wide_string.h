// UTF-8 text to wide text (16-bit units, one per code point) and back. Malformed UTF-8 turns
// into "?" one byte at a time; code points above 0xFFFF keep only their low 16 bits.
#ifndef VEKU_UTILS_WIDE_STRING_H_
#define VEKU_UTILS_WIDE_STRING_H_

#include <string>

#include "veku/types.h"

class UtfConverter {
 public:
  // Appends the UTF-8 form of cp (1 to 4 bytes; surrogates and values above 0x10FFFF are not
  // checked).
  static void SeqValue(std::string& out, uint32 cp);
  // Decodes the sequence at pos and moves pos past it; an invalid or overlong sequence gives 63
  // ("?") and moves pos by one byte.
  static uint32 DecData(const std::string& s, uint64& pos);
  static std::u16string FromUtf8(const std::string& s);
  static std::string ToUtf8(const std::u16string& w);
};

// FromUtf8, or the text "(failed UTF-8 conversion)" when the conversion fails.
std::u16string mbstowcs(const std::string& str);
std::string wcstombs(const std::u16string& str);

#endif  // VEKU_UTILS_WIDE_STRING_H_
