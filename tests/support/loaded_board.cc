/*
 * Sets up a board on the core's global tables and compares the machine before and after a state is
 * loaded. Load builds the memory, runs the board's init and powers it on; the reads, writes and
 * checks need that done first. The core keeps pointers into the fixture's vectors, so these must
 * outlive the board's use. TearDown closes the board and clears the hooks it may have set.
 */
#include "support/loaded_board.h"

#include <algorithm>
#include <ostream>

#include "support/cart_machine.h"
#include "support/numbered_banks.h"
#include "veku/state/state.h"

namespace {
constexpr uint32 K = 1024;
constexpr int32 kCyclesPerWrite = 4;

// What a machine shows after it has gone on from a state: its banks, its interrupt and its state.
struct Continuation {
  Mapping mapping;
  bool irq;
  std::vector<uint8> state;
};

// Each entry of the state `want` holds the same bytes in `got`.
void ExpectSameEntries(const std::vector<uint8>& want, const std::vector<uint8>& got,
                       const char* when) {
  // Equal sizes come first, because the offsets found in want are then used in got.
  ASSERT_EQ(got.size(), want.size()) << when;
  for (const machine::Entry& e : machine::Entries(want)) {
    EXPECT_TRUE(std::equal(want.begin() + e.offset, want.begin() + e.offset + e.size,
                           got.begin() + e.offset))
        << "state entry " << e.tag << ", " << when;
  }
}

}  // namespace

void LoadedBoard::Load(void (*init)(CartInfo*), const Image& image) {
  // A test may load twice, so the earlier board is closed before its memory and hooks are
  // replaced.
  if (info_.closeFn) info_.closeFn();
  machine::Reset();
  ResetCartMapping();
  MapIRQHook = nullptr;
  GameHBIRQHook = nullptr;
  PPU_hook = nullptr;
  X.pendingIrq = 0;
  timestamp = 0;
  timestampbase = 1000;
  prg_ = NumberedPrg(image.prg_kib * K);
  SetupCartPRGMapping(0, prg_.data(), image.prg_kib * K, 0);
  UNIFchrrama = nullptr;
  if (image.chr_kib) {
    chr_ = NumberedChr(image.chr_kib * K);
    SetupCartCHRMapping(0, chr_.data(), image.chr_kib * K, 0);
  } else {
    // A board without CHR ROM gets writable memory, registered as "CHRR" so that its contents
    // travel with saved states.
    chr_ram_.assign(8 * K, 0);
    SetupCartCHRMapping(0, chr_ram_.data(), 8 * K, 1);
    UNIFchrrama = chr_ram_.data();
    AddExState(chr_ram_.data(), 8 * K, 0, "CHRR");
  }
  SetupCartMirroring(image.mirroring == 'H' ? MI_H : MI_V, 0, nullptr);
  info_ = {};
  info_.hasBattery = image.battery;
  info_.mirroring = image.mirroring == 'H' ? 0 : 1;
  info_.imageCrc32 = image.crc32;
  // The board's init fills in info_, including the powerFn called below, so power-on has to come
  // after it.
  init(&info_);
  VEKU_AddMappingState();
  info_.powerFn();
}

void LoadedBoard::TearDown() {
  if (info_.closeFn) info_.closeFn();
  info_ = {};
  UNIFchrrama = nullptr;
  MapIRQHook = nullptr;
  GameHBIRQHook = nullptr;
  PPU_hook = nullptr;
}

void LoadedBoard::Write(uint32 A, uint8 V) {
  // Time moves before the write, so a board that compares write times sees consecutive writes four
  // cycles apart.
  timestamp += kCyclesPerWrite;
  BWrite[A](A, V);
}

void LoadedBoard::WriteAll(const Writes& writes) {
  for (const auto& [address, value] : writes) Write(address, value);
}

uint8 LoadedBoard::Read(uint32 A) { return ARead[A](A); }

bool LoadedBoard::IrqRaised() { return X.pendingIrq & IRQ_CART; }

// The board must have set MapIRQHook. An interrupt first raised by the third call returns 3; one
// already pending returns 1.
int LoadedBoard::CyclesToInterrupt(int limit) {
  for (int c = 1; c <= limit; ++c) {
    MapIRQHook(1);
    if (IrqRaised()) return c;
  }
  return 0;
}

void LoadedBoard::ExpectRestores(const Writes& scramble) {
  const std::vector<uint8> saved = machine::SaveState();
  const Mapping before = Mapped();
  const bool irq = IrqRaised();
  std::array<uint8, 0x2000> work_ram{};
  for (uint32 a = 0; a < work_ram.size(); ++a) work_ram[a] = Read(0x6000 + a);
  // The banks come back from the saved mapping whatever the board's registers say, so a register
  // that the board does not save only shows once the board maps from it again, as its restore
  // hook does.
  const auto go_on = [] {
    // The hook is optional; without it the mapping is read as it stands.
    if (GameStateRestore) GameStateRestore(kStateVersion);
    return Continuation{Mapped(), IrqRaised(), machine::SaveState()};
  };
  // The reference run moves the machine on, so the saved state is loaded again before the
  // scramble.
  const Continuation original = go_on();
  ASSERT_TRUE(machine::LoadState(saved));

  WriteAll(scramble);
  ASSERT_TRUE(machine::LoadState(saved));
  EXPECT_EQ(Mapped(), before);
  EXPECT_EQ(IrqRaised(), irq);
  for (uint32 a = 0; a < work_ram.size(); ++a) {
    if (Read(0x6000 + a) != work_ram[a]) {
      ADD_FAILURE() << "work RAM differs at " << std::hex << 0x6000 + a;
      // One difference is enough; going on could report up to 8192 failures.
      break;
    }
  }
  ExpectSameEntries(saved, machine::SaveState(), "right after the load");

  const Continuation restored = go_on();
  EXPECT_EQ(restored.mapping, original.mapping) << "going on from the restored state";
  EXPECT_EQ(restored.irq, original.irq) << "going on from the restored state";
  ExpectSameEntries(original.state, restored.state, "going on from the restored state");
  // The caller goes on from the restored state.
  ASSERT_TRUE(machine::LoadState(saved));
}

void LoadedBoard::ExpectWorkRamIsTheBatteryBlock(void (*init)(CartInfo*), Image image) {
  image.battery = true;
  Load(init, image);
  // Work RAM starts at 0x6000, so this write must appear at offset 0x7FFE - 0x6000 = 0x1FFE of the
  // block.
  Write(0x7FFE, 0x5A);
  ASSERT_EQ(info_.saveBlocks[0], BoardWorkRam());
  EXPECT_EQ(info_.saveBlockLengths[0], 8192u);
  EXPECT_EQ(info_.saveBlocks[0][0x1FFE], 0x5A);
  image.battery = false;
  Load(init, image);
  EXPECT_EQ(info_.saveBlocks[0], nullptr);
}

void LoadedBoard::LoadStateWithByte(const char* tag, uint8 value) {
  std::vector<uint8> state = machine::SaveState();
  // Find saves again, and its offset fits the copy above because nothing runs between the two
  // saves.
  const machine::Entry entry = machine::Find(tag);
  ASSERT_NE(entry.size, 0u) << tag;
  state[entry.offset] = value;
  ASSERT_TRUE(machine::LoadState(state)) << tag;
}
