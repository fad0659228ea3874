#include "veku/cpu/machine.h"

#include <cstdio>

#include "veku/apu/sound.h"
#include "veku/cart/cart.h"
#include "veku/cpu/memory.h"
#include "veku/cpu/x6502.h"
#include "veku/drivers/driver.h"
#include "veku/ppu/ppu.h"

// Stand-ins for the console's video setting and the sound unit's clock (below), and the driver
// calls of the core's message output: these tests run the CPU and its address space alone. The
// machine runs the plain interpreter, which reports to the sound clock by a call; the fast one's
// inline clock and cartridge reads find the stand-ins after these.
int PAL = 0;
SoundState apu;
void SoundSequencerDue() {}
void SoundFetchDue() {}
void SoundOutputBitDue() {}
uint8* Page[32] = {};
uint8 CartBR(uint32 /*A*/) { return 0; }
// No picture unit: no read is its status read.
bool VEKUPPU_PeekStatusRead(uint32 /*a*/, uint8* /*v*/) { return false; }
int32 VEKUPPU_StatusReadsWaitUntil() { return -1; }
void VEKUPPU_StatusReadAt(int32 /*ts*/) {}

void VEKUD_Message(const char* text) { std::fputs(text, stdout); }
void VEKUD_PrintError(const char* text) { std::fprintf(stderr, "%s\n", text); }

namespace cpu_test {
namespace {

Machine* active = nullptr;

uint8 ReadMemory(uint32 a) {
  const uint8 v = active->memory[a];
  if (active->tracing) active->trace.push_back(R(a, v));
  return v;
}

void WriteMemory(uint32 a, uint8 v) {
  active->memory[a] = v;
  if (active->tracing) active->trace.push_back(W(a, v));
}

void RecordMapHook(int cycles) { active->map_hook.push_back(cycles); }

}  // namespace

std::ostream& operator<<(std::ostream& os, const BusAccess& access) {
  char text[16];
  std::snprintf(text, sizeof text, "%c $%04X=%02X", access.kind, access.address, access.value);
  return os << text;
}

Machine::Machine() {
  active = this;
  X6502_Init();
  X6502_UsePlainPath(true);
  PAL = 0;
  MapIRQHook = nullptr;
  SetReadHandler(0, 0xFFFF, ReadMemory);
  SetWriteHandler(0, 0xFFFF, WriteMemory);
  RAM = memory.data();
  const auto vector = [this](uint16 at, uint16 target) {
    memory[at] = target & 0xFF;
    memory[at + 1] = target >> 8;
  };
  vector(0xFFFA, kNmiHandler);
  vector(0xFFFC, kResetHandler);
  vector(0xFFFE, kIrqHandler);
  for (const uint16 handler : {kNmiHandler, kIrqHandler, kResetHandler}) {
    for (int i = 0; i < 16; ++i) memory[handler + i] = 0xEA;
  }
}

Machine::~Machine() {
  X6502_UsePlainPath(false);
  MapIRQHook = nullptr;
  RAM = nullptr;
  active = nullptr;
}

void Machine::Load(uint16 address, std::initializer_list<uint8> bytes) {
  for (const uint8 b : bytes) memory[address++] = b;
}

void Machine::Start(uint16 pc) {
  X6502_Power();
  X.pendingIrq = 0;
  X.PC = pc;
  trace.clear();
}

int Machine::Step() {
  const int32 before = timestamp;
  X.cycleBudget = 0;
  X6502_RunDebug(1);
  return timestamp - before;
}

void Machine::InstallMapHook() { MapIRQHook = RecordMapHook; }

}  // namespace cpu_test

void VEKU_SoundCPUHook(int cycles) {
  using cpu_test::active;
  if (!active) return;  // a test without a machine
  active->sound_hook.push_back(cycles);
  if (active->in_sound_hook) active->in_sound_hook(static_cast<int>(active->sound_hook.size()));
}
