/*
 * Converts text between the three Unicode encodings. Each converter works on local copies of the
 * caller's pointers: it decodes one character to a 32-bit value, applies the surrogate and range
 * rules, and encodes it if it fits. The source moves on only after the character is written, apart
 * from one strict case in ConvertUTF32toUTF16 that skips a value. Both pointers are stored back on
 * every way out, so a caller can make room or add input and call again.
 */
#include "veku/utils/convert_utf.h"

#include <array>

namespace {

constexpr UTF32 kHighSurrogateFirst = 0xD800;
constexpr UTF32 kHighSurrogateLast = 0xDBFF;
constexpr UTF32 kLowSurrogateFirst = 0xDC00;
constexpr UTF32 kLowSurrogateLast = 0xDFFF;
constexpr UTF32 kFirstSupplementary = 0x10000;

// Continuation bytes that follow a lead byte; 0x80-0xBF count as 0 (they are caught later as
// illegal leads).
constexpr std::array<uint8, 256> MakeTrailingBytes() {
  // The old five- and six-byte leads get their counts too, but isLegalUTF8 refuses any length
  // above four.
  std::array<uint8, 256> table{};
  for (int b = 0xC0; b < 256; ++b) {
    table[b] = b < 0xE0 ? 1 : b < 0xF0 ? 2 : b < 0xF8 ? 3 : b < 0xFC ? 4 : 5;
  }
  return table;
}
constexpr std::array<uint8, 256> trailingBytesForUTF8 = MakeTrailingBytes();

// Lead-byte marks by sequence length 0 to 6.
constexpr std::array<UTF8, 7> firstByteMark = {0x00, 0x00, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};

// Decoding adds up all bytes of a sequence, shifting by 6 before each next one; entry n (the
// trailing count) removes the lead mark and the 0x80 of each continuation byte picked up that way.
constexpr std::array<UTF32, 6> MakeOffsets() {
  std::array<UTF32, 6> offsets{};
  for (int n = 0; n < 6; ++n) {
    // For n = 1 this is 0xC0 << 6 = 0x3000, plus 0x80, so 0x3080.
    UTF32 sum = static_cast<UTF32>(firstByteMark[n + 1]) << (6 * n);
    for (int k = 0; k < n; ++k) sum += UTF32{0x80} << (6 * k);
    offsets[n] = sum;
  }
  return offsets;
}
constexpr std::array<UTF32, 6> offsetsFromUTF8 = MakeOffsets();
static_assert(offsetsFromUTF8[0] == 0 && offsetsFromUTF8[1] == 0x3080);

// The high range ends at 0xDBFF and the low one starts at 0xDC00, so a single range test covers
// both.
constexpr bool IsSurrogate(UTF32 c) { return c >= kHighSurrogateFirst && c <= kLowSurrogateLast; }
constexpr bool IsHighSurrogate(UTF32 c) {
  return c >= kHighSurrogateFirst && c <= kHighSurrogateLast;
}
constexpr bool IsLowSurrogate(UTF32 c) { return c >= kLowSurrogateFirst && c <= kLowSurrogateLast; }

// Expects length to be the lead byte's trailing count plus one, and that many bytes to be
// readable. Continuation bytes are checked first; the switch then narrows the second byte for the
// leads where the general range would admit too much.
bool isLegalUTF8(const UTF8* source, int length) {
  if (length < 1 || length > 4) return false;
  for (int i = 1; i < length; ++i) {
    if (source[i] < 0x80 || source[i] > 0xBF) return false;
  }
  if (length >= 2) {
    const UTF8 second = source[1];
    switch (source[0]) {
      case 0xE0:  // three-byte forms below 0x800 are overlong
        if (second < 0xA0) return false;
        break;
      case 0xED:  // surrogates
        if (second > 0x9F) return false;
        break;
      case 0xF0:  // four-byte forms below 0x10000 are overlong
        if (second < 0x90) return false;
        break;
      case 0xF4:  // above 0x10FFFF
        if (second > 0x8F) return false;
        break;
      default:
        break;
    }
  }
  // Leads 0x80-0xBF are stray continuation bytes, and 0xC0 and 0xC1 could only start overlong
  // forms: 0xC1 0xBF would be 0x7F. Leads above 0xF4 would pass 0x10FFFF.
  return source[0] < 0x80 || (source[0] >= 0xC2 && source[0] <= 0xF4);
}

// Reads one character. On success the source pointer moves past it; otherwise it stays.
ConversionResult ReadUtf16(const UTF16*& source, const UTF16* sourceEnd, ConversionFlags flags,
                           UTF32& ch) {
  const UTF16* at = source;
  ch = *at++;
  if (IsHighSurrogate(ch)) {
    // Reported in lenient mode too, since the other half may come with the caller's next buffer.
    if (at == sourceEnd) return kSourceExhausted;
    if (IsLowSurrogate(*at)) {
      // 0xD83D 0xDE00 gives (0x3D << 10) + 0x200 + 0x10000 = 0x1F600.
      ch = ((ch - kHighSurrogateFirst) << 10) + (*at - kLowSurrogateFirst) + kFirstSupplementary;
      ++at;
    } else if (flags == kStrictConversion) {
      return kSourceIllegal;
    }
  } else if (flags == kStrictConversion && IsLowSurrogate(ch)) {
    return kSourceIllegal;
  }
  // Here one unit or a whole pair has been taken. A lone surrogate let through in lenient mode
  // counts as one unit, so the unit after it is read afresh as the next character.
  source = at;
  return kConversionOk;
}

// Needs at least one byte at source. It takes no flags, so malformed input is refused in lenient
// conversions as well.
ConversionResult ReadUtf8(const UTF8*& source, const UTF8* sourceEnd, UTF32& ch) {
  const int trailing = trailingBytesForUTF8[*source];
  // Must come before the legality check, which reads all trailing bytes. As a result, a bad lead
  // too close to the end counts as exhausted, not illegal: 0xF8 with fewer than four bytes after
  // it, for example.
  if (trailing >= sourceEnd - source) return kSourceExhausted;
  if (!isLegalUTF8(source, trailing + 1)) return kSourceIllegal;
  ch = 0;
  // 0xC3 0xA9 adds up to 0x30C0 + 0xA9 = 0x3169; less 0x3080 that is 0xE9.
  for (int i = 0; i <= trailing; ++i) ch = (ch << 6) + *source++;
  ch -= offsetsFromUTF8[trailing];
  return kConversionOk;
}

// Bytes of the UTF-8 form; a value beyond the code space is written as U+FFFD.
int Utf8Length(UTF32& ch) {
  if (ch < 0x80) return 1;
  if (ch < 0x800) return 2;
  if (ch < 0x10000) return 3;
  if (ch <= kMaxLegalUtf32) return 4;
  // Changes the caller's variable, so this function has to run before PutUtf8 for the replacement
  // to be what gets written.
  ch = kReplacementChar;
  return 3;
}

// Fills the sequence from its end, six bits a byte, and leaves the top bits for the lead. 0x20AC
// with length 3 gives 0xAC, then 0x82, then 0xE2 in front. The caller has already checked the
// room.
void PutUtf8(UTF8*& target, UTF32 ch, int length) {
  for (int i = length - 1; i > 0; --i) {
    target[i] = static_cast<UTF8>(0x80 | (ch & 0x3F));
    ch >>= 6;
  }
  target[0] = static_cast<UTF8>(ch | firstByteMark[length]);
  target += length;
}

// Writes one or two units; false (nothing written) when they do not fit.
bool PutUtf16(UTF16*& target, UTF16* targetEnd, UTF32 ch) {
  if (ch < kFirstSupplementary) {
    if (target >= targetEnd) return false;
    *target++ = static_cast<UTF16>(ch);
    return true;
  }
  // A pair is written whole or not at all, so the target never ends in half a character.
  if (targetEnd - target < 2) return false;
  // 0x1F600 leaves 0xF600, whose upper ten bits are 0x3D and lower ten 0x200, giving 0xD83D
  // 0xDE00. Callers keep ch at or below 0x10FFFF, otherwise the upper part would leave the high
  // surrogate range.
  ch -= kFirstSupplementary;
  *target++ = static_cast<UTF16>((ch >> 10) + kHighSurrogateFirst);
  *target++ = static_cast<UTF16>((ch & 0x3FF) + kLowSurrogateFirst);
  return true;
}

}  // namespace

ConversionResult ConvertUTF32toUTF16(const UTF32** sourceStart, const UTF32* sourceEnd,
                                     UTF16** targetStart, UTF16* targetEnd, ConversionFlags flags) {
  ConversionResult result = kConversionOk;
  const UTF32* source = *sourceStart;
  UTF16* target = *targetStart;
  while (source < sourceEnd) {
    // Tested before the character is looked at, so a full target is reported even if the next
    // value is illegal.
    if (target >= targetEnd) {
      result = kTargetExhausted;
      break;
    }
    UTF32 ch = *source;
    if (ch > kMaxLegalUtf32) {
      if (flags == kStrictConversion) {  // dropped; the conversion goes on
        // Remains the result if the rest converts, but running out of room later replaces it.
        result = kSourceIllegal;
        ++source;
        continue;
      }
      ch = kReplacementChar;
    } else if (IsSurrogate(ch)) {
      if (flags == kStrictConversion) {
        result = kSourceIllegal;
        // Unlike a value out of range, a surrogate is not skipped: the source stays on it.
        break;
      }
      ch = kReplacementChar;
    }
    // One free unit is certain here, so this fails only for a pair with a single unit left.
    if (!PutUtf16(target, targetEnd, ch)) {
      result = kTargetExhausted;
      break;
    }
    ++source;
  }
  *sourceStart = source;
  *targetStart = target;
  return result;
}

ConversionResult ConvertUTF16toUTF32(const UTF16** sourceStart, const UTF16* sourceEnd,
                                     UTF32** targetStart, UTF32* targetEnd, ConversionFlags flags) {
  ConversionResult result = kConversionOk;
  const UTF16* source = *sourceStart;
  UTF32* target = *targetStart;
  while (source < sourceEnd) {
    const UTF16* next = source;
    UTF32 ch;
    // Reading through next leaves source in place if the character is refused or does not fit.
    result = ReadUtf16(next, sourceEnd, flags, ch);
    if (result != kConversionOk) break;
    // Checked after the read, so an incomplete or illegal character is reported ahead of a full
    // target.
    if (target >= targetEnd) {
      result = kTargetExhausted;
      break;
    }
    *target++ = ch;
    source = next;
  }
  *sourceStart = source;
  *targetStart = target;
  return result;
}

ConversionResult ConvertUTF16toUTF8(const UTF16** sourceStart, const UTF16* sourceEnd,
                                    UTF8** targetStart, UTF8* targetEnd, ConversionFlags flags) {
  ConversionResult result = kConversionOk;
  const UTF16* source = *sourceStart;
  UTF8* target = *targetStart;
  while (source < sourceEnd) {
    const UTF16* next = source;
    UTF32 ch;
    result = ReadUtf16(next, sourceEnd, flags, ch);
    if (result != kConversionOk) break;
    // In lenient mode a lone surrogate arrives here as its own value and takes the three-byte
    // form.
    const int length = Utf8Length(ch);
    if (targetEnd - target < length) {
      result = kTargetExhausted;
      break;
    }
    PutUtf8(target, ch, length);
    source = next;
  }
  *sourceStart = source;
  *targetStart = target;
  return result;
}

ConversionResult ConvertUTF8toUTF16(const UTF8** sourceStart, const UTF8* sourceEnd,
                                    UTF16** targetStart, UTF16* targetEnd, ConversionFlags flags) {
  ConversionResult result = kConversionOk;
  const UTF8* source = *sourceStart;
  UTF16* target = *targetStart;
  while (source < sourceEnd) {
    const UTF8* next = source;
    UTF32 ch;
    result = ReadUtf8(next, sourceEnd, ch);
    // Malformed UTF-8 ends the conversion in both modes.
    if (result != kConversionOk) break;
    if (target >= targetEnd) {
      result = kTargetExhausted;
      break;
    }
    if (IsSurrogate(ch) || ch > kMaxLegalUtf32) {
      if (flags == kStrictConversion) {
        result = kSourceIllegal;
        break;
      }
      ch = kReplacementChar;
    }
    // The earlier room test covers one unit; a character above 0xFFFF needs two and can still fail
    // here.
    if (!PutUtf16(target, targetEnd, ch)) {
      result = kTargetExhausted;
      break;
    }
    source = next;
  }
  *sourceStart = source;
  *targetStart = target;
  return result;
}

ConversionResult ConvertUTF32toUTF8(const UTF32** sourceStart, const UTF32* sourceEnd,
                                    UTF8** targetStart, UTF8* targetEnd, ConversionFlags flags) {
  ConversionResult result = kConversionOk;
  const UTF32* source = *sourceStart;
  UTF8* target = *targetStart;
  while (source < sourceEnd) {
    UTF32 ch = *source;
    // Lenient mode lets surrogates through to be written as three bytes, not as U+FFFD.
    if (flags == kStrictConversion && IsSurrogate(ch)) {
      result = kSourceIllegal;
      break;
    }
    // Has to precede Utf8Length, which overwrites such a value with the replacement. Applies in
    // both modes, and a full target later on replaces this result.
    if (ch > kMaxLegalUtf32) result = kSourceIllegal;  // written as U+FFFD; goes on
    const int length = Utf8Length(ch);
    if (targetEnd - target < length) {
      result = kTargetExhausted;
      break;
    }
    PutUtf8(target, ch, length);
    ++source;
  }
  *sourceStart = source;
  *targetStart = target;
  return result;
}

ConversionResult ConvertUTF8toUTF32(const UTF8** sourceStart, const UTF8* sourceEnd,
                                    UTF32** targetStart, UTF32* targetEnd, ConversionFlags flags) {
  ConversionResult result = kConversionOk;
  const UTF8* source = *sourceStart;
  UTF32* target = *targetStart;
  while (source < sourceEnd) {
    const UTF8* next = source;
    UTF32 ch;
    // Kept in its own variable so that a successful read does not overwrite result.
    const ConversionResult read = ReadUtf8(next, sourceEnd, ch);
    if (read != kConversionOk) {
      result = read;
      break;
    }
    if (target >= targetEnd) {
      result = kTargetExhausted;
      break;
    }
    if (ch > kMaxLegalUtf32) {
      result = kSourceIllegal;  // written as U+FFFD; goes on
      ch = kReplacementChar;
    } else if (IsSurrogate(ch)) {
      if (flags == kStrictConversion) {
        result = kSourceIllegal;
        break;
      }
      ch = kReplacementChar;
    }
    *target++ = ch;
    source = next;
  }
  *sourceStart = source;
  *targetStart = target;
  return result;
}

// Judges only the first sequence; bytes after it are ignored. An empty range is false.
bool isLegalUTF8Sequence(const UTF8* source, const UTF8* sourceEnd) {
  if (source >= sourceEnd) return false;
  const int length = trailingBytesForUTF8[*source] + 1;
  // Keeps isLegalUTF8 from reading past sourceEnd.
  if (length > sourceEnd - source) return false;
  return isLegalUTF8(source, length);
}
