// The sound unit's registers, frame sequencer, length counters, envelopes, sweeps and DMC.

#include "veku/apu/sound.h"

#include <algorithm>
#include <array>

#include "veku/apu/synthesis.h"
#include "veku/console/veku.h"
#include "veku/cpu/memory.h"
#include "veku/cpu/x6502.h"
#include "veku/state/state.h"

const std::array<int32, 16> NoiseFreqTableNTSC = {4,   8,   16,  32,  64,  96,   128,  160,
                                                  202, 254, 380, 508, 762, 1016, 2034, 4068};
const std::array<int32, 16> NoiseFreqTablePAL = {4,   7,   14,  30,  60,  88,  118,  148,
                                                 188, 236, 354, 472, 708, 944, 1890, 3778};
const std::array<int32, 4> RectDuties = {1, 2, 4, 6};

SoundState apu;
ExpansionSound GameExpSound;
int32 resetDMCacc;

namespace {

// Length counter loads, by bits 7-3 of the channel's fourth register.
constexpr std::array<uint8, 32> lengthtable = {10, 254, 20,  2,  40, 4,  80, 6,  160, 8,  60,
                                               10, 14,  12,  26, 14, 12, 16, 24, 18,  48, 20,
                                               96, 22,  192, 24, 72, 26, 16, 28, 32,  30};
// CPU cycles per DMC output bit, by rate index.
constexpr std::array<int32, 16> NTSCDMCTable = {428, 380, 340, 320, 286, 254, 226, 214,
                                                190, 160, 142, 128, 106, 84,  72,  54};
constexpr std::array<int32, 16> PALDMCTable = {398, 354, 316, 298, 276, 236, 210, 198,
                                               176, 148, 132, 118, 98,  78,  66,  50};

// Sequencer step lengths in 1/48 CPU cycle: 7457.5 cycles NTSC, 8313 PAL.
constexpr int32 kStepNTSC = 357960;
constexpr int32 kStepPAL = 399024;

// SIRQStat and the $4015 read.
constexpr uint8 kFrameIrqFlag = 0x40;
constexpr uint8 kDmcIrqFlag = 0x80;
constexpr uint8 kDmcActive = 0x10;
// $4015 write.
constexpr uint8 kDmcEnable = 0x10;
// IRQFrameMode.
constexpr uint8 kFrameIrqInhibit = 0x01;
constexpr uint8 kFiveStepMode = 0x02;
// $4000/$4004/$400C: halts the length counter (and loops the envelope, as mode bit 1).
constexpr uint8 kLengthHalt = 0x20;
constexpr uint8 kEnvelopeLoop = 0x02;  // of EnvUnit::mode
// $4008: halts the length counter and keeps the linear counter's reload flag.
constexpr uint8 kLinearControl = 0x80;
// $4001/$4005.
constexpr uint8 kSweepEnable = 0x80;
constexpr uint8 kSweepNegate = 0x08;
// $4010.
constexpr uint8 kDmcIrqEnable = 0x80;
constexpr uint8 kDmcLoop = 0x40;

// The largest DMC sample: 16 x 255 + 1 bytes.
constexpr int32 kMaxDmcSize = 255 * 16 + 1;

// Derived from the saved state and the video system; never saved.
int32 fhinc;                        // step length
int32 DMCPeriod = NTSCDMCTable[0];  // from DMCFormat
uint8 InitialRawDALatch;            // the last $4011 value; nothing reads it

uint8 SweepDividerPeriod(int x) { return ((apu.PSG[4 * x + 1] >> 4) & 7) + 1; }

void RenderPulse(int x) {
  if (x == 0) {
    DoSQ1();
  } else {
    DoSQ2();
  }
}

void RenderAll() {
  DoSQ1();
  DoSQ2();
  DoTriangle();
  DoNoise();
  DoPCM();
}

bool ChannelEnabled(int channel) { return apu.EnabledChannels & (1 << channel); }

// The channel's length counter from bits 7-3 of its fourth register.
void LoadLength(int channel, uint8 value) {
  apu.lengthcount[channel] = lengthtable[(value >> 3) & 0x1F];
}

// A length counter counts down to 0 unless its channel's halt bit is set.
void ClockLength(int channel, bool halted) {
  if (apu.lengthcount[channel] > 0 && !halted) --apu.lengthcount[channel];
}

// Half-frame clock: length counters and sweeps.
void ClockLengthsAndSweeps() {
  ClockLength(2, apu.PSG[8] & kLinearControl);
  ClockLength(3, apu.PSG[12] & kLengthHalt);
  for (int x = 0; x < 2; ++x) {
    ClockLength(x, apu.PSG[4 * x] & kLengthHalt);
    if (!apu.sweepon[x]) continue;
    if (apu.SweepCount[x] > 0) --apu.SweepCount[x];
    if (apu.SweepCount[x] != 0) continue;
    apu.SweepCount[x] = SweepDividerPeriod(x);
    const uint8 sweep = apu.PSG[4 * x + 1];
    const int shift = sweep & 7;
    int32& period = apu.curfreq[x];
    if (sweep & kSweepNegate) {
      // Pulse 1 subtracts one more than pulse 2.
      if (period != 0 && shift != 0) period -= (period >> shift) + (x == 0 ? 1 : 0);
    } else {
      const int32 target = period + (period >> shift);
      if (target & 0x800) {
        apu.sweepon[x] = 0;
        period = 0;
      } else if (period != 0 && shift != 0) {
        period = target;
      }
    }
  }
}

// Quarter-frame clock: the triangle's linear counter.
void ClockLinearCounter() {
  if (apu.TriMode) {
    apu.TriCount = apu.PSG[8] & 0x7F;
  } else if (apu.TriCount > 0) {
    --apu.TriCount;
  }
  if (!(apu.PSG[8] & kLinearControl)) apu.TriMode = 0;
}

// Quarter-frame clock: the envelopes.
void ClockEnvelopes() {
  for (EnvUnit& env : apu.EnvUnits) {
    if (env.restart) {
      env.level = 15;
      env.divider = env.speed + 1;
      env.restart = 0;
      continue;
    }
    if (env.divider > 0) --env.divider;
    if (env.divider == 0) {
      env.divider = env.speed + 1;
      if (env.level != 0 || (env.mode & kEnvelopeLoop)) env.level = (env.level - 1) & 15;
    }
  }
}

// One sequencer step with the current step number.
void FrameSequencerStep() {
  if (apu.fcnt == 0 && !(apu.IRQFrameMode & (kFrameIrqInhibit | kFiveStepMode))) {
    apu.SIRQStat |= kFrameIrqFlag;
    X6502_IRQBegin(IRQ_FRAME);
  }
  // The fifth step: the step after this one comes a whole step later.
  if (apu.fcnt == 3 && (apu.IRQFrameMode & kFiveStepMode)) apu.fhcnt += fhinc;
  DoSQ1();
  DoSQ2();
  DoNoise();
  DoTriangle();
  if ((apu.fcnt & 1) == 0) ClockLengthsAndSweeps();
  ClockLinearCounter();
  ClockEnvelopes();
  apu.fcnt = (apu.fcnt + 1) & 3;
}

// Starts the sample at $C000 + 64 x $4012, 16 x $4013 + 1 bytes long.
void PrepDPCM() {
  apu.DMCAddress = 0x4000 + apu.DMCAddressLatch * 64;
  apu.DMCSize = apu.DMCSizeLatch * 16 + 1;
}

void SetEnvelopeControl(EnvUnit& env, uint8 value) {
  env.mode = (value & 0x30) >> 4;
  env.speed = value & 15;
}

// $4003/$4007: length load (only while enabled), period high bits, sweep and envelope restart.
void SQReload(int x, uint8 value) {
  if (ChannelEnabled(x)) {
    RenderPulse(x);
    LoadLength(x, value);
  }
  apu.sweepon[x] = apu.PSG[4 * x + 1] & kSweepEnable;
  apu.curfreq[x] = apu.PSG[4 * x + 2] | ((value & 7) << 8);
  apu.SweepCount[x] = SweepDividerPeriod(x);
  RectDutyCount[x] = 7;
  apu.EnvUnits[x].restart = 1;
}

void Write_PSG(uint32 address, uint8 value) {
  const uint32 r = address & 0x0F;
  switch (r) {
    case 0x0:
    case 0x4:
      RenderPulse(r >> 2);
      SetEnvelopeControl(apu.EnvUnits[r >> 2], value);
      break;
    case 0x1:
    case 0x5:
      apu.sweepon[r >> 2] = value & kSweepEnable;
      break;
    case 0x2:
    case 0x6:
      RenderPulse(r >> 2);
      apu.curfreq[r >> 2] = (apu.curfreq[r >> 2] & 0xFF00) | value;
      break;
    case 0x3:
    case 0x7:
      SQReload(r >> 2, value);
      break;
    case 0xA:
      DoTriangle();
      break;
    case 0xB:
      DoTriangle();
      if (ChannelEnabled(2)) LoadLength(2, value);
      apu.TriMode = 1;
      break;
    case 0xC:
      DoNoise();
      SetEnvelopeControl(apu.EnvUnits[2], value);
      break;
    case 0xE:
      DoNoise();
      break;
    case 0xF:
      DoNoise();
      if (ChannelEnabled(3)) LoadLength(3, value);
      apu.EnvUnits[2].restart = 1;
      break;
    default:  // $4008, $4009, $400D: only the copy
      break;
  }
  apu.PSG[r] = value;
}

void Write_DMCRegs(uint32 address, uint8 value) {
  switch (address & 0x0F) {
    case 0x0:
      DoPCM();
      LoadDMCPeriod(value & 0x0F);
      if (apu.SIRQStat & kDmcIrqFlag) {
        if (value & kDmcIrqEnable) {
          X6502_IRQBegin(IRQ_DMC);
        } else {
          X6502_IRQEnd(IRQ_DMC);
          apu.SIRQStat &= ~kDmcIrqFlag;
        }
      }
      apu.DMCFormat = value;
      break;
    case 0x1:
      DoPCM();
      InitialRawDALatch = apu.RawDALatch = value & 0x7F;
      break;
    case 0x2:
      apu.DMCAddressLatch = value;
      break;
    case 0x3:
      apu.DMCSizeLatch = value;
      break;
    default:
      break;
  }
}

void StatusWrite(uint32 /*address*/, uint8 value) {
  RenderAll();
  for (int x = 0; x < 4; ++x) {
    if (!(value & (1 << x))) apu.lengthcount[x] = 0;
  }
  if (value & kDmcEnable) {
    if (apu.DMCSize == 0) PrepDPCM();
  } else {
    // A byte already in the fetch buffer or the shift register still plays.
    apu.DMCSize = 0;
  }
  apu.SIRQStat &= ~kDmcIrqFlag;
  X6502_IRQEnd(IRQ_DMC);
  apu.EnabledChannels = value & 0x1F;
}

uint8 StatusRead(uint32 /*address*/) {
  uint8 status = apu.SIRQStat;
  for (int x = 0; x < 4; ++x) {
    if (apu.lengthcount[x] != 0) status |= 1 << x;
  }
  if (apu.DMCSize != 0) status |= kDmcActive;
  apu.SIRQStat &= ~kFrameIrqFlag;
  X6502_IRQEnd(IRQ_FRAME);
  return status;
}

void Write_IRQFM(uint32 /*address*/, uint8 value) {
  const uint8 mode = value >> 6;
  apu.fcnt = 0;
  // Five-step mode clocks everything at once, under the old mode.
  if (mode & kFiveStepMode) FrameSequencerStep();
  apu.fcnt = 1;
  apu.fhcnt = fhinc;
  X6502_IRQEnd(IRQ_FRAME);
  apu.SIRQStat &= ~kFrameIrqFlag;
  apu.IRQFrameMode = mode;
}

}  // namespace

// Saved as chunk 5. The four rows after "RWDA" came last; a stream without them leaves the fetch
// buffer and the envelope restarts as they are.
SFORMAT VEKUSND_STATEINFO[] = {
    StateRow("FHCN", apu.fhcnt),
    StateRow("FCNT", apu.fcnt),
    StateRow("PSG", apu.PSG),
    StateRow("ENCH", apu.EnabledChannels),
    StateRow("IQFM", apu.IRQFrameMode),
    StateRow("NREG", apu.nreg),
    StateRow("TRIM", apu.TriMode),
    StateRow("TRIC", apu.TriCount),
    StateRow("E0SP", apu.EnvUnits[0].speed),
    StateRow("E1SP", apu.EnvUnits[1].speed),
    StateRow("E2SP", apu.EnvUnits[2].speed),
    StateRow("E0MO", apu.EnvUnits[0].mode),
    StateRow("E1MO", apu.EnvUnits[1].mode),
    StateRow("E2MO", apu.EnvUnits[2].mode),
    StateRow("E0D1", apu.EnvUnits[0].divider),
    StateRow("E1D1", apu.EnvUnits[1].divider),
    StateRow("E2D1", apu.EnvUnits[2].divider),
    StateRow("E0DV", apu.EnvUnits[0].level),
    StateRow("E1DV", apu.EnvUnits[1].level),
    StateRow("E2DV", apu.EnvUnits[2].level),
    StateRow("LEN0", apu.lengthcount[0]),
    StateRow("LEN1", apu.lengthcount[1]),
    StateRow("LEN2", apu.lengthcount[2]),
    StateRow("LEN3", apu.lengthcount[3]),
    StateRow("SWEE", apu.sweepon),
    StateRow("CRF1", apu.curfreq[0]),
    StateRow("CRF2", apu.curfreq[1]),
    StateRow("SWCT", apu.SweepCount),
    StateRow("SIRQ", apu.SIRQStat),
    StateRow("5ACC", apu.DMCacc),
    StateRow("5BIT", apu.DMCBitCount),
    StateRow("5ADD", apu.DMCAddress),
    StateRow("5SIZ", apu.DMCSize),
    StateRow("5SHF", apu.DMCShift),
    StateRow("5HVDM", apu.DMCHaveDMA),
    StateRow("5HVSP", apu.DMCHaveSample),
    StateRow("5SZL", apu.DMCSizeLatch),
    StateRow("5ADL", apu.DMCAddressLatch),
    StateRow("5FMT", apu.DMCFormat),
    StateRow("RWDA", apu.RawDALatch),
    StateRow("5BUF", apu.DMCDMABuf),
    StateRow("E0RS", apu.EnvUnits[0].restart),
    StateRow("E1RS", apu.EnvUnits[1].restart),
    StateRow("E2RS", apu.EnvUnits[2].restart),
    {},
};

int32 NoisePeriod(uint8 index) {
  return PAL ? NoiseFreqTablePAL[index & 0x0F] : NoiseFreqTableNTSC[index & 0x0F];
}

int CheckFreq(uint32 period, uint8 sweepreg) {
  if (sweepreg & kSweepNegate) return 1;
  return ((period + (period >> (sweepreg & 7))) & 0x800) == 0 ? 1 : 0;
}

void LoadDMCPeriod(uint8 index) {
  DMCPeriod = PAL ? PALDMCTable[index & 0x0F] : NTSCDMCTable[index & 0x0F];
}

void VEKU_SoundCPUHook(int cycles) { SoundClock(cycles); }

void SoundSequencerDue() {
  FrameSequencerStep();
  apu.fhcnt += fhinc;
}

void SoundFetchDue() {
  // Four stolen cycles; every read reaches the handler and the last one counts.
  const uint32 address = 0x8000 + apu.DMCAddress;
  for (int i = 0; i < 4; ++i) apu.DMCDMABuf = X6502_DMR(address);
  apu.DMCHaveDMA = 1;
  apu.DMCAddress = (apu.DMCAddress + 1) & 0x7FFF;
  if (--apu.DMCSize != 0) return;
  if (apu.DMCFormat & kDmcLoop) {
    PrepDPCM();
  } else {
    apu.SIRQStat |= kDmcIrqFlag;
    if (apu.DMCFormat & kDmcIrqEnable) X6502_IRQBegin(IRQ_DMC);
  }
}

void SoundOutputBitDue() {
  while (apu.DMCacc <= 0) {
    if (apu.DMCHaveSample) {
      const int step = (apu.DMCShift & 1) ? 2 : -2;
      // The level changed DMCacc cycles ago (0 or fewer), in the middle of the last instruction.
      if (FSettings.soundRate) RenderPcmBefore(apu.DMCacc);
      const uint8 level = apu.RawDALatch + step;
      if (!(level & 0x80)) apu.RawDALatch = level;  // stays within 0-127
    }
    apu.DMCacc += DMCPeriod;
    apu.DMCBitCount = (apu.DMCBitCount + 1) & 7;
    apu.DMCShift >>= 1;
    if (apu.DMCBitCount == 0) {
      if (apu.DMCHaveDMA) {
        apu.DMCHaveSample = 1;
        apu.DMCShift = apu.DMCDMABuf;
        apu.DMCHaveDMA = 0;  // the next fetch follows at the next instruction
      } else {
        apu.DMCHaveSample = 0;
      }
    }
  }
}

void SetNESSoundMap() {
  SetWriteHandler(0x4000, 0x400F, Write_PSG);
  SetWriteHandler(0x4010, 0x4013, Write_DMCRegs);
  SetWriteHandler(0x4017, 0x4017, Write_IRQFM);
  SetWriteHandler(0x4015, 0x4015, StatusWrite);
  SetReadHandler(0x4015, 0x4015, StatusRead);
}

void VEKUSND_Power() {
  SetNESSoundMap();
  // Nothing of the last game survives: what the reset below leaves alone is cleared here, the
  // register copies and envelopes included.
  apu = SoundState{};
  VEKUSND_Reset();
  ClearSoundBuffers();
  LoadDMCPeriod(apu.DMCFormat & 0x0F);
}

void VEKUSND_Reset() {
  apu.IRQFrameMode = 0;
  apu.fhcnt = fhinc;
  apu.fcnt = 0;
  apu.nreg = 1;
  for (int x = 0; x < 2; ++x) {
    apu.sweepon[x] = 0;
    apu.curfreq[x] = 0;
  }
  apu.DMCHaveSample = apu.DMCHaveDMA = 0;
  apu.SIRQStat = 0;
  apu.RawDALatch = 0;
  apu.TriCount = apu.TriMode = 0;
  apu.EnabledChannels = 0;
  for (int32& length : apu.lengthcount) length = 0;
  apu.DMCAddressLatch = apu.DMCSizeLatch = 0;
  apu.DMCFormat = 0;
  apu.DMCAddress = 0;
  apu.DMCSize = 0;
  apu.DMCShift = 0;
  apu.DMCacc = 1;
  apu.DMCBitCount = 0;
  // The cleared format's period, as a state load would derive it.
  LoadDMCPeriod(apu.DMCFormat & 0x0F);
  ResetRenderCounters();
}

void VEKUSND_SaveState() {}

void VEKUSND_LoadState(int /*version*/) {
  LoadDMCPeriod(apu.DMCFormat & 0x0F);
  apu.RawDALatch &= 0x7F;
  apu.DMCAddress &= 0x7FFF;
  // A stream from outside may hold anything. What serves as a table index, a period or a time
  // budget is brought into the range the unit itself keeps it in.
  apu.fhcnt = std::clamp(apu.fhcnt, -2 * fhinc, 2 * fhinc);
  apu.fcnt &= 3;
  for (EnvUnit& env : apu.EnvUnits) {
    env.speed &= 15;
    env.level &= 15;
    env.divider = std::min<uint8>(env.divider, 16);
  }
  for (int x = 0; x < 2; ++x) {
    apu.curfreq[x] &= 0x7FF;
    apu.SweepCount[x] = std::min<uint8>(apu.SweepCount[x], 8);
  }
  apu.TriCount &= 0x7F;
  apu.nreg &= 0x7FFF;
  apu.DMCacc = std::clamp(apu.DMCacc, 1, NTSCDMCTable[0]);
  apu.DMCBitCount &= 7;
  apu.DMCSize = std::clamp(apu.DMCSize, 0, kMaxDmcSize);
}

void SetSoundVariables() {
  fhinc = PAL ? kStepPAL : kStepNTSC;
  SetUpSynthesis();
}
