/*
 * Models a six-channel FM chip with integer tables, in which levels are attenuations that are
 * added and then turned into linear samples. OPLL_writeReg stores a register and refreshes the
 * values each operator caches from the tables; ChipStep moves the vibrato phases, then all
 * operators, then lets each modulator shift its carrier's phase and sums the carriers. The tables
 * are shared by all instances, so the last clock and rate built apply to every one. OPLL_new
 * builds them before the reset, which already needs them.
 */
#include "veku/apu/chips/opll.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kPgWidth = 18;  // phase bits
// 128 envelope levels of 2^15 phase units each; outside the attack, eg_phase >> 15 is the
// attenuation.
constexpr uint32 kEgEnd = 1u << 22;
constexpr double kEgStep = 0.1875;  // dB per envelope or sine step
constexpr uint32 kLfoRate = 49716;  // rate at which the rate tables hold the plain formulas
constexpr uint32 kSilent = 255;

enum EgMode : int32 { kReady, kAttack, kDecay, kSusHold, kSustine, kRelease, kFinish };

constexpr uint8 default_inst[15][8] = {
    {0x03, 0x21, 0x04, 0x06, 0x8D, 0xF2, 0x42, 0x17},
    {0x13, 0x41, 0x05, 0x0E, 0x99, 0x96, 0x63, 0x12},
    {0x31, 0x11, 0x10, 0x0A, 0xF0, 0x9C, 0x32, 0x02},
    {0x21, 0x61, 0x1D, 0x07, 0x9F, 0x64, 0x20, 0x27},
    {0x22, 0x21, 0x1E, 0x06, 0xF0, 0x76, 0x08, 0x28},
    {0x02, 0x01, 0x06, 0x00, 0xF0, 0xF2, 0x03, 0x95},
    {0x21, 0x61, 0x1C, 0x07, 0x82, 0x81, 0x16, 0x07},
    {0x23, 0x21, 0x1A, 0x17, 0xEF, 0x82, 0x25, 0x15},
    {0x25, 0x11, 0x1F, 0x00, 0x86, 0x41, 0x20, 0x11},
    {0x85, 0x01, 0x1F, 0x0F, 0xE4, 0xA2, 0x11, 0x12},
    {0x07, 0xC1, 0x2B, 0x45, 0xB4, 0xF1, 0x24, 0xF4},
    {0x61, 0x23, 0x11, 0x06, 0x96, 0x96, 0x13, 0x16},
    {0x01, 0x02, 0xD3, 0x05, 0x82, 0xA2, 0x31, 0x51},
    {0x61, 0x22, 0x0D, 0x02, 0xC3, 0x7F, 0x24, 0x05},
    {0x21, 0x62, 0x0E, 0x00, 0xA1, 0xA0, 0x44, 0x17},
};

constexpr double kltable[16] = {0,  18,   24,    27.75, 30,    32.25, 33.75, 35.25,
                                36, 37.5, 38.25, 39,    39.75, 40.5,  41.25, 42};
// Twice the real factor, so that entry 0 can stand for one half; the shift in MakeRateTables takes
// the doubling out.
constexpr int32 kMul[16] = {1, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 20, 24, 24, 30, 30};

// Process-wide tables: the clock-dependent ones for built_clock, the rate-dependent ones for
// built_rate. Both start at values no caller passes.
uint32 built_clock = 0xFFFFFFFF;
uint32 built_rate = 0xFFFFFFFF;
uint32 clk = 0;
uint32 rate = 0;

int16 fullsintable[512];
int16 halfsintable[512];
int16 DB2LIN_TABLE[1024];
int32 AR_ADJUST_TABLE[128];
int32 pmtable[256];
int32 amtable[256];
uint32 tllTable[16][8][64][4];
int32 rksTable[2][8][2];
uint32 SL[16];
uint32 dphaseTable[512][8][16];
uint32 dphaseARTable[16][16];
uint32 dphaseDRTable[16][16];
uint32 pm_dphase = 0;
uint32 am_dphase = 0;

void MakeTables() {
  // The sine is 0 here and its logarithm infinite, so the entry is set by hand.
  fullsintable[0] = kSilent;
  for (int i = 1; i < 128; ++i) {
    const double d = -20.0 * std::log10(std::sin(2.0 * kPi * i / 512.0)) / kEgStep;
    fullsintable[i] = static_cast<int16>(std::min(static_cast<int32>(d), 255));
  }
  for (int i = 0; i < 128; ++i) fullsintable[128 + i] = fullsintable[127 - i];
  // The added 512 carries the sign: it leads into the negative half of DB2LIN_TABLE.
  for (int i = 0; i < 256; ++i) fullsintable[256 + i] = static_cast<int16>(fullsintable[i] + 512);
  for (int i = 0; i < 256; ++i) halfsintable[i] = fullsintable[i];
  for (int i = 256; i < 512; ++i) halfsintable[i] = fullsintable[0];

  DB2LIN_TABLE[0] = 2047;
  for (int i = 1; i < 256; ++i) {
    // Entry 32 is 6 dB down and holds 1025, half of full scale.
    DB2LIN_TABLE[i] = static_cast<int16>(2047.0 * std::pow(10.0, -i * kEgStep / 20.0));
  }
  // A wave entry and an envelope level, each up to 255, add up to 510 at most. These zeros catch
  // sums past 255 and keep them out of the negative half.
  for (int i = 256; i < 512; ++i) DB2LIN_TABLE[i] = 0;
  for (int i = 0; i < 512; ++i) DB2LIN_TABLE[512 + i] = static_cast<int16>(-DB2LIN_TABLE[i]);

  AR_ADJUST_TABLE[0] = 128;
  for (int i = 1; i < 128; ++i) {
    // Maps linear attack progress to attenuation, falling fast at first: halfway, at entry 64,
    // only 17 of 127 is left. Entry 0 is set apart because of the logarithm of 0.
    AR_ADJUST_TABLE[i] = static_cast<int32>(127.0 - std::log(i) * 128.0 / std::log(128.0));
  }
  for (int i = 0; i < 256; ++i) {
    // A pitch factor in 1/256, from 253 to 258; 256 leaves the pitch alone.
    pmtable[i] =
        static_cast<int32>(256.0 * std::pow(2.0, std::sin(2.0 * kPi * i / 256.0) * 13.75 / 1200));
    // 0 to 12 steps, so at most 2.25 dB.
    amtable[i] = static_cast<int32>((std::sin(2.0 * kPi * i / 256.0) + 1.0) * 6.4);
  }
  for (int f = 0; f < 16; ++f) {
    for (int b = 0; b < 8; ++b) {
      // Key scaling in dB, 6 less for each octave below the top: f 15 gives 42 in block 7 and 36
      // in block 6. At zero or below it has no effect.
      const int32 t = static_cast<int32>(kltable[f] - 6.0 * (7 - b));
      for (int tl = 0; tl < 64; ++tl) {
        tllTable[f][b][tl][0] = static_cast<uint32>(tl * 2);
        for (int kl = 1; kl < 4; ++kl) {
          tllTable[f][b][tl][kl] =
              t <= 0 ? static_cast<uint32>(tl * 2)
                     : static_cast<uint32>(tl * 2 + static_cast<int32>((t >> (3 - kl)) / 0.375));
        }
      }
    }
  }
  for (int f8 = 0; f8 < 2; ++f8) {
    for (int b = 0; b < 8; ++b) {
      rksTable[f8][b][0] = b >> 1;
      rksTable[f8][b][1] = b * 2 + f8;
    }
  }
  // Each sustain step is 8 envelope levels, or 3 dB; the last one lets the decay run to the end.
  for (int i = 0; i < 15; ++i) SL[i] = static_cast<uint32>(i) << 18;
  SL[15] = kEgEnd;
}

uint32 Conv(double x) {
  if (rate == kLfoRate) return static_cast<uint32>(x);
  // Adding a half and truncating, not lround: the tables, and so the sound, come out of exactly
  // this rounding.
  return static_cast<uint32>(x * clk / 72.0 / rate + 0.5);  // NOLINT(bugprone-incorrect-roundings)
}

void MakeRateTables() {
  for (int f = 0; f < 512; ++f) {
    for (int b = 0; b < 8; ++b) {
      for (int ml = 0; ml < 16; ++ml) {
        // Phase per step, of 2^18 in a cycle. For f = 256, b = 4 and ml = 1 the formula gives
        // 2048, so a cycle takes 128 steps.
        dphaseTable[f][b][ml] = Conv(static_cast<double>(((f * kMul[ml]) << b) >> 2));
      }
    }
  }
  for (int ar = 0; ar < 16; ++ar) {
    for (int rks = 0; rks < 16; ++rks) {
      const int shift = std::min(ar + (rks >> 2), 15);
      // Rate 0 never gets anywhere. Rate 15 needs no step, because StepSlot ends such an attack at
      // once.
      dphaseARTable[ar][rks] = (ar == 0 || ar == 15)
                                   ? 0
                                   : Conv(static_cast<double>((3 * (rks & 3) + 12) << (shift + 1)));
      // The shift is at least 1 here, so shift - 1 cannot go negative. Rate 5 with rks 0 gives 64,
      // so a full decay takes 65536 steps.
      dphaseDRTable[ar][rks] =
          ar == 0 ? 0 : Conv(static_cast<double>(((rks & 3) | 4) << (shift - 1)));
    }
  }
  // The vibrato phases have 16 bits: 419430.4 is 6.4 x 65536 and 242483.2 is 3.7 x 65536, which
  // makes 6.4 and 3.7 cycles a second.
  pm_dphase = Conv(419430.4 / (clk / 72.0));
  am_dphase = Conv(242483.2 / (clk / 72.0));
}

void BuildRateTables(uint32 new_rate) {
  // Slots keep the steps they copied from the former tables until UpdateSlot runs for them again.
  if (new_rate == built_rate) return;
  rate = new_rate;
  built_rate = new_rate;
  MakeRateTables();
}

OPLL_SLOT& Mod(OPLL* opll, int c) { return opll->slot[c * 2]; }
OPLL_SLOT& Car(OPLL* opll, int c) { return opll->slot[c * 2 + 1]; }

// The instrument's 8 bytes: the user instrument (registers 0-7) or a fixed one.
const uint8* Instrument(const OPLL* opll, int number) {
  return number == 0 ? opll->reg.data() : default_inst[number - 1];
}

void CopyPatch(OPLL* opll, int c) {
  const uint8* p = Instrument(opll, opll->patch_number[c]);
  for (int t = 0; t < 2; ++t) {
    OPLL_SLOT& s = opll->slot[c * 2 + t];
    s.AM = (p[t] >> 7) & 1;
    s.PM = (p[t] >> 6) & 1;
    s.EG = (p[t] >> 5) & 1;
    s.KR = (p[t] >> 4) & 1;
    s.ML = p[t] & 15;
    s.KL = (p[2 + t] >> 6) & 3;
    // Only the modulator has a level in the instrument; the carrier's comes from the channel
    // volume. Bytes 2 and 3 are therefore split by bits, while the others come in modulator and
    // carrier pairs.
    s.TL = t == 0 ? (p[2] & 0x3F) : 0;
    s.WF = t == 0 ? (p[3] >> 3) & 1 : (p[3] >> 4) & 1;
    s.FB = t == 0 ? p[3] & 7 : 0;
    s.AR = (p[4 + t] >> 4) & 15;
    s.DR = p[4 + t] & 15;
    s.SL = (p[6 + t] >> 4) & 15;
    s.RR = p[6 + t] & 15;
  }
}

uint32 EnvelopeStep(const OPLL_SLOT& s) {
  switch (s.eg_mode) {
    case kAttack:
      return dphaseARTable[s.AR][s.rks];
    case kDecay:
      return dphaseDRTable[s.DR][s.rks];
    case kSustine:
      // While the key is still down a note without EG keeps fading at its release rate. kSusHold
      // falls to the default and stands still.
      return dphaseDRTable[s.RR][s.rks];
    case kRelease:
      if (s.sustine) return dphaseDRTable[5][s.rks];
      if (s.EG) return dphaseDRTable[s.RR][s.rks];
      return dphaseDRTable[7][s.rks];
    default:
      return 0;
  }
}

void UpdateSlot(OPLL_SLOT& s) {
  const int32 fnum = s.fnum & 511;
  const int32 block = s.block & 7;
  s.dphase = dphaseTable[fnum][block][s.ML];
  s.tll = tllTable[fnum >> 5][block][s.type == 0 ? s.TL : s.volume & 63][s.KL];
  // Has to precede EnvelopeStep, which uses rks as an index.
  s.rks = rksTable[fnum >> 8][block][s.KR];
  s.sintbl = s.WF ? halfsintable : fullsintable;
  s.eg_dphase = EnvelopeStep(s);
}

void UpdateChannel(OPLL* opll, int c) {
  UpdateSlot(Mod(opll, c));
  UpdateSlot(Car(opll, c));
}

void ResetSlot(OPLL_SLOT& s, int type) {
  s = {};
  s.type = type;
  // Wave reads through this pointer, so it must not stay null.
  s.sintbl = fullsintable;
  s.eg_mode = kReady;
  s.eg_phase = kEgEnd;
}

void KeyOn(OPLL_SLOT& s) {
  // The envelope step is still the old one; the UpdateChannel at the end of the register write
  // sets it.
  s.eg_mode = kAttack;
  s.eg_phase = 0;
  s.phase = 0;
}

// Phase and envelope of one operator for one step.
void StepSlot(OPLL* opll, OPLL_SLOT& s) {
  const uint32 step = s.PM ? (s.dphase * static_cast<uint32>(opll->lfo_pm)) >> 8 : s.dphase;
  s.phase = (s.phase + step) & ((1u << kPgWidth) - 1);
  s.pgout = (s.phase >> 9) & 511;

  uint32 e = 127;
  switch (s.eg_mode) {
    case kAttack:
      // In the attack eg_phase counts progress, not attenuation, hence the table.
      e = static_cast<uint32>(AR_ADJUST_TABLE[(s.eg_phase >> 15) & 127]);
      s.eg_phase += s.eg_dphase;
      // Ends once the phase reaches the end, however far a large step carried it.
      if (s.eg_phase >= kEgEnd || s.AR == 15) {
        e = 0;
        s.eg_phase = 0;
        s.eg_mode = kDecay;
        s.eg_dphase = EnvelopeStep(s);
      }
      break;
    case kDecay:
      e = s.eg_phase >> 15;
      s.eg_phase += s.eg_dphase;
      if (s.eg_phase >= SL[s.SL]) {
        // Pulled back to the exact sustain level, which a large step may have passed.
        s.eg_phase = SL[s.SL];
        s.eg_mode = s.EG ? kSusHold : kSustine;
        s.eg_dphase = EnvelopeStep(s);
      }
      break;
    case kSusHold:
      e = s.eg_phase >> 15;
      // A new instrument can clear EG while the note is held; the note then starts to fade.
      if (!s.EG) {
        s.eg_mode = kSustine;
        s.eg_dphase = EnvelopeStep(s);
      }
      break;
    case kSustine:
    case kRelease:
      e = s.eg_phase >> 15;
      s.eg_phase += s.eg_dphase;
      if (s.eg_phase >= kEgEnd) {
        s.eg_mode = kFinish;
        e = 127;
      }
      break;
    default:
      e = 127;
      break;
  }
  uint32 out = (e + s.tll) * 2;
  if (s.AM) out += static_cast<uint32>(opll->lfo_am);
  // The limit also bounds the index in Wave: 767 + 255 = 1022, within the 1024 entries.
  s.egout = std::min(out, kSilent);
}

int32 Wave(const OPLL_SLOT& s, int32 offset) {
  // The mask wraps negative offsets too, so modulation can push the phase either way.
  return DB2LIN_TABLE[s.sintbl[(static_cast<int32>(s.pgout) + offset) & 511] + s.egout];
}

int32 ChipStep(OPLL* opll) {
  opll->pm_phase = (opll->pm_phase + pm_dphase) & 0xFFFF;
  opll->am_phase = (opll->am_phase + am_dphase) & 0xFFFF;
  opll->lfo_pm = pmtable[opll->pm_phase >> 8];
  opll->lfo_am = amtable[opll->am_phase >> 8];
  // Muted channels step as well, so they are in the right place when the mask is lifted.
  for (OPLL_SLOT& s : opll->slot) StepSlot(opll, s);

  int32 sum = 0;
  for (int c = 0; c < 6; ++c) {
    if ((opll->mask >> c & 1) || Car(opll, c).eg_mode == kFinish) continue;
    OPLL_SLOT& m = Mod(opll, c);
    m.output[1] = m.output[0];
    if (m.egout < kSilent) {
      // FB 7 feeds back half of the modulator's averaged output, and each lower value half as much
      // again.
      const int32 fb = m.FB ? (m.feedback >> 1) >> (7 - m.FB) : 0;
      m.output[0] = Wave(m, fb);
    } else {
      m.output[0] = 0;
    }
    m.feedback = (m.output[0] + m.output[1]) >> 1;
    OPLL_SLOT& k = Car(opll, c);
    k.output[1] = k.output[0];
    k.output[0] = k.egout == kSilent ? 0 : Wave(k, m.feedback);
    // The mean of two steps smooths the output. Six channels reach at most 6 x 2047 = 12282, which
    // fits in 16 bits.
    sum += (k.output[0] + k.output[1]) >> 1;
  }
  return sum;
}

}  // namespace

OPLL* OPLL_new(uint32 clock, uint32 out_rate) {
  if (clock != built_clock) {
    clk = clock;
    built_clock = clock;
    MakeTables();
    // The rate tables depend on the clock as well, so this forces them to be rebuilt even for an
    // unchanged rate.
    built_rate = 0xFFFFFFFF;
  }
  BuildRateTables(out_rate);
  auto* opll = new (std::nothrow) OPLL{};
  if (opll == nullptr) return nullptr;
  opll->mask = 0;
  OPLL_reset(opll);
  return opll;
}

void OPLL_delete(OPLL* opll) { delete opll; }

void OPLL_reset(OPLL* opll) {
  opll->adr = 0;
  opll->out = 0;
  opll->pm_phase = opll->am_phase = 0;
  opll->mask = 0;
  // Must come before the register writes, which fill in the cached values of the cleared slots.
  for (int i = 0; i < 12; ++i) ResetSlot(opll->slot[i], i & 1);
  opll->patch_number.fill(0);
  opll->key_status.fill(0);
  opll->slot_on_flag.fill(0);
  for (uint32 i = 0; i < 0x40; ++i) OPLL_writeReg(opll, i, 0);
  // Time is counted in units of 1/2^31 second: 48000 Hz gives 44739. Both rate and clk / 72 must
  // be nonzero.
  opll->realstep = static_cast<uint32>((1u << 31) / rate);
  opll->opllstep = static_cast<uint32>((1u << 31) / (clk / 72));
  opll->oplltime = 0;
  opll->prev = opll->next = 0;
}

void OPLL_writeReg(OPLL* opll, uint32 reg, uint32 data) {
  reg &= 0x3F;
  const uint8 v = static_cast<uint8>(data);
  // Stored first, because CopyPatch reads the user instrument from here.
  opll->reg[reg] = v;
  if (reg <= 0x07) {
    for (int c = 0; c < 6; ++c) {
      // Only channels playing the user instrument follow a change to it.
      if (opll->patch_number[c] == 0) {
        CopyPatch(opll, c);
        UpdateChannel(opll, c);
      }
    }
  } else if (reg >= 0x10 && reg <= 0x15) {
    const int c = static_cast<int>(reg - 0x10);
    const int32 fnum = ((opll->reg[0x20 + c] & 1) << 8) | v;
    Mod(opll, c).fnum = Car(opll, c).fnum = fnum;
    UpdateChannel(opll, c);
  } else if (reg >= 0x20 && reg <= 0x25) {
    const int c = static_cast<int>(reg - 0x20);
    const int32 fnum = ((v & 1) << 8) | opll->reg[0x10 + c];
    for (OPLL_SLOT* s : {&Mod(opll, c), &Car(opll, c)}) {
      s->fnum = fnum;
      s->block = (v >> 1) & 7;
    }
    Car(opll, c).sustine = (v >> 5) & 1;
    if (v & 0x10) {
      for (int t = 0; t < 2; ++t) {
        // Only a change from off to on starts a note; writing the pitch again with the key held
        // does not restart it.
        if (!opll->slot_on_flag[c * 2 + t]) KeyOn(opll->slot[c * 2 + t]);
      }
    } else if (opll->slot_on_flag[c * 2 + 1]) {
      OPLL_SLOT& k = Car(opll, c);
      // A release during the attack goes on from the level the attack reached.
      if (k.eg_mode == kAttack) {
        // Converts progress into attenuation, the meaning eg_phase has in the release: progress 64
        // becomes level 17.
        k.eg_phase = static_cast<uint32>(AR_ADJUST_TABLE[(k.eg_phase >> 15) & 127]) << 15;
      }
      // Only the carrier is released; the modulator's envelope goes on as it was.
      k.eg_mode = kRelease;
    }
    opll->key_status[c] = (v >> 4) & 1;
    // Updated after the tests above, which need the former key state.
    for (int i = 0; i < 12; ++i) opll->slot_on_flag[i] = (opll->reg[0x20 + i / 2] >> 4) & 1;
    UpdateChannel(opll, c);
  } else if (reg >= 0x30 && reg <= 0x35) {
    const int c = static_cast<int>(reg - 0x30);
    opll->patch_number[c] = v >> 4;
    CopyPatch(opll, c);
    Car(opll, c).volume = (v & 15) << 2;
    UpdateChannel(opll, c);
  }
}

void OPLL_writeIO(OPLL* opll, uint32 adr, uint32 val) {
  if (adr & 1) {
    OPLL_writeReg(opll, opll->adr, val);
  } else {
    opll->adr = val;
  }
}

void OPLL_set_rate(OPLL* opll, uint32 r) {
  if (r == 0) return;
  opll->realstep = static_cast<uint32>((1u << 31) / r);
  // In quality mode the tables stay at the chip's rate and only the interpolation step follows r.
  BuildRateTables(opll->quality ? kLfoRate : r);
}

void OPLL_set_quality(OPLL* opll, uint32 q) {
  opll->quality = static_cast<int32>(q);
  // Leaving quality mode recovers the output rate from its step: 2^31 / 44739 gives 48000 again.
  BuildRateTables(q ? kLfoRate : static_cast<uint32>(2147483648.0 / opll->realstep));
}

int16 OPLL_calc(OPLL* opll) {
  if (!opll->quality) return static_cast<int16>(ChipStep(opll));
  // Runs chip steps until they cover one output step; none may be needed when the output rate is
  // the higher one.
  while (opll->realstep > opll->oplltime) {
    opll->oplltime += opll->opllstep;
    opll->prev = opll->next;
    opll->next = ChipStep(opll);
  }
  opll->oplltime -= opll->realstep;
  // The time left over is how far the next chip sample lies ahead, so it weights the previous one.
  // It stays below opllstep, so neither weight is negative. The 64-bit factors keep negative
  // samples signed, since the steps are unsigned.
  opll->out = static_cast<int32>(
      (int64{opll->oplltime} * opll->prev + int64{opll->next} * (opll->opllstep - opll->oplltime)) /
      opll->opllstep);
  return static_cast<int16>(opll->out);
}

uint32 OPLL_setMask(OPLL* opll, uint32 mask) {
  const uint32 old = opll->mask;
  opll->mask = mask;
  return old;
}

uint32 OPLL_toggleMask(OPLL* opll, uint32 mask) {
  const uint32 old = opll->mask;
  opll->mask ^= mask;
  return old;
}

void OPLL_forceRefresh(OPLL* opll) {
  // Needed after OPLL_set_rate or OPLL_set_quality has rebuilt the tables, so that held notes take
  // up the new steps.
  for (int c = 0; c < 6; ++c) UpdateChannel(opll, c);
}

void moocow(OPLL* opll, int32* buffer, int32 count, int shift) {
  for (int32 i = 0; i < count; ++i) {
    // The offset keeps each value positive, between 20486 and 45050. There is no interpolation
    // here, even in quality mode.
    const int32 value = static_cast<int16>(ChipStep(opll)) + 0x8000;
    buffer[i] += value << shift;
  }
}
