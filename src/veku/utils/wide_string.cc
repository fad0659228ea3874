/*
 * Converts between UTF-8 and strings of 16-bit units, one code at a time: DecData takes a code
 * from the bytes and moves the position on, and SeqValue appends one as bytes. Malformed input
 * does not stop the conversion; it yields a question mark and decoding resumes one byte later.
 */
#include "veku/utils/wide_string.h"

#include <array>
#include <exception>

namespace {

constexpr uint32 kQuestionMark = 63;

// Sequence length by the lead byte's high nibble; 0 for a continuation byte.
constexpr std::array<int, 16> kLengthByNibble = {1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 2, 2, 3, 4};
// Value bits of the lead byte, and the smallest value a sequence of that length may carry.
constexpr std::array<uint8, 5> kLeadMask = {0, 0x7F, 0x1F, 0x0F, 0x07};
constexpr std::array<uint32, 5> kSmallest = {0, 0, 0x80, 0x800, 0x10000};

}  // namespace

// The lead byte carries the length mark and the top bits, each further byte six more: 0xE9 becomes
// C3 A9.
void UtfConverter::SeqValue(std::string& out, uint32 cp) {
  auto put = [&out](uint32 byte) { out += static_cast<char>(byte & 0xFF); };
  if (cp < 0x80) {
    put(cp);
  } else if (cp < 0x800) {
    put(0xC0 | cp >> 6);
    put(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    put(0xE0 | cp >> 12);
    put(0x80 | (cp >> 6 & 0x3F));
    put(0x80 | (cp & 0x3F));
  } else {
    put(0xF0 | cp >> 18);
    put(0x80 | (cp >> 12 & 0x3F));
    put(0x80 | (cp >> 6 & 0x3F));
    put(0x80 | (cp & 0x3F));
  }
}

uint32 UtfConverter::DecData(const std::string& s, uint64& pos) {
  if (pos >= s.size()) {
    // The position advances on every path, which is what ends the loop in FromUtf8.
    ++pos;
    return kQuestionMark;
  }
  const auto lead = static_cast<uint8>(s[pos]);
  const int length = kLengthByNibble[lead >> 4];
  // Checking the remaining size here keeps the loop below from indexing past the end.
  if (length == 0 || s.size() - pos < static_cast<uint64>(length)) {
    ++pos;
    return kQuestionMark;
  }
  uint32 value = lead & kLeadMask[length];
  for (int i = 1; i < length; ++i) {
    const auto next = static_cast<uint8>(s[pos + i]);
    if ((next & 0xC0) != 0x80) {
      // Skips the lead byte alone, so the byte that broke the sequence is decoded afresh: C3 41
      // gives "?" and then "A".
      ++pos;
      return kQuestionMark;
    }
    value = value << 6 | (next & 0x3F);
  }
  // C0 80 carries 0, below the 0x80 a two-byte form must reach.
  if (value < kSmallest[length]) {  // an overlong form
    ++pos;
    return kQuestionMark;
  }
  pos += length;
  return value;
}

std::u16string UtfConverter::FromUtf8(const std::string& s) {
  std::u16string wide;
  for (uint64 pos = 0; pos < s.size();) wide += static_cast<char16_t>(DecData(s, pos) & 0xFFFF);
  return wide;
}

std::string UtfConverter::ToUtf8(const std::u16string& w) {
  std::string text;
  // A unit is at most 0xFFFF, so SeqValue writes one to three bytes here.
  for (char16_t unit : w) SeqValue(text, unit);
  return text;
}

std::u16string mbstowcs(const std::string& str) {
  try {
    return UtfConverter::FromUtf8(str);
  } catch (const std::exception&) {
    return u"(failed UTF-8 conversion)";
  }
}

std::string wcstombs(const std::u16string& str) { return UtfConverter::ToUtf8(str); }
