// The old board interface as the old-style boards see it: the loader has already mapped the
// power-on layout and registered the shared state ("MPBY", the IRQ registers, the recorded banks)
// when a board's init runs, at every power-on. A board keeps its registers in the 32 board bytes
// and the shared IRQ registers where it can, and registers anything else itself.
#ifndef VEKU_MAPPERS_OLD_STYLE_H_
#define VEKU_MAPPERS_OLD_STYLE_H_

#include "veku/boards/board.h"
#include "veku/loaders/ines.h"

namespace old_style {

// The 32 board bytes, saved as "MPBY".
inline uint8* BoardBytes() { return GameMemBlock + kOldMapperBytes; }

// Bank numbers below zero count from the end of the chip.
inline constexpr uint32 FromEnd(uint32 n) { return ~uint32{0} - (n - 1); }

inline void RaiseIrq() { X6502_IRQBegin(IRQ_CART); }
inline void AcknowledgeIrq() { X6502_IRQEnd(IRQ_CART); }

// For a restore: the mirroring that the saved mirroring byte (as MIRROR_SET, MIRROR_SET2 and
// onemir store it) names, without changing the byte.
inline void ApplySavedMirroring() {
  if (iNESMirroring == kMirrorFourScreen) return;
  if (iNESMirroring & kMirrorOneScreen) {
    setmirror(MI_0 + (iNESMirroring & 1));
  } else {
    setmirror(iNESMirroring & 1);
  }
}

}  // namespace old_style

#endif  // VEKU_MAPPERS_OLD_STYLE_H_
