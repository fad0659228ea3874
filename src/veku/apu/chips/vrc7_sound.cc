/*
 * Drives an OPLL and mixes its output in whole samples. VRC7SI creates the chip, VRC7_WriteIndex
 * selects a register and VRC7_WriteData passes the byte on to it. Low-quality rendering tracks its
 * place in dwave, while high quality adds to the already resampled buffer and needs no position.
 */
#include "veku/apu/chips/vrc7_sound.h"

#include "veku/apu/render.h"
#include "veku/apu/sound.h"
#include "veku/console/veku.h"
#include "veku/cpu/memory.h"

uint8 indox = 0;
OPLL* VRC7Sound = nullptr;

namespace {

constexpr uint32 kChipClock = 3579545;
constexpr uint32 kSilentRate = 44100;  // the chip still runs its tables without sound

int32 dwave = 0;  // low quality: rendered up to this output sample

void UpdateOPL(int /*start*/) {
  if (VRC7Sound == nullptr) return;
  const RenderSpan span = CatchUpLowQualitySamples(&dwave);
  if (!span.empty()) moocow(VRC7Sound, Wave + span.from, span.to - span.from, 1);
  dwave = 0;
}

void UpdateOPLNEO(int32* buffer, int count) {
  if (VRC7Sound != nullptr) moocow(VRC7Sound, buffer, count, 4);
}

void M85SC() {
  if (VRC7Sound != nullptr && FSettings.soundRate != 0) {
    OPLL_set_rate(VRC7Sound, static_cast<uint32>(FSettings.soundRate));
  }
}

// The music player's handler: address bit 3 counts as bit 4, so $9038 acts as $9030 would not.
void WriteRegister(uint32 A, uint8 V) {
  A |= (A & 8) << 1;
  // Compared first because $9030 & 0xF010 is also $9010 and would otherwise pass as an index
  // write.
  if (A == 0x9030) {
    VRC7_WriteData(V);
  } else if ((A & 0xF010) == 0x9010) {
    VRC7_WriteIndex(V);
  }
}

}  // namespace

void VRC7SI() {
  GameExpSound.rateChanged = M85SC;
  GameExpSound.shutdown = M85SKill;
  // The old chip has to go before the pointer is overwritten, or it would leak.
  M85SKill();
  dwave = 0;
  const int32 rate = FSettings.soundRate != 0 ? FSettings.soundRate : kSilentRate;
  VRC7Sound = OPLL_new(kChipClock, static_cast<uint32>(rate));
  if (VRC7Sound != nullptr) {
    OPLL_reset(VRC7Sound);
    OPLL_reset(VRC7Sound);
  }
}

void M85SKill() {
  OPLL_delete(VRC7Sound);
  VRC7Sound = nullptr;
}

void VRC7_WriteIndex(uint8 V) { indox = V; }

void VRC7_WriteData(uint8 V) {
  if (FSettings.soundRate == 0 || VRC7Sound == nullptr) return;
  OPLL_writeReg(VRC7Sound, indox, V);
  // Hooked up by the first write that reaches the chip. M85SKill leaves these slots filled, which
  // is why both renderers check for a null chip.
  GameExpSound.fillLowQuality = UpdateOPL;
  GameExpSound.mixResampled = UpdateOPLNEO;
}

void DoVRC7Sound() {
  if (VRC7Sound == nullptr || FSettings.soundQuality > 0) return;
  const RenderSpan span = CatchUpLowQualitySamples(&dwave);
  if (!span.empty()) moocow(VRC7Sound, Wave + span.from, span.to - span.from, 1);
}

void NSFVRC7_Init() {
  SetWriteHandler(0x9010, 0x901F, WriteRegister);
  SetWriteHandler(0x9030, 0x903F, WriteRegister);
  VRC7SI();
}
