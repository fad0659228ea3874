// The console's sound unit as the CPU sees it: the registers $4000-$4013, $4015 and $4017, the
// frame sequencer and its interrupt, the length counters, envelopes, sweeps and the triangle's
// linear counter, and the delta-modulation channel (DMC) with its sample fetches and interrupt.
//
// The waveform side sits behind the flush: channel renderers catch up just before every register
// change that alters what a channel outputs, and FlushEmulateSound turns the frame into samples.
#ifndef VEKU_APU_SOUND_H_
#define VEKU_APU_SOUND_H_

#include "veku/cpu/x6502.h"
#include "veku/types.h"

struct SFORMAT;

// An envelope unit of pulse 1, pulse 2 or the noise.
struct EnvUnit {
  uint8 speed;    // bits 0-3 of $4000/$4004/$400C: the divider period and the constant volume
  uint8 mode;     // bits 5-4 of the same register: bit 0 constant volume, bit 1 loop
  uint8 divider;  // counts down to the next decay step
  uint8 level;    // the decaying volume, 0-15
  int32 restart;  // set by a write to the channel's fourth register; served at the next step
};

// Everything of the sound unit that lasts from one instruction to the next. VEKUSND_STATEINFO
// saves every field; what is not here is derived from it (the DMC period, the step length) or
// belongs to the waveform side, which only the noise register reaches.
struct SoundState {
  // Frame sequencer.
  int32 fhcnt;  // time to the next sequencer step, in 1/48 CPU cycle
  uint8 fcnt;   // sequencer step number, 0-3
  uint8
      IRQFrameMode;  // bits 7-6 of the last $4017 write, shifted down: bit 0 inhibit, bit 1 5-step
  uint8 SIRQStat;    // interrupt flags: 0x40 frame, 0x80 DMC

  // Tone channels.
  uint8 PSG[16];  // last values written to $4000-$400F
  uint8
      EnabledChannels;   // bits 0-4 of the last $4015 write: pulse 1, pulse 2, triangle, noise, DMC
  int32 lengthcount[4];  // pulse 1, pulse 2, triangle, noise
  EnvUnit EnvUnits[3];   // pulse 1, pulse 2, noise
  int32 curfreq[2];      // the pulse periods, 11 bits; the sweeps change them
  uint8 sweepon[2];      // sweep enable, bit 7 of $4001/$4005
  uint8 SweepCount[2];   // sweep dividers
  uint8 TriCount;        // triangle linear counter
  uint8 TriMode;         // triangle linear-counter reload flag
  uint16 nreg;           // noise shift register, 15 bits; only the noise renderers step it

  // Delta-modulation channel.
  uint8 DMCFormat;        // last $4010 value: bit 7 IRQ enable, bit 6 loop, bits 0-3 rate index
  int32 DMCacc = 1;       // CPU cycles to the next output bit
  uint8 DMCBitCount;      // bits of the current byte already shifted out, 0-7
  uint8 DMCShift;         // output shift register
  uint8 DMCHaveSample;    // the shift register holds sample bits
  uint8 DMCAddressLatch;  // last $4012 value
  uint8 DMCSizeLatch;     // last $4013 value
  uint32 DMCAddress;      // next sample address as an offset from $8000, 15 bits
  int32 DMCSize;          // sample bytes still to fetch; 0 = idle
  uint8 DMCDMABuf;        // the fetched byte waiting for the shift register
  uint8 DMCHaveDMA;       // the fetch buffer is full
  uint8 RawDALatch;       // the 7-bit output level
};

// Expansion sound: the slots a board or player with extra channels fills; null when unused. The
// calls come from the flush, in the order the flush needs them (see FlushEmulateSound).
struct ExpansionSound {
  // Low quality: render into Wave up to the frame's end, then restart the positions at `start`.
  void (*fillLowQuality)(int start);
  // High quality: add the expansion output to `count` resampled samples.
  void (*mixResampled)(int32* samples, int count);
  // High quality: render into the low 16 bits of WaveHi up to the frame's end.
  void (*fillHighQuality)();
  // High quality: restart the positions at `position` after WaveHi was shifted.
  void (*syncHighQuality)(int32 position);
  // The output rate or quality changed (sound on).
  void (*rateChanged)();
  // The game is being unloaded.
  void (*shutdown)();
};

// Samples of one flush; more than any frame at the highest rate.
inline constexpr int kSoundBufferSize = 2560;

extern SoundState apu;
extern ExpansionSound GameExpSound;
extern int32 resetDMCacc;  // set by the state reader when a load found no sound chunk
extern SFORMAT VEKUSND_STATEINFO[];
extern int32 WaveFinal[kSoundBufferSize];  // the samples of the last flush, -32768..32767

// The sound clock: called by the CPU before every instruction with the cycles spent since the
// last call. The sequencer is caught up by at most one step per call.
void VEKU_SoundCPUHook(int cycles);

// The parts of the clock that are due only now and then.
void SoundSequencerDue();  // one sequencer step, then the next one is scheduled
void SoundFetchDue();      // one DMC sample fetch: four stolen cycles
void SoundOutputBitDue();  // the DMC output bits that are due

// The clock's body, for a CPU loop that wants the common case, nothing due, inline: two
// subtractions and three tests. VEKU_SoundCPUHook is this and nothing else.
inline void SoundClock(int cycles) {
  apu.fhcnt -= cycles * kCpuCycleUnits;
  if (apu.fhcnt <= 0) SoundSequencerDue();
  if (apu.DMCSize != 0 && !apu.DMCHaveDMA) SoundFetchDue();
  apu.DMCacc -= cycles;
  if (apu.DMCacc <= 0) SoundOutputBitDue();
}

// Installs the register handlers: $4000-$4013, $4015 and $4017 writes, $4015 reads.
void SetNESSoundMap();
// Power-on: handlers, every register and channel cleared, then VEKUSND_Reset.
void VEKUSND_Power();
// Console reset; keeps the register copies of $4000-$400F and the envelopes.
void VEKUSND_Reset();
void VEKUSND_SaveState();
// After a state load: re-derives the DMC period and brings the restored values into range.
void VEKUSND_LoadState(int version);
// The step length from the video system, then the synthesis set-up for the rate and quality.
void SetSoundVariables();

// Called by the frame driver before each frame with the frame's skip value. A frame run with skip
// 2 is never flushed, so in it no renderer runs, the expansion chips' included, and nothing is
// summed; the noise register then changes only through a state load or a reset.
void VEKUSND_BeginFrame(int skip);

// Renders the frame's sound up to now and turns it into samples in WaveFinal; returns their
// count. Does nothing and returns 0 when no cycle has passed in the frame.
int32 FlushEmulateSound();
// *out = WaveFinal; returns the count of the last flush.
int32 GetSoundBuffer(int32** out);

// For the code/data logger: marks the `size` bytes of PRG ROM behind CPU address `address` as
// sample data (and as data, counting them, where they were not yet).
void LogDPCM(int address, int size);

// Settings. The rate is 0 (no synthesis) or 8000-96000, the channel volumes at most 256 (unity)
// and the master volume at most 10922, where the output filter's gain still fits 32 bits; values
// outside are brought to the nearest end.
void VEKUI_Sound(int rate);
void VEKUI_SetSoundQuality(int quality);  // 0 low, 1 high, 2 high with the long filter
void VEKUI_SetLowPass(int on);
void VEKUI_SetSoundVolume(uint32 volume);  // master volume; 150 by default
void VEKUI_SetTriangleVolume(uint32 volume);
void VEKUI_SetSquare1Volume(uint32 volume);
void VEKUI_SetSquare2Volume(uint32 volume);
void VEKUI_SetNoiseVolume(uint32 volume);
void VEKUI_SetPCMVolume(uint32 volume);

#endif  // VEKU_APU_SOUND_H_
