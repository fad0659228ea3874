// Lexicographic order of byte strings, unsigned, a string before its extensions: the order of
// value tuples and of motifs.
//
// It is the order of std::vector's own operator<, which g++ 12 at -O3 warns about with a false
// bound on its memcmp; this form says the same without the warning.
#ifndef OBJECTIVES_BYTES_LESS_H_
#define OBJECTIVES_BYTES_LESS_H_

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

struct BytesLess {
  bool operator()(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) const {
    const size_t n = std::min(a.size(), b.size());
    const int order = n == 0 ? 0 : std::memcmp(a.data(), b.data(), n);
    return order != 0 ? order < 0 : a.size() < b.size();
  }
};

#endif  // OBJECTIVES_BYTES_LESS_H_
