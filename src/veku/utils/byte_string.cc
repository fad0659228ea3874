/*
 * Converts byte values to and from text in hexadecimal, Base64 or decimal. StringToBytes picks the
 * decoder from the text's prefix, while BytesToString picks the notation from the length alone and
 * never writes hexadecimal. Both Base64 directions use one table, its low half for encoding and
 * its high half for decoding. The two length functions let a caller size a buffer first; they look
 * at prefix and length, not at whether the digits are valid.
 */
#include "veku/utils/byte_string.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

constexpr char kBase64Prefix[] = "base64:";
constexpr size_t kBase64PrefixLength = sizeof kBase64Prefix - 1;
constexpr uint8 kNotInAlphabet = 0xFF;

// Everything from 64 up is first marked as outside the alphabet, then the alphabet's characters
// are filled in. 'A' (65) gives table[0] = 65 and table[128 + 65] = 0.
constexpr std::array<uint8, 256> MakeBase64Table() {
  constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::array<uint8, 256> table{};
  for (int i = 64; i < 256; ++i) table[i] = kNotInAlphabet;
  for (int i = 0; i < 64; ++i) {
    table[i] = static_cast<uint8>(kAlphabet[i]);
    table[128 + kAlphabet[i]] = static_cast<uint8>(i);
  }
  // Padding must pass the decoder's alphabet check, so it counts as 0; DecodeBase64 finds it again
  // in the text itself.
  table[128 + '='] = 0;
  return table;
}

bool StartsWithBase64Prefix(const std::string& s) {
  return s.compare(0, kBase64PrefixLength, kBase64Prefix) == 0;
}

bool StartsWithHexPrefix(const std::string& s) {
  return s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
}

// The digit's value after upper-casing; other characters give what the arithmetic gives.
uint8 HexDigitValue(char c) {
  const int d = std::toupper(static_cast<unsigned char>(c));
  // 'A' is 65, so 65 - 55 = 10.
  return static_cast<uint8>(d >= 'A' ? d - 55 : d - 48);
}

// "TWFu" has the values 19, 22, 5, 46 and gives the bytes 77, 97, 110. Decoding ends without error
// once len bytes are written, so later text is not checked.
bool DecodeBase64(const std::string& s, uint8* out, int len) {
  for (size_t at = kBase64PrefixLength; at < s.size() && len > 0; at += 4) {
    uint8 v[4];
    for (int i = 0; i < 4; ++i) {
      if (at + i >= s.size()) return false;
      const auto c = static_cast<unsigned char>(s[at + i]);
      // A larger character would index past the table's 256 entries.
      if (c >= 0x80) return false;
      v[i] = Base64Table[128 + c];
      if (v[i] & 0x80) return false;
    }
    const uint8 bytes[3] = {
        static_cast<uint8>(v[0] << 2 | v[1] >> 4),
        static_cast<uint8>(v[1] << 4 | v[2] >> 2),
        static_cast<uint8>(v[2] << 6 | v[3]),
    };
    const int count = s[at + 2] == '=' ? 1 : s[at + 3] == '=' ? 2 : 3;
    const int copied = std::min(count, len);
    std::memcpy(out, bytes, copied);
    out += copied;
    len -= copied;
  }
  return true;
}

std::string EncodeBase64(const uint8* data, int len) {
  std::string text = kBase64Prefix;
  for (int at = 0; at < len; at += 3) {
    const int n = std::min(3, len - at);
    const uint8 b0 = data[at];
    const uint8 b1 = n > 1 ? data[at + 1] : 0;
    // Missing bytes count as 0, so the single byte 77 becomes "TQ==".
    const uint8 b2 = n > 2 ? data[at + 2] : 0;
    text += static_cast<char>(Base64Table[b0 >> 2]);
    text += static_cast<char>(Base64Table[(b0 & 3) << 4 | b1 >> 4]);
    text += n == 1 ? '=' : static_cast<char>(Base64Table[(b1 & 0xF) << 2 | b2 >> 6]);
    text += n < 3 ? '=' : static_cast<char>(Base64Table[b2 & 0x3F]);
  }
  return text;
}

}  // namespace

const std::array<uint8, 256> Base64Table = MakeBase64Table();

int HexStringToBytesLength(const std::string& s) {
  if (!StartsWithHexPrefix(s)) return -1;
  // "0x1234" gives 6 / 2 - 1 = 2; an odd last digit is not counted.
  return static_cast<int>(s.size() / 2) - 1;
}

int Base64StringToBytesLength(const std::string& s) {
  if (s.size() < kBase64PrefixLength || (s.size() - kBase64PrefixLength) % 4 != 0 ||
      !StartsWithBase64Prefix(s)) {
    return -1;
  }
  // "base64:TQ==" gives 3, less one for each '=', so 1.
  int length = static_cast<int>(3 * (s.size() - kBase64PrefixLength) / 4);
  if (s.size() > kBase64PrefixLength && s.back() == '=') {
    --length;
    if (s[s.size() - 2] == '=') --length;
  }
  return length;
}

bool StringToBytes(const std::string& s, void* out, int len) {
  auto* bytes = static_cast<uint8*>(out);
  if (StartsWithBase64Prefix(s)) return DecodeBase64(s, bytes, len);

  if (StartsWithHexPrefix(s)) {
    const int n = std::min(len, static_cast<int>((s.size() - 2) / 2));
    for (int i = 0; i < n; ++i) {
      bytes[i] = static_cast<uint8>(HexDigitValue(s[2 + 2 * i]) << 4 | HexDigitValue(s[3 + 2 * i]));
    }
    return true;
  }

  if (len != 1 && len != 2 && len != 4) return false;
  // Read as a C runtime's atoi reads (leading blanks, a sign, digits), then cut to len bytes;
  // strtoll keeps an overlong number defined where atoi would not be.
  const auto value = static_cast<uint32>(std::strtoll(s.c_str(), nullptr, 10));
  // Low byte first: "258" with len 2 gives 2, 1. Text without a number gives zeros.
  for (int i = 0; i < len; ++i) bytes[i] = static_cast<uint8>(value >> (8 * i));
  return true;
}

std::string BytesToString(const void* data, int len) {
  const auto* bytes = static_cast<const uint8*>(data);
  switch (len) {
    case 1:
      return std::to_string(bytes[0]);
    case 2:
      return std::to_string(bytes[0] | bytes[1] << 8);
    case 4: {
      const uint32 v = uint32{bytes[0]} | uint32{bytes[1]} << 8 | uint32{bytes[2]} << 16 |
                       uint32{bytes[3]} << 24;
      // Four bytes of 0xFF give "-1", whereas a single one gives "255".
      return std::to_string(static_cast<int32>(v));
    }
    default:
      return EncodeBase64(bytes, std::max(len, 0));
  }
}
