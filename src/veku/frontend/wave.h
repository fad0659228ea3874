// The sound log: a mono 16-bit PCM WAV file of what the sound step produces while it is open.
#ifndef VEKU_FRONTEND_WAVE_H_
#define VEKU_FRONTEND_WAVE_H_

#include "veku/types.h"

// Opens a log at path, ending one that is open; 0 when the file cannot be opened or written.
int VEKUI_BeginWaveRecord(const char* path);

// Appends the low 16 bits of each sample, little-endian, to the open log; nothing without one.
void VEKU_WriteWaveData(int32* samples, int count);

// Fills in the sizes and closes the log: 1 when the whole log was written, 0 without a log or
// after a failed write.
int VEKUI_EndWaveRecord();

#endif  // VEKU_FRONTEND_WAVE_H_
