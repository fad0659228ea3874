// What every channel renderer shares, the console's own channels and the expansion chips of the
// boards alike: the two accumulation buffers, where "now" is, and the guarded add.
//
// A renderer keeps its own position and catches up from there to the present whenever it is
// called; the sound unit calls it just before any change of what the channel outputs, and the
// flush calls it at the frame's end. Positions count CPU cycles into WaveHi with high quality and
// 1/16 output samples into Wave with low quality.
#ifndef VEKU_APU_RENDER_H_
#define VEKU_APU_RENDER_H_

#include "veku/apu/sound.h"
#include "veku/types.h"

inline constexpr int32 kWaveSize = kSoundBufferSize;  // Wave entries: output samples
inline constexpr int32 kWaveHiSize = 40000;           // WaveHi entries: CPU cycles

// Low quality: one entry per output sample.
extern int32 Wave[kWaveSize];
// High quality: one entry per CPU cycle. Bits 24-31 hold the sum of the pulse amplitudes, bits
// 16-23 the triangle, noise and DMC sum, bits 0-15 the expansion chips' samples.
extern int32 WaveHi[kWaveHiSize];

// Cycles of the previous frame still to be output.
extern int32 soundtsoffs;

// The span a renderer has to fill, [from, to), in its quality's units.
struct RenderSpan {
  int32 from;
  int32 to;

  bool empty() const { return to <= from; }
};

// The sound time: CPU cycles since the start of the output window. Never negative and never past
// the end of WaveHi.
int32 SoundTimestamp();

// Advances *position to the present and returns the span behind it. The span is empty, and the
// position stays, when the position is already there, when no rate is set or when the frame's
// sound is not kept (skip 2).
RenderSpan CatchUpHighQuality(int32* position);
RenderSpan CatchUpLowQuality(int32* position);
// The same in whole output samples, for chips that make one value per sample; the span never
// reaches past the end of Wave.
RenderSpan CatchUpLowQualitySamples(int32* sample);

// Low quality: how far one 1/16 output sample moves in CPU cycles, in units of 2^-17 cycle.
int32 LowQualityStep();

// The guarded adds: an entry past a buffer's end is dropped.
inline void AddWaveHi(int32 cycle, int32 value) {
  if (static_cast<uint32>(cycle) < static_cast<uint32>(kWaveHiSize)) WaveHi[cycle] += value;
}
inline void AddWave(int32 position, int32 value) {
  const uint32 sample = static_cast<uint32>(position) >> 4;
  if (sample < static_cast<uint32>(kWaveSize)) Wave[sample] += value;
}
// By whole output sample.
inline void AddWaveSample(int32 sample, int32 value) {
  if (static_cast<uint32>(sample) < static_cast<uint32>(kWaveSize)) Wave[sample] += value;
}

#endif  // VEKU_APU_RENDER_H_
