// The core's allocators and power-of-two rounding. All blocks come from the one runtime heap.
#ifndef VEKU_UTILS_MEMORY_H_
#define VEKU_UTILS_MEMORY_H_

#include "veku/types.h"

// Zeroed; ends the process with status 1 when memory runs out.
void* VEKU_gmalloc(uint32 size);
// Zeroed; reports and returns null when memory runs out.
void* VEKU_malloc(uint32 size);
// Not zeroed; returns null silently.
void* VEKU_dmalloc(uint32 size);
void VEKU_gfree(void* ptr);
void VEKU_free(void* ptr);
void VEKU_dfree(void* ptr);

// The smallest power of two not below n (0 for 0).
uint32 uppow2(uint32 n);

#endif  // VEKU_UTILS_MEMORY_H_
