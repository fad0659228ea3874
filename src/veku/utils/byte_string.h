// Byte values in text: "0x" and hexadecimal digit pairs, "base64:" and standard Base64
// (RFC 4648), or plain decimal for values of 1, 2 and 4 bytes, stored little-endian.
#ifndef VEKU_UTILS_BYTE_STRING_H_
#define VEKU_UTILS_BYTE_STRING_H_

#include <array>
#include <string>

#include "veku/types.h"

// Entries 0-63 are the Base64 alphabet; entry 128 + c is the 6-bit value of character c, 0 for
// "=" and 0xFF for a character outside the alphabet.
extern const std::array<uint8, 256> Base64Table;

// The byte count of a "0x" text, or -1 when s is not one.
int HexStringToBytesLength(const std::string& s);
// The byte count of a "base64:" text, or -1 when s is not one (or its length is not the prefix
// plus whole groups of four).
int Base64StringToBytesLength(const std::string& s);

// Decodes s into at most len bytes of out. Base64: false on a cut group or a character outside
// the alphabet (bytes of earlier groups are already written). Hex: true, digits unchecked.
// Decimal: len must be 1, 2 or 4, else false and nothing written.
bool StringToBytes(const std::string& s, void* out, int len);
// 1, 2 and 4 bytes as a decimal number (4 bytes signed); any other length as "base64:" text.
std::string BytesToString(const void* data, int len);

#endif  // VEKU_UTILS_BYTE_STRING_H_
