// The sound unit as the CPU sees it: $4015 reads, the two interrupts, the length counters, the
// sweeps, the DMC's fetches and level, and states that continue exactly.

#include "veku/apu/sound.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "machine.h"
#include "veku/cpu/x6502.h"
#include "veku/state/state.h"

namespace apu_test {
namespace {

struct Write {
  uint32 address;
  uint8 value;
};

void Apply(Machine& m, const std::vector<Write>& writes) {
  for (const Write& w : writes) m.Write(w.address, w.value);
}

std::vector<uint32> Addresses(const std::vector<CartRead>& fetches) {
  std::vector<uint32> addresses;
  addresses.reserve(fetches.size());
  for (const CartRead& f : fetches) addresses.push_back(f.address);
  return addresses;
}

struct FrameIrqCase {
  const char* name;
  bool pal;
  int frame_mode;            // written to $4017 at the start; -1: none, just the power-on
  std::vector<int32> rises;  // cycles after the start at which the frame interrupt rises
};

// The NTSC power-on times are 7457.5 and 37287.5 rounded up, because the bench looks after whole
// cycles. Each list ends where the next rise would pass the 100000 cycles run: 96948 + 29830 is
// 126778, and for PAL 74817 + 33252 is 108069.
const FrameIrqCase kFrameIrqCases[] = {
    {"NTSC power-on: 7457.5 cycles, then every 29830", false, -1, {7458, 37288, 67118, 96948}},
    {"PAL power-on: 8313 cycles, then every 33252", true, -1, {8313, 41565, 74817}},
    {"four-step write: four steps later", false, 0x00, {29830, 59660, 89490}},
    {"inhibited", false, 0x40, {}},
    {"five-step mode", false, 0x80, {}},
    {"five-step mode, inhibited", false, 0xC0, {}},
};

TEST(FrameInterrupt, RisesOnTimeAndAReadOfTheStatusClearsIt) {
  for (const FrameIrqCase& c : kFrameIrqCases) {
    SCOPED_TRACE(c.name);
    Machine m({.pal = c.pal});
    if (c.frame_mode >= 0) m.Write(0x4017, c.frame_mode);
    std::vector<int32> rises;
    for (int32 cycle = 1; cycle <= 100000; ++cycle) {
      m.Run(1);
      // The line is looked at after every single cycle, so a rise is logged at its exact cycle.
      // The status read below must release it, or the following cycles would be logged as rises
      // too.
      if (!(m.irq() & IRQ_FRAME)) continue;
      rises.push_back(cycle);
      EXPECT_EQ(m.Read(0x4015) & 0x40, 0x40);
      EXPECT_EQ(m.irq() & IRQ_FRAME, 0u) << "the read releases the line";
      EXPECT_EQ(m.Read(0x4015) & 0x40, 0) << "and clears the flag";
    }
    EXPECT_EQ(rises, c.rises);
  }
}

TEST(FrameInterrupt, AFrameModeWriteClearsAPendingInterrupt) {
  for (uint8 mode : {0x00, 0x40, 0x80}) {
    SCOPED_TRACE(mode);
    Machine m;
    // The first NTSC rise after power-on, as in the table above.
    m.Run(7458);
    ASSERT_TRUE(m.irq() & IRQ_FRAME);
    m.Write(0x4017, mode);
    EXPECT_EQ(m.irq(), 0u);
    EXPECT_EQ(m.Read(0x4015) & 0x40, 0);
  }
}

struct Channel {
  const char* name;
  int bit;         // in $4015
  uint32 control;  // holds the halt bit
  uint8 halt;
  uint32 length;  // loads the counter
};

// The triangle keeps its halt bit at 0x80, the other three at 0x20, hence a mask for each channel.
const Channel kChannels[] = {
    {"pulse 1", 0, 0x4000, 0x20, 0x4003},
    {"pulse 2", 1, 0x4004, 0x20, 0x4007},
    {"triangle", 2, 0x4008, 0x80, 0x400B},
    {"noise", 3, 0x400C, 0x20, 0x400F},
};

struct LengthCase {
  const char* name;
  uint8 frame_mode;  // written to $4017 just after the load
  bool enabled;      // in $4015 at the load
  bool halted;
  int32 expires;  // cycles after the load until the status bit falls; 0 never set, -1 never falls
};

// A length of 2 needs two half-frame clocks. In four-step mode they come at 14915 and 29830; in
// five-step mode the write itself is the first, which leaves the one at 14915.
const LengthCase kLengthCases[] = {
    {"four-step: the second and fourth steps clock it", 0x00, true, false, 29830},
    {"five-step: the write clocks it at once", 0x80, true, false, 14915},
    {"halted", 0x00, true, true, -1},
    {"a load while disabled is dropped", 0x00, false, false, 0},
};

TEST(LengthCounter, CountsHalfFramesUnlessHaltedAndLoadsOnlyWhenEnabled) {
  for (const Channel& ch : kChannels) {
    for (const LengthCase& c : kLengthCases) {
      SCOPED_TRACE(std::string(ch.name) + ": " + c.name);
      Machine m;
      // Comes before the length write, because a load into a disabled channel is dropped.
      m.Write(0x4015, c.enabled ? 0x0F : 0x00);
      m.Write(ch.control, c.halted ? ch.halt : 0x00);
      m.Write(ch.length, 0x18);  // length 2
      // Restarts the frame sequence, so the expiry is counted from here.
      m.Write(0x4017, c.frame_mode);
      const uint8 bit = 1 << ch.bit;
      if (c.expires == 0) {
        EXPECT_EQ(m.Read(0x4015) & bit, 0);
        continue;
      }
      EXPECT_EQ(m.Read(0x4015) & bit, bit);
      // RunUntil gives -1 when the limit passes, the same value the table uses for a counter that
      // never falls, so the halted case needs no branch of its own.
      EXPECT_EQ(m.RunUntil([&] { return !(m.Read(0x4015) & bit); }, 100000), c.expires);
    }
  }
}

TEST(LengthCounter, DisablingAChannelClearsItsCounter) {
  for (const Channel& ch : kChannels) {
    SCOPED_TRACE(ch.name);
    Machine m;
    m.Write(0x4015, 0x0F);
    // Loads the four counters together, so that clearing more than the chosen one would show. For
    // the triangle, 0x0B is written below and 0x0B must read back.
    for (const Channel& load : kChannels) m.Write(load.length, 0x08);  // length 254
    ASSERT_EQ(m.Read(0x4015), 0x0F);
    m.Write(0x4015, 0x0F & ~(1 << ch.bit));
    EXPECT_EQ(m.Read(0x4015), 0x0F & ~(1 << ch.bit));
  }
}

struct SweepCase {
  const char* name;
  int pulse;
  uint8 sweep;  // $4001/$4005
  int32 period;
  int32 after;  // the period after the first half-frame clock
  bool still_on;
};

// With shift 1 the change is half the period: 0x100 + 0x80 is 0x180, and 0x100 - 0x80 is 0x80, or
// 0x7F on pulse 1. The sweep gives up once the target passes 0x7FF: 0x600 + 0x300 is 0x900, and
// with shift 0 the period is added to itself, so 0x400 reaches 0x800.
const SweepCase kSweepCases[] = {
    {"add, shift 1", 0, 0x81, 0x100, 0x180, true},
    {"negate, shift 1: pulse 1 subtracts one more", 0, 0x89, 0x100, 0x7F, true},
    {"negate, shift 1: pulse 2", 1, 0x89, 0x100, 0x80, true},
    {"shift 0 keeps the period", 0, 0x80, 0x100, 0x100, true},
    {"a target of $800 turns the sweep off and the period to 0", 1, 0x81, 0x600, 0, false},
    {"shift 0 with a target of $800 too", 0, 0x80, 0x400, 0, false},
    {"disabled", 0, 0x01, 0x100, 0x100, false},
};

TEST(Sweep, AppliesAtTheHalfFrameClock) {
  for (const SweepCase& c : kSweepCases) {
    SCOPED_TRACE(c.name);
    Machine m;
    const uint32 base = 0x4000 + 4 * c.pulse;
    m.Write(0x4015, 0x03);
    m.Write(base + 1, c.sweep);
    m.Write(base + 2, c.period & 0xFF);
    // The low three bits carry the top of the period, so 0x600 is written as 0x00 and then 0x0E.
    // The 0x08 loads a length of 254, long enough to outlast the run.
    m.Write(base + 3, 0x08 | (c.period >> 8));
    EXPECT_EQ(apu.curfreq[c.pulse], c.period);
    m.Run(7458);  // the first step after power-on clocks the half frame
    EXPECT_EQ(apu.curfreq[c.pulse], c.after);
    EXPECT_EQ(apu.sweepon[c.pulse] != 0, c.still_on);
  }
}

TEST(Dmc, AOneByteSampleFlagsItsEndRightAfterItsOnlyFetch) {
  for (const bool irq_enabled : {true, false}) {
    SCOPED_TRACE(irq_enabled ? "interrupt enabled" : "interrupt disabled");
    Machine m;
    m.Write(0x4010, irq_enabled ? 0x8F : 0x0F);
    m.Write(0x4012, 0x00);
    // A size register of 0 means one byte, as the length is 16 times the register plus 1.
    m.Write(0x4013, 0x00);
    m.Write(0x4015, 0x10);
    EXPECT_EQ(m.Read(0x4015), 0x10);
    m.Run(1);
    const std::vector<CartRead> fetches = m.TakeFetches();
    ASSERT_EQ(fetches.size(), 1u);
    EXPECT_EQ(fetches[0].address, 0xC000u);
    // The instruction moves the timestamp from 0 to 1, and the first of the four reads comes one
    // cycle later.
    EXPECT_EQ(fetches[0].time, 2) << "the fetch follows the instruction's own cycle";
    // Bit 0x10 has dropped because no bytes remain to fetch, and the end flag 0x80 is up whether
    // or not the interrupt is enabled.
    EXPECT_EQ(m.Read(0x4015), 0x80);
    EXPECT_EQ(m.Read(0x4015), 0x80) << "a read leaves the DMC flag";
    EXPECT_EQ(m.irq(), irq_enabled ? IRQ_DMC : 0u);
    // Long enough for several more fetches at the fastest rate, so an unwanted restart would show.
    m.Run(5000);
    EXPECT_TRUE(m.TakeFetches().empty());

    m.Write(0x4010, 0x8F);  // enabling with the flag up raises the line
    EXPECT_EQ(m.irq(), IRQ_DMC);
    m.Write(0x4010, 0x0F);  // disabling drops line and flag
    EXPECT_EQ(m.irq(), 0u);
    EXPECT_EQ(m.Read(0x4015), 0x00);
  }
}

TEST(Dmc, AStatusWriteClearsTheFlag) {
  Machine m;
  m.Write(0x4010, 0x8F);
  // No size is written, so this rests on power-on leaving a one-byte sample, which ends within the
  // single cycle run below.
  m.Write(0x4015, 0x10);
  m.Run(1);
  ASSERT_EQ(m.irq(), IRQ_DMC);
  m.Write(0x4015, 0x00);
  EXPECT_EQ(m.irq(), 0u);
  EXPECT_EQ(m.Read(0x4015), 0x00);
}

struct FetchTimingCase {
  const char* name;
  bool pal;
  uint8 rate;
  int32 gap;  // cycles between fetches: eight output bits
};

const FetchTimingCase kFetchTimingCases[] = {
    {"NTSC fastest", false, 0x0F, 8 * 54},
    {"NTSC slowest", false, 0x00, 8 * 428},
    {"PAL fastest", true, 0x0F, 8 * 50},
};

TEST(Dmc, FetchesFollowEveryEightOutputBits) {
  for (const FetchTimingCase& c : kFetchTimingCases) {
    SCOPED_TRACE(c.name);
    Machine m({.pal = c.pal});
    m.Write(0x4017, 0x40);  // no frame interrupt
    m.Write(0x4010, c.rate);
    m.Write(0x4013, 0x01);  // 17 bytes
    m.Write(0x4015, 0x10);
    // Seventeen fetches span a little under 16 gaps, so 18 leave room for an eighteenth to show if
    // the sample ran too long.
    m.Run(18 * c.gap);
    const std::vector<CartRead> fetches = m.TakeFetches();
    ASSERT_EQ(fetches.size(), 17u);
    // The first byte is fetched at once; the second when the first leaves the buffer, which is
    // after the seven silent bits still under way (the eighth fell on the first cycle).
    EXPECT_EQ(fetches[1].time - fetches[0].time, c.gap - c.gap / 8 + 1);
    for (size_t i = 2; i < fetches.size(); ++i) {
      EXPECT_EQ(fetches[i].time - fetches[i - 1].time, c.gap) << "fetch " << i;
    }
    EXPECT_EQ(m.Read(0x4015), 0x80);
  }
}

struct FetchOrderCase {
  const char* name;
  uint8 format;
  uint8 address;                   // $4012
  uint8 size;                      // $4013
  std::vector<Write> after_three;  // written after the third fetch
  std::vector<uint32> addresses;
};

std::vector<uint32> Range(uint32 first, uint32 count) {
  std::vector<uint32> r;
  for (uint32 i = 0; i < count; ++i) r.push_back(first + i);
  return r;
}

// The start is $C000 plus 64 times the address register, so 0x01 gives $C040 and 0xFF gives $FFC0.
// In the fourth case the new address must not take effect while the sample is still running.
const FetchOrderCase kFetchOrderCases[] = {
    {"17 bytes from $C000 + 64 x $4012", 0x0F, 0x01, 0x01, {}, Range(0xC040, 17)},
    {"a loop restarts at the start", 0x4F, 0x02, 0x00, {}, std::vector<uint32>(20, 0xC080)},
    {"the address wraps from $FFFF to $8000",
     0x0F,
     0xFF,
     0x04,
     {},
     [] {
       // A size register of 4 means 65 bytes: 64 from $FFC0 to $FFFF and one more at $8000.
       std::vector<uint32> r = Range(0xFFC0, 64);
       r.push_back(0x8000);
       return r;
     }()},
    {"a start on a running sample changes nothing",
     0x0F,
     0x00,
     0x01,
     {{0x4012, 0x10}, {0x4015, 0x10}},
     Range(0xC000, 17)},
    {"a stop ends the fetches", 0x0F, 0x00, 0x01, {{0x4015, 0x00}}, Range(0xC000, 3)},
};

TEST(Dmc, FetchesWalkTheSample) {
  for (const FetchOrderCase& c : kFetchOrderCases) {
    SCOPED_TRACE(c.name);
    Machine m;
    m.Write(0x4017, 0x40);
    m.Write(0x4010, c.format);
    m.Write(0x4012, c.address);
    m.Write(0x4013, c.size);
    m.Write(0x4015, 0x10);
    std::vector<uint32> addresses;
    bool applied = false;
    // The longest sample needs about 65 gaps of 432 cycles, so 70 bound the wait if fetches stop
    // early.
    for (int32 cycle = 0; cycle < 70 * 432 && addresses.size() < c.addresses.size(); ++cycle) {
      m.Run(1);
      for (uint32 a : Addresses(m.TakeFetches())) addresses.push_back(a);
      // The count stays at 3 for hundreds of cycles, so the flag keeps the writes from being
      // repeated on each of them.
      if (addresses.size() == 3 && !applied) {
        Apply(m, c.after_three);
        applied = true;
      }
    }
    // More than four fetch gaps beyond the expected end, to catch fetches that should not come.
    // The stop case depends on this, as the loop above ends at its third fetch.
    m.Run(2000);
    for (uint32 a : Addresses(m.TakeFetches())) addresses.push_back(a);
    // A looping sample goes on fetching during the extra cycles, so its surplus is cut off before
    // the comparison.
    if (c.format & 0x40) addresses.resize(std::min(addresses.size(), c.addresses.size()));
    EXPECT_EQ(addresses, c.addresses);
    EXPECT_EQ(m.irq(), 0u);
  }
}

struct LevelCase {
  uint8 start;  // $4011
  uint8 sample;
  uint8 level;  // after the byte has played
};

// A 1 bit adds 2 and a 0 bit takes 2, unless that would leave the range. Eight 1 bits take 64 to
// 80, 0x55 goes up and down four times, 126 cannot rise to 128, and 125 gets one step to 127. The
// last case shows that the top bit of $4011 is ignored: it starts at 3 and stops at 1.
const LevelCase kLevelCases[] = {
    {64, 0xFF, 80},   {64, 0x00, 48}, {64, 0x55, 64}, {126, 0xFF, 126},
    {125, 0xFF, 127}, {1, 0x00, 1},   {0, 0x00, 0},   {0x80 | 3, 0x00, 1},
};

TEST(Dmc, TheLevelStepsByTwoAndStaysWithin0To127) {
  for (const LevelCase& c : kLevelCases) {
    SCOPED_TRACE(testing::Message() << "start " << int{c.start} << ", byte " << int{c.sample});
    Machine m({}, {c.sample});
    m.Write(0x4011, c.start);
    m.Write(0x4010, 0x0F);
    m.Write(0x4015, 0x10);
    // Seven silent bits and the byte's own eight take about 15 * 54 = 810 cycles, so the byte has
    // finished well before the end.
    m.Run(3000);
    EXPECT_EQ(apu.RawDALatch, c.level);
  }
}

TEST(Dmc, AResetRestoresTheSlowestRate) {
  Machine m;
  m.Write(0x4010, 0x0F);
  VEKUSND_Reset();
  // The rate is left unwritten after the reset, so the gap measured below comes from the reset
  // alone.
  m.Write(0x4013, 0x01);
  m.Write(0x4015, 0x10);
  m.Run(3 * 8 * 428);
  const std::vector<CartRead> fetches = m.TakeFetches();
  ASSERT_GE(fetches.size(), 3u);
  // Uses the second gap, because the first is shortened by the silent bits already under way.
  EXPECT_EQ(fetches[2].time - fetches[1].time, 8 * 428);
}

// A stretch of play that touches every part of the unit, with the cartridge's sample bytes all
// different, so that a lost fetch buffer or envelope restart shows.
void Play(Machine& m, int round) {
  // Enables the channels before their lengths are loaded, or the loads would be dropped.
  m.Write(0x4015, 0x1F);
  m.Write(0x4000, 0x4A);
  m.Write(0x4001, 0x9A);
  // The round changes this period, the sample address and the length of the run, so two rounds
  // leave the unit in different states.
  m.Write(0x4002, 0x40 + round);
  m.Write(0x4003, 0x21);
  m.Write(0x4004, 0x85);
  m.Write(0x4006, 0xF0);
  m.Write(0x4007, 0x53);
  m.Write(0x4008, 0x30);
  m.Write(0x400A, 0x80);
  m.Write(0x400B, 0x7A);
  m.Write(0x400C, 0x03);
  m.Write(0x400E, 0x84);
  m.Write(0x400F, 0x12);
  m.Write(0x4010, 0xCD);
  m.Write(0x4012, round);
  m.Write(0x4013, 0x03);
  m.Run(3000 + 97 * round, 3);
  m.Write(0x4003, 0x19);  // leaves an envelope restart pending
}

// What the CPU sees over a stretch: the status, the interrupt line, the fetches.
std::vector<uint32> Observe(Machine& m) {
  std::vector<uint32> seen;
  for (int i = 0; i < 400; ++i) {
    m.Run(37, i % 4 + 1);
    // Packs the status byte and the interrupt bits into one number, the latter shifted up by 8.
    seen.push_back(m.Read(0x4015) | m.irq() << 8);
    for (uint32 a : Addresses(m.TakeFetches())) seen.push_back(a);
    // Switches to five-step mode partway, so the comparison covers the frame sequence being
    // restarted after a restore.
    if (i == 150) m.Write(0x4017, 0x80);
  }
  return seen;
}

struct ContinueCase {
  const char* name;
  Settings settings;
  int skip;
};

const ContinueCase kContinueCases[] = {
    {"no synthesis", {}, 0},
    {"as both programs run: 44100, low quality, frames never flushed", {.rate = 44100}, 2},
};

TEST(SoundState, ARestoredStateContinuesExactly) {
  std::vector<uint8> sample(0x8000);
  // Neighbouring bytes differ by 37, and the added page number makes the same offset in the next
  // 256 bytes differ by 1: index 0 holds 0 and index 256 holds 1.
  for (size_t i = 0; i < sample.size(); ++i) sample[i] = static_cast<uint8>(i * 37 + (i >> 8));
  for (const ContinueCase& c : kContinueCases) {
    SCOPED_TRACE(c.name);
    Machine m(c.settings, sample);
    // The constructor has already begun a frame with skip 0, so the case's own skip is set here.
    VEKUSND_BeginFrame(c.skip);
    Play(m, 1);
    // Empties the log, so that the observation starts with the fetches made after the save.
    m.TakeFetches();
    const std::vector<uint8> saved = SaveSoundRows();
    // Pending interrupts and stolen cycles live in the CPU's state, not in the sound rows, so both
    // must be put back. The timestamp is not restored, which is harmless because Observe keeps
    // fetch addresses and no times.
    const X6502 saved_cpu = X;
    // Makes sure the save falls at a hard moment, with an envelope restart pending and a fetched
    // byte waiting, so that losing either can show.
    ASSERT_NE(apu.EnvUnits[0].restart, 0);
    ASSERT_NE(apu.DMCHaveDMA, 0);
    const std::vector<uint32> seen = Observe(m);
    const std::vector<uint8> after = SaveSoundRows();

    // Something else entirely, with sound kept, then back.
    VEKUSND_BeginFrame(0);
    Play(m, 7);
    m.Run(20000, 2);
    m.TakeFetches();
    // The skip returns before the second observation, which must run under the same conditions as
    // the first.
    VEKUSND_BeginFrame(c.skip);
    LoadSoundRows(saved);
    X = saved_cpu;
    EXPECT_EQ(Observe(m), seen);
    EXPECT_EQ(SaveSoundRows(), after);
  }
}

TEST(SoundState, KeepsItsRowsAndAppendsTheNewOnes) {
  // Stored states rely on these tags, sizes and their order.
  const char* const kTags[] = {
      "FHCN", "FCNT", "PSG",  "ENCH", "IQFM", "NREG", "TRIM", "TRIC", "E0SP", "E1SP", "E2SP",
      "E0MO", "E1MO", "E2MO", "E0D1", "E1D1", "E2D1", "E0DV", "E1DV", "E2DV", "LEN0", "LEN1",
      "LEN2", "LEN3", "SWEE", "CRF1", "CRF2", "SWCT", "SIRQ", "5ACC", "5BIT", "5ADD", "5SIZ",
      "5SHF", "5HVD", "5HVS", "5SZL", "5ADL", "5FMT", "RWDA", "5BUF", "E0RS", "E1RS", "E2RS"};
  const uint32 kSizes[] = {4, 1, 16, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 4, 4,
                           4, 4, 2,  4, 4, 2, 1, 4, 1, 4, 4, 1, 1, 1, 1, 1, 1, 1, 1, 4, 4, 4};
  size_t n = 0;
  uint32 payload = 0;
  for (const SFORMAT* row = VEKUSND_STATEINFO; row->location; ++row, ++n) {
    // Stops before the arrays are read past their end if the table has gained a row; the count
    // after the loop catches a lost one.
    ASSERT_LT(n, std::size(kTags));
    EXPECT_EQ(std::string(row->tagName).substr(0, 4), kTags[n]);
    EXPECT_EQ(row->sizeWord & STATE_SIZE_MASK, kSizes[n]) << kTags[n];
    // The 44 rows add 8 bytes each, 352 in all, and their data adds 101; with the 5 below that
    // makes 458.
    payload += 8 + (row->sizeWord & STATE_SIZE_MASK);
  }
  EXPECT_EQ(n, std::size(kTags));
  EXPECT_EQ(payload + 5, 458u) << "the chunk grows by the four new rows";
}

TEST(SoundState, AGarbledStateIsBroughtIntoRange) {
  // A fixed seed gives the same bytes on every run, so a failing trial can be repeated.
  std::mt19937 random(4015);
  for (const int quality : {0, 1, 2}) {
    for (int trial = 0; trial < 20; ++trial) {
      SCOPED_TRACE(testing::Message() << "quality " << quality << ", trial " << trial);
      Machine m({.rate = 44100, .quality = quality}, {0x5A, 0xC3});
      std::vector<uint8> bytes = SaveSoundRows();
      for (uint8& b : bytes) b = static_cast<uint8>(random());
      LoadSoundRows(bytes);
      EXPECT_LE(apu.RawDALatch, 127);
      EXPECT_LE(apu.DMCAddress, 0x7FFFu);
      EXPECT_GE(apu.DMCSize, 0);
      // The greatest size the register can ask for: 255 * 16 + 1.
      EXPECT_LE(apu.DMCSize, 4081);
      EXPECT_GT(apu.DMCacc, 0);
      EXPECT_LE(apu.curfreq[0], 0x7FF);
      EXPECT_LE(apu.curfreq[1], 0x7FF);
      for (int frame = 0; frame < 3; ++frame) {
        // At 44100 samples a second and about 60 frames a second, a frame of 29781 cycles yields
        // roughly 734 samples. Three frames show that the unit still runs normally on the repaired
        // state.
        const int32 count = m.Frame(29781);
        EXPECT_GT(count, 700);
        EXPECT_LT(count, 760);
      }
    }
  }
}

}  // namespace
}  // namespace apu_test
