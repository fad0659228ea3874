// Conversions between UTF-8, UTF-16 and UTF-32 with the published reference rules.
//
// Each converter reads from *sourceStart up to sourceEnd and writes from *targetStart up to
// targetEnd; on return both start pointers stand after what was converted. When a conversion
// stops early, the source pointer stands at the start of the character that stopped it.
#ifndef VEKU_UTILS_CONVERT_UTF_H_
#define VEKU_UTILS_CONVERT_UTF_H_

#include "veku/types.h"

using UTF32 = uint32;
using UTF16 = uint16;
using UTF8 = uint8;

enum ConversionResult : int {
  kConversionOk = 0,
  kSourceExhausted = 1,  // the source ends inside a character
  kTargetExhausted = 2,  // no room for the next character
  kSourceIllegal = 3,
};

// Lenient conversion writes U+FFFD (or the unit itself, for unpaired UTF-16 surrogates) where
// strict conversion stops with kSourceIllegal.
enum ConversionFlags : int {
  kStrictConversion = 0,
  kLenientConversion = 1,
};

inline constexpr UTF32 kReplacementChar = 0xFFFD;
inline constexpr UTF32 kMaxLegalUtf32 = 0x10FFFF;

ConversionResult ConvertUTF32toUTF16(const UTF32** sourceStart, const UTF32* sourceEnd,
                                     UTF16** targetStart, UTF16* targetEnd, ConversionFlags flags);
ConversionResult ConvertUTF16toUTF32(const UTF16** sourceStart, const UTF16* sourceEnd,
                                     UTF32** targetStart, UTF32* targetEnd, ConversionFlags flags);
ConversionResult ConvertUTF16toUTF8(const UTF16** sourceStart, const UTF16* sourceEnd,
                                    UTF8** targetStart, UTF8* targetEnd, ConversionFlags flags);
ConversionResult ConvertUTF8toUTF16(const UTF8** sourceStart, const UTF8* sourceEnd,
                                    UTF16** targetStart, UTF16* targetEnd, ConversionFlags flags);
ConversionResult ConvertUTF32toUTF8(const UTF32** sourceStart, const UTF32* sourceEnd,
                                    UTF8** targetStart, UTF8* targetEnd, ConversionFlags flags);
ConversionResult ConvertUTF8toUTF32(const UTF8** sourceStart, const UTF8* sourceEnd,
                                    UTF32** targetStart, UTF32* targetEnd, ConversionFlags flags);

// Whether the UTF-8 sequence at source is complete before sourceEnd and well formed.
bool isLegalUTF8Sequence(const UTF8* source, const UTF8* sourceEnd);

#endif  // VEKU_UTILS_CONVERT_UTF_H_
