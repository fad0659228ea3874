#include "machine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>

#include "veku/apu/sound.h"
#include "veku/console/veku.h"
#include "veku/cpu/memory.h"
#include "veku/cpu/x6502.h"
#include "veku/state/state.h"

// Stand-ins for the CPU, the address space, the console's settings and the sound logger, which
// other parts of the core provide.
X6502 X;
int32 timestamp;
readfunc ARead[0x10000];
writefunc BWrite[0x10000];
VEKUS FSettings;
int PAL;

namespace {

std::vector<uint8> cart_sample;
std::vector<apu_test::CartRead> cart_reads;
std::vector<int> wave_counts;

uint8 OpenBus(uint32 /*address*/) { return X.dataBus; }
void IgnoreWrite(uint32 /*address*/, uint8 /*value*/) {}

uint8 CartReadHandler(uint32 address) {
  cart_reads.push_back({address, timestamp});
  return cart_sample[(address - 0x8000) % cart_sample.size()];
}

}  // namespace

void SetReadHandler(int32 start, int32 end, readfunc func) {
  for (int32 a = start; a <= end; ++a) ARead[a] = func ? func : OpenBus;
}
void SetWriteHandler(int32 start, int32 end, writefunc func) {
  for (int32 a = start; a <= end; ++a) BWrite[a] = func ? func : IgnoreWrite;
}

uint8 X6502_DMR(uint32 address) {
  X.extraCycles += 1;
  X.cycleBudget -= kCpuCycleUnits;
  timestamp += 1;
  X.dataBus = ARead[address](address);
  return X.dataBus;
}

void X6502_IRQBegin(int w) { X.pendingIrq |= w; }
void X6502_IRQEnd(int w) { X.pendingIrq &= ~w; }

void VEKU_WriteWaveData(int32* /*samples*/, int count) { wave_counts.push_back(count); }

namespace apu_test {

Machine::Machine(const Settings& settings, std::vector<uint8> sample) {
  X = {};
  timestamp = 0;
  SetReadHandler(0, 0xFFFF, nullptr);
  SetWriteHandler(0, 0xFFFF, nullptr);
  SetReadHandler(0x8000, 0xFFFF, CartReadHandler);
  cart_sample = std::move(sample);
  cart_reads.clear();
  wave_counts.clear();

  PAL = settings.pal;
  FSettings = {};
  FSettings.soundVolume = 150;
  FSettings.triangleVolume = FSettings.square1Volume = FSettings.square2Volume = 256;
  FSettings.noiseVolume = FSettings.pcmVolume = 256;
  FSettings.soundQuality = settings.quality;
  VEKUI_Sound(settings.rate);
  VEKUSND_Power();
  VEKUSND_BeginFrame(0);
}

void Machine::Write(uint32 address, uint8 value) { BWrite[address](address, value); }

uint8 Machine::Read(uint32 address) {
  X.dataBus = ARead[address](address);
  return X.dataBus;
}

void Machine::Run(int32 cycles, int length) {
  for (int32 n = 0; n < cycles; ++n) {
    timestamp += length;
    const int spent = length + X.extraCycles;
    X.extraCycles = 0;
    VEKU_SoundCPUHook(spent);
  }
}

int32 Machine::Frame(int32 cycles, int skip) {
  VEKUSND_BeginFrame(skip);
  // Stolen cycles come out of the frame's budget, as they do for the CPU.
  while (timestamp < cycles) Run(1);
  const int32 count = skip == 2 ? 0 : FlushEmulateSound();
  timestamp = 0;
  return count;
}

uint32 Machine::irq() const { return X.pendingIrq & (IRQ_FRAME | IRQ_DMC); }

std::vector<CartRead> Machine::TakeFetches() {
  std::vector<CartRead> starts;
  EXPECT_EQ(cart_reads.size() % 4, 0u) << "a fetch is four reads";
  for (size_t i = 0; i + 3 < cart_reads.size(); i += 4) {
    for (size_t k = 1; k < 4; ++k) {
      EXPECT_EQ(cart_reads[i + k].address, cart_reads[i].address);
      EXPECT_EQ(cart_reads[i + k].time, cart_reads[i].time + static_cast<int32>(k));
    }
    starts.push_back(cart_reads[i]);
  }
  cart_reads.clear();
  return starts;
}

std::vector<int>& Machine::logged_counts() { return wave_counts; }

std::vector<uint8> SaveSoundRows() {
  std::vector<uint8> bytes;
  for (const SFORMAT* row = VEKUSND_STATEINFO; row->v; ++row) {
    const auto* data = static_cast<const uint8*>(row->v);
    bytes.insert(bytes.end(), data, data + (row->s & STATE_SIZE_MASK));
  }
  return bytes;
}

void LoadSoundRows(const std::vector<uint8>& bytes) {
  size_t at = 0;
  for (const SFORMAT* row = VEKUSND_STATEINFO; row->v; ++row) {
    const size_t size = row->s & STATE_SIZE_MASK;
    ASSERT_LE(at + size, bytes.size());
    std::memcpy(row->v, bytes.data() + at, size);
    at += size;
  }
  VEKUSND_LoadState(kStateVersion);
}

}  // namespace apu_test
