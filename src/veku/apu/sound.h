// The sound unit: registers $4000-$4017, the frame sequencer, the DMC and the expansion-sound
// slots that boards fill.
#ifndef VEKU_APU_SOUND_H_
#define VEKU_APU_SOUND_H_

#include "veku/types.h"

struct SFORMAT;

// The six expansion-sound slots; null when unused.
struct EXPSOUND {
  void (*fillLowQuality)(int start);
  void (*mixResampled)(int32* samples, int count);
  void (*fillHighQuality)();
  void (*syncHighQuality)(int32 position);
  void (*rateChanged)();
  void (*shutdown)();
};

extern EXPSOUND GameExpSound;
extern int32 resetDMCacc;
extern SFORMAT VEKUSND_STATEINFO[];
extern int32* WaveFinal;  // the flushed samples of the last frame

// The sound clock, called by the CPU before every instruction.
void VEKU_SoundCPUHook(int cycles);
void VEKUSND_Power();
void VEKUSND_Reset();
void VEKUSND_SaveState();
void VEKUSND_LoadState(int version);
void SetSoundVariables();
// Flushes the frame's sound; returns the number of samples in WaveFinal.
int FlushEmulateSound();

#endif  // VEKU_APU_SOUND_H_
