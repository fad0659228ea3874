// An FM synthesis model of the YM2413 family (OPLL) as the VRC7 carries it: six channels of a
// modulator and a carrier operator each, pitch and amplitude vibrato, fifteen fixed instruments
// and one user instrument, no rhythm section. All arithmetic is integer table look-up in a
// logarithmic domain, turned linear at the end of each operator.
#ifndef VEKU_APU_CHIPS_OPLL_H_
#define VEKU_APU_CHIPS_OPLL_H_

#include <array>

#include "veku/types.h"

// One operator.
struct OPLL_SLOT {
  // The instrument's fields.
  int32 TL, FB, EG, ML, AR, DR, SL, RR, KR, KL, AM, PM, WF;
  int32 type;  // 0 modulator, 1 carrier
  int32 feedback;
  std::array<int32, 2> output;  // this step's and the previous one
  const int16* sintbl;
  uint32 phase;  // 18 bits
  uint32 dphase;
  uint32 pgout;  // table index, 9 bits
  int32 fnum;    // 9 bits
  int32 block;   // 3 bits
  int32 volume;  // carrier: register volume x 4
  int32 sustine;
  uint32 tll;
  int32 rks;
  int32 eg_mode;
  uint32 eg_phase;  // 22 bits plus overflow
  uint32 eg_dphase;
  uint32 egout;  // 0-255, 255 silent
};

struct OPLL {
  uint32 adr;
  int32 out;
  // Interpolation: the output step, the chip step, the time, the previous and next chip sample.
  uint32 realstep, opllstep, oplltime;
  int32 prev, next;
  std::array<uint8, 0x40> reg;
  std::array<int32, 12> slot_on_flag;
  uint32 pm_phase, am_phase;
  int32 lfo_pm, lfo_am;
  int32 quality;
  std::array<int32, 6> patch_number;
  std::array<int32, 6> key_status;
  std::array<OPLL_SLOT, 12> slot;  // 2c modulator, 2c + 1 carrier of channel c
  uint32 mask;                     // bit c mutes channel c
};

// A reset instance for that chip clock and output rate, or null when no memory is left.
OPLL* OPLL_new(uint32 clock, uint32 rate);
void OPLL_delete(OPLL* opll);
void OPLL_reset(OPLL* opll);
void OPLL_writeReg(OPLL* opll, uint32 reg, uint32 data);
// Odd addresses write the latched register, even ones latch the register number.
void OPLL_writeIO(OPLL* opll, uint32 adr, uint32 val);
void OPLL_set_rate(OPLL* opll, uint32 rate);
void OPLL_set_quality(OPLL* opll, uint32 q);
// One output sample; interpolated in quality mode.
int16 OPLL_calc(OPLL* opll);
uint32 OPLL_setMask(OPLL* opll, uint32 mask);
uint32 OPLL_toggleMask(OPLL* opll, uint32 mask);
void OPLL_forceRefresh(OPLL* opll);
// For each of count entries: one chip step, then entry += (the 16-bit sum + 0x8000) << shift.
void moocow(OPLL* opll, int32* buffer, int32 count, int shift);

#endif  // VEKU_APU_CHIPS_OPLL_H_
