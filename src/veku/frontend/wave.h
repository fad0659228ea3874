// The sound log: the sound flush hands it every frame's samples. No log can be opened yet, so it
// writes nothing.
#ifndef VEKU_FRONTEND_WAVE_H_
#define VEKU_FRONTEND_WAVE_H_

#include "veku/types.h"

// Appends the low 16 bits of each sample, little-endian, to the open log; nothing without one.
void VEKU_WriteWaveData(int32* samples, int count);

#endif  // VEKU_FRONTEND_WAVE_H_
