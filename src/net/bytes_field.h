// The messages carry states and inputs in bytes fields, which are strings; the programs keep them
// as byte vectors. These copy one into the other, byte for byte.
#ifndef NET_BYTES_FIELD_H_
#define NET_BYTES_FIELD_H_

#include <cstdint>
#include <string>
#include <vector>

inline std::string AsField(const std::vector<uint8_t>& bytes) {
  return {bytes.begin(), bytes.end()};
}

inline std::vector<uint8_t> AsBytes(const std::string& field) {
  return {field.begin(), field.end()};
}

#endif  // NET_BYTES_FIELD_H_
