// The disk drive adapter's sound channel: a 64-step carrier wave whose pitch a 32-step
// modulation table bends, with a volume and a modulation envelope ($4040-$408A, $4090-$4092).
// Both the disk system and the music player start it.
#ifndef VEKU_APU_CHIPS_FDS_SOUND_H_
#define VEKU_APU_CHIPS_FDS_SOUND_H_

#include "veku/types.h"

struct SFORMAT;

// The channel's lasting state, registers, envelopes and the bit-serial multiplier alike.
extern SFORMAT FDSSoundStateRegs[];

// Zeroes the channel, installs its handlers and fills the expansion slots (low-quality fill,
// high-quality fill and sync, rate change).
void FDSSoundReset();
// The rate-change slot: recomputes the phase step and installs the handlers again.
void FDS_ESI();

#endif  // VEKU_APU_CHIPS_FDS_SOUND_H_
