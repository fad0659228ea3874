/*
 * Connects a board to the cartridge record and keeps a copy of its setup for the close and
 * state-restore hooks, which run later. There is one setup and one work RAM pointer, so each
 * install replaces those of the board before.
 */
#include "veku/boards/board.h"

namespace {

constexpr uint32 kBytesPerKib = 1024;

BoardSetup installed{};
uint8* work_ram = nullptr;
uint32 work_ram_size = 0;

void Close() {
  if (installed.close) installed.close();
  VEKU_gfree(work_ram);
  work_ram = nullptr;
  work_ram_size = 0;
}

void Restore(int /*version*/) {
  // Loaded registers take effect only once the banks are mapped from them again.
  if (installed.sync) installed.sync();
}

}  // namespace

void InstallBoard(CartInfo* info, const BoardSetup& setup) {
  installed = setup;
  info->powerFn = setup.power;
  if (setup.reset) info->resetFn = setup.reset;
  info->closeFn = Close;
  if (setup.sync) GameStateRestore = Restore;
  work_ram = nullptr;
  work_ram_size = 0;
  if (setup.work_ram_kib != 0) {
    work_ram_size = setup.work_ram_kib * kBytesPerKib;
    work_ram = static_cast<uint8*>(VEKU_gmalloc(work_ram_size));
    SetupCartPRGMapping(kWorkRamChip, work_ram, work_ram_size, 1);
    if (info->hasBattery) {
      info->saveBlocks[0] = work_ram;
      info->saveBlockLengths[0] = work_ram_size;
    }
    AddExState(work_ram, work_ram_size, 0, "WRAM");
  }
  if (setup.state) AddExState(setup.state, STATE_SIZE_LINK, 0, nullptr);
}

uint8* BoardWorkRam() { return work_ram; }
