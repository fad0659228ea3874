/*
 * Gives the CPU a 64 KiB address space backed by plain arrays and steps it with the debugger's
 * hook attached. The handlers and the hook are free functions, so they reach the machine under
 * test through a file-level pointer that the constructor sets and the destructor clears; two
 * machines at once would share it. Load places a program, Start writes the reset vector and sets
 * the registers, and RunUntilPause steps until a pause or the limit.
 */
#include "veku/debug/machine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "veku/cart/cart.h"
#include "veku/console/veku.h"
#include "veku/cpu/memory.h"
#include "veku/cpu/x6502.h"
#include "veku/debug/cdlog.h"
#include "veku/debug/debug.h"

namespace debug_test {
namespace {

Machine* active = nullptr;
std::array<uint8, 0x10000> flat{};
std::unique_ptr<VEKUGI> record;
bool paused_seen = false;
int seen = 0;  // instructions the debugger saw

uint8 ReadFlat(uint32 a) { return flat[a]; }
void WriteFlat(uint32 a, uint8 v) { flat[a] = v; }
uint8 ReadPrg(uint32 a) { return active->prg[a - 0x8000]; }

void Attached() {
  ++seen;
  DebugCycle();
  // The latch keeps the registers of the first pause if the hook runs again within a run.
  if (!paused_seen && VEKUI_EmulationPaused()) {
    paused_seen = true;
    active->pause_pc = X.PC;
    active->pause_x = X.X;
  }
}

void ClearDebugger() {
  for (int i = 0; i <= kMaxWatchpoints; ++i) {
    checkCondition("", i);
    // Freed before the entry is overwritten, which would lose the pointer.
    std::free(watchpoint[i].description);
    watchpoint[i] = watchpointinfo{};
  }
  numWPs = 0;
  *VEKUI_Debugger() = DebuggerState{};
  break_on_cycles = break_on_instructions = false;
  StackNextIgnorePC = 0xFFFF;
  debug_loggingCD = 0;
  cdloggerdata = nullptr;
  codecount = datacount = undefinedcount = 0;
  indirectnext = false;
}

}  // namespace

Machine::Machine() {
  static const bool initialized = VEKUI_Initialize();
  EXPECT_TRUE(initialized);
  active = this;
  flat.fill(0);
  SetReadHandler(0, 0xFFFF, ReadFlat);
  // Writes from $8000 up land here too, where ReadPrg does not look, so a program cannot change
  // its own PRG.
  SetWriteHandler(0, 0xFFFF, WriteFlat);
  SetReadHandler(0, 0x7FF, ARAML);
  SetWriteHandler(0, 0x7FF, BRAML);
  SetReadHandler(0x8000, 0xFFFF, ReadPrg);
  for (int i = 0; i < 0x800; ++i) RAM[i] = 0;
  PRGptr[0] = prg.data();
  PRGsize[0] = prg.size();
  // Pages are 2 KiB: page 17 covers $8800 and points at prg + 0x800.
  for (int page = 16; page < 32; ++page) Page[page] = prg.data() + (page - 16) * 0x800;
  record = std::make_unique<VEKUGI>();
  GameInfo = record.get();
  GameInfo->type = GIT_CART;
  ClearDebugger();
  VEKUI_SetEmulationPaused(0);
  X6502_DebugHook = nullptr;
}

Machine::~Machine() {
  X6502_DebugHook = nullptr;
  ClearDebugger();
  VEKUI_SetEmulationPaused(0);
  for (int page = 16; page < 32; ++page) Page[page] = nullptr;
  PRGptr[0] = nullptr;
  PRGsize[0] = 0;
  GameInfo = nullptr;
  record.reset();
  active = nullptr;
}

void Machine::Load(uint16 address, std::initializer_list<uint8> bytes) {
  for (uint8 b : bytes) {
    if (address >= 0x8000) {
      prg[address - 0x8000] = b;
    } else if (address < 0x800) {
      RAM[address] = b;
    } else {
      flat[address] = b;
    }
    ++address;
  }
}

void Machine::Start(uint16 pc) {
  // Low byte first: 0xC000 puts 00 at $FFFC and C0 at $FFFD.
  Load(0xFFFC, {static_cast<uint8>(pc & 0xFF), static_cast<uint8>(pc >> 8)});
  X6502_Power();
  timestampbase = 0;
  // As the reset sequence leaves it.
  X.pendingIrq = 0;
  X.PC = pc;
  X.P = I_FLAG;
  StackAddrBackup = X.S;
}

bool Machine::RunUntilPause(int instructions) {
  paused_seen = false;
  seen = 0;
  X6502_DebugHook = Attached;
  while (seen < instructions && !paused_seen) X6502_RunDebug(1);
  X6502_DebugHook = nullptr;
  return paused_seen;
}

}  // namespace debug_test
