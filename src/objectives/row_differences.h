// Walking the bytes in which two snapshots of RAM differ.
#ifndef OBJECTIVES_ROW_DIFFERENCES_H_
#define OBJECTIVES_ROW_DIFFERENCES_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace objectives_internal {

// Calls f(i) for every index at which the two rows of n bytes differ, in ascending order. Most of
// RAM stays put from one frame to the next, so equal words are passed over eight bytes at a time.
template <typename F>
void ForEachDifference(const uint8_t* a, const uint8_t* b, size_t n, F&& f) {
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t x;
    uint64_t y;
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    if (x == y) continue;
    for (size_t j = i; j < i + 8; j++) {
      if (a[j] != b[j]) f(j);
    }
  }
  for (; i < n; i++) {
    if (a[i] != b[i]) f(i);
  }
}

}  // namespace objectives_internal

#endif  // OBJECTIVES_ROW_DIFFERENCES_H_
