#include "veku/cheats/cheat.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr uint32 kPageSize = 1024;
constexpr uint32 kPageCount = 64;

}  // namespace

uint8* CheatRPtrs[kPageCount] = {};

void VEKU_CheatResetRAM() { std::fill(std::begin(CheatRPtrs), std::end(CheatRPtrs), nullptr); }

void VEKU_CheatAddRAM(int count, uint32 A, uint8* p) {
  const uint32 first = A / kPageSize;
  for (uint32 k = 0; k < static_cast<uint32>(std::max(count, 0)); ++k) {
    if (first + k >= kPageCount) break;
    // Callers register whole pages, so A lies on a page boundary.
    CheatRPtrs[first + k] = p + k * kPageSize;
  }
}

// With no cheat list there is nothing to install, load or write back.
void VEKU_PowerCheats() {}
void VEKU_LoadGameCheats(FILE* /*override*/) {}
void VEKU_FlushGameCheats(FILE* /*override*/, int /*nosave*/) {}
