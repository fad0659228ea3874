// Inside the sound unit: what the register side and the waveform side share. Not for other chips;
// expansion chips use render.h.
#ifndef VEKU_APU_SYNTHESIS_H_
#define VEKU_APU_SYNTHESIS_H_

#include <array>

#include "veku/types.h"

// Channel tables of the register side, used by the renderers too.
extern const std::array<int32, 16> NoiseFreqTableNTSC;  // CPU cycles per noise step
extern const std::array<int32, 16> NoiseFreqTablePAL;
extern const std::array<int32, 4> RectDuties;  // high steps out of 8 for each duty setting

// CPU cycles per noise step for a $400E period index on the running video system.
int32 NoisePeriod(uint8 index);
// 1 when pulse `period` with sweep register `sweepreg` may sound: always in negate mode, else only
// while the sweep's target stays below $800.
int CheckFreq(uint32 period, uint8 sweepreg);
// The DMC period for a rate index on the running video system.
void LoadDMCPeriod(uint8 index);

// The five renderers in use; each catches its channel up to the present. All Dummyfunc while no
// rate is set. With low quality the two pulses share one renderer, and so do the other three.
extern void (*DoSQ1)();
extern void (*DoSQ2)();
extern void (*DoTriangle)();
extern void (*DoNoise)();
extern void (*DoPCM)();
void Dummyfunc();

// Renders the DMC up to `lag` cycles from now (lag <= 0): the exact cycle of an output change that
// the sound clock serves late.
void RenderPcmBefore(int32 lag);

// Render positions of pulse 1, pulse 2, triangle, noise, DMC.
extern int32 ChannelBC[5];
extern int32 RectDutyCount[2];  // duty position 0-7 of each pulse
extern int32 sqacc[2];          // low-quality pulse accumulators
extern int32 wlcount[4];        // high-quality period counters of pulse 1, pulse 2, triangle, noise
extern int32 tristep;           // triangle step 0-31

// Low quality: the step per 1/16 sample, and CPU cycles per output sample in 16.16.
extern int32 nesincsize;
extern uint32 soundtsinc;

// Mixing tables: wlookup1 by the sum of the pulse amplitudes, wlookup2 by 3 x triangle step +
// 2 x noise amplitude + DMC level. Each covers the whole byte it is indexed by in WaveHi, though
// the channels reach only 0-30 and 0-202.
extern std::array<int32, 256> wlookup1;
extern std::array<int32, 256> wlookup2;

// The synthesis part of SetSoundVariables.
void SetUpSynthesis();
// At reset: the period counters and the low-quality pulse accumulators.
void ResetRenderCounters();
// At power-on: both accumulation buffers, the positions and the time offset.
void ClearSoundBuffers();

// The renderers of each quality.
void RDoSQLQ();
void RDoTriangleNoisePCMLQ();
void RDoSQ1();
void RDoSQ2();
void RDoTriangle();
void RDoNoise();
void RDoPCM();

#endif  // VEKU_APU_SYNTHESIS_H_
