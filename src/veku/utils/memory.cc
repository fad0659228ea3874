/*
 * Wraps the runtime library's allocation calls, the variants differing in zeroing and in their
 * answer to failure, and rounds sizes up to powers of two.
 */
#include "veku/utils/memory.h"

#include <cstdlib>
#include <cstring>

#include "veku/console/message.h"

void* VEKU_gmalloc(uint32 size) {
  void* block = std::calloc(1, size);
  // calloc may return null for a size of 0, which is not a failure.
  if (block == nullptr && size != 0) {
    VEKU_PrintError("Error allocating memory!  Doing a hard exit.");
    std::exit(1);
  }
  return block;
}

void* VEKU_malloc(uint32 size) {
  void* block = std::calloc(1, size);
  if (block == nullptr && size != 0) {
    VEKU_PrintError("Error allocating memory!");
    return nullptr;
  }
  return block;
}

void* VEKU_dmalloc(uint32 size) { return std::malloc(size); }

void VEKU_gfree(void* ptr) { std::free(ptr); }
void VEKU_free(void* ptr) { std::free(ptr); }
void VEKU_dfree(void* ptr) { std::free(ptr); }

uint32 uppow2(uint32 n) {
  // The first set bit found is the highest: 5 stops at 4 and returns 8, while 4 returns itself.
  for (int bit = 31; bit >= 0; --bit) {
    const uint32 high = uint32{1} << bit;
    if (n & high) {
      if (n == high) return n;
      // Above 0x80000000 no 32-bit power of two is large enough; the largest one serves.
      return bit == 31 ? high : high << 1;
    }
  }
  return 0;
}
