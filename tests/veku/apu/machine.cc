/*
 * Plays the CPU and the cartridge around the sound unit, so that tests can clock it one
 * instruction at a time. Building a Machine clears the console's globals, installs the cartridge
 * read handler and powers the unit on; Run and Frame then advance the clock, and TakeFetches
 * drains the log the handler has filled. The state lives in globals rather than in the object, so
 * a new Machine takes over from the one before.
 */
#include "machine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>

#include "veku/apu/sound.h"
#include "veku/console/veku.h"
#include "veku/cpu/memory.h"
#include "veku/cpu/x6502.h"
#include "veku/state/state.h"

namespace {

std::vector<uint8> cart_sample;
std::vector<apu_test::CartRead> cart_reads;

uint8 CartReadHandler(uint32 address) {
  cart_reads.push_back({address, timestamp});
  // With a two-byte sample, $8003 reads index 1. The sample must not be empty, since its size is
  // the divisor.
  return cart_sample[(address - 0x8000) % cart_sample.size()];
}

}  // namespace

namespace apu_test {

Machine::Machine(const Settings& settings, std::vector<uint8> sample) {
  X = {};
  timestamp = 0;
  SetReadHandler(0, 0xFFFF, nullptr);
  SetWriteHandler(0, 0xFFFF, nullptr);
  SetReadHandler(0x8000, 0xFFFF, CartReadHandler);
  cart_sample = std::move(sample);
  cart_reads.clear();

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
    // Cleared before the hook runs, so that cycles stolen during the hook stay for the next
    // instruction. With 4 stolen, a one-cycle instruction reports 5.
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

std::vector<uint8> SaveSoundRows() {
  std::vector<uint8> bytes;
  for (const SFORMAT* row = VEKUSND_STATEINFO; row->location; ++row) {
    const auto* data = static_cast<const uint8*>(row->location);
    // The mask leaves the byte count without the flag bits that share the word.
    bytes.insert(bytes.end(), data, data + (row->sizeWord & STATE_SIZE_MASK));
  }
  return bytes;
}

void LoadSoundRows(const std::vector<uint8>& bytes) {
  size_t at = 0;
  for (const SFORMAT* row = VEKUSND_STATEINFO; row->location; ++row) {
    const size_t size = row->sizeWord & STATE_SIZE_MASK;
    // A failed assertion returns from here, so the rows before it are already overwritten and
    // VEKUSND_LoadState does not run.
    ASSERT_LE(at + size, bytes.size());
    std::memcpy(row->location, bytes.data() + at, size);
    at += size;
  }
  // Runs once the rows are all in place; the garbled-state test relies on it to bring their values
  // into range.
  VEKUSND_LoadState(kStateVersion);
}

}  // namespace apu_test
