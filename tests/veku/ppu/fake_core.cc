/*
 * Runs frames of the picture unit against a scripted CPU and writes down what the unit does to its
 * surroundings. RunFrame enters VEKUPPU_Loop; dots passed to X6502_RunDebug become a budget of
 * cycle steps, and a step performs at most one action queued by At. Steps and DMA transfers move
 * timestamp, cpu.cycles and X.cycleBudget together. PowerOn comes first, as it sets up the pages,
 * hooks and clock.
 */
#include "veku/ppu/fake_core.h"

#include <cstdio>
#include <cstring>

#include "veku/cart/cart.h"
#include "veku/console/veku.h"
#include "veku/cpu/memory.h"
#include "veku/cpu/x6502.h"
#include "veku/drivers/driver.h"
#include "veku/input/input.h"
#include "veku/ppu/ppu.h"
#include "veku/ppu/video.h"

// --- The neighbours' globals and functions, as far as the picture unit uses them. ---

X6502 X;
int32 timestamp = 0;
readfunc ARead[0x10000];
writefunc BWrite[0x10000];

uint8* VPage[8];
uint8* MMC5SPRVPage[8];
uint8* MMC5BGVPage[8];
uint8* CHRptr[kChipCount];
uint32 CHRsize[kChipCount];
int CHRram[kChipCount];
int geniestage = 0;
uint8 mmc5ABMode = 0;

VEKUGI* GameInfo = nullptr;
VEKUGI::VEKUGI() = default;
VEKUGI::~VEKUGI() = default;
int PAL = 0;
VEKUS FSettings;

namespace fake {

Cpu cpu;
std::array<uint8, 0x2000> chr;
std::array<std::array<uint8, 3>, 256> palette_slots;
int palette_writes = 0;
std::string messages;
std::string errors;
std::string side_file;
int input_hook_calls = 0;
std::vector<int> mmc5_lines;

namespace {

// Units keep dots and cycles whole: at 48 units a cycle is 3 dots, or 3.2 under PAL.
int32 UnitsPerDot() { return PAL ? 15 : 16; }

void RunDueActions() {
  // A step at cycle n starts at 48 n units; an action at a frame dot is due once that is reached.
  const int64 now = cpu.cycles * kCpuCycleUnits;
  // Only the head of the queue is looked at, so two actions for the same dot run in successive
  // steps.
  if (cpu.next_action < cpu.actions.size()) {
    const Cpu::Action& a = cpu.actions[cpu.next_action];
    // In a frame starting at dot 0, an action at dot 10 is due at 160 units: cycle 3 (144) passes
    // it by, cycle 4 (192) runs it.
    const int64 due = (cpu.frame_start_dots + a.dot) * UnitsPerDot();
    if (a.frame < cpu.frame || (a.frame == cpu.frame && now >= due)) {
      ++cpu.next_action;
      a.run();
    }
  }
}

}  // namespace

int32 FrameDot() {
  return static_cast<int32>(cpu.cycles * kCpuCycleUnits / UnitsPerDot() - cpu.frame_start_dots);
}

void PowerOn() {
  cpu = Cpu{};
  X = {};
  timestamp = 0;
  chr.fill(0);
  for (int i = 0; i < 8; ++i) {
    VPage[i] = MMC5SPRVPage[i] = MMC5BGVPage[i] = chr.data() + i * 0x400;
  }
  PPUCHRRAM = 0xFF;
  vnapage[0] = vnapage[2] = NTARAM;
  vnapage[1] = vnapage[3] = NTARAM + 0x400;
  PPUNTARAM = 0x0F;
  GameHBIRQHook = GameHBIRQHook2 = nullptr;
  PPU_hook = nullptr;
  MMC5Hack = 0;
  geniestage = 0;
  PAL = 0;
  GameInfo = nullptr;
  input_hook_calls = 0;
  mmc5_lines.clear();
  VEKUPPU_SetVideoSystem(0);
  VEKUI_DisableSpriteLimitation(1);
  VEKU_InitVirtualVideo();
  VEKUPPU_Power();
}

void PowerOnAndSkipDeadFrames() {
  PowerOn();
  RunFrame();
  RunFrame();
}

void At(int frames_ahead, int32 dot, std::function<void()> run) {
  cpu.actions.push_back({cpu.frame + frames_ahead, dot, std::move(run)});
}

void RunFrame() {
  cpu.frame_start_dots = cpu.dots;
  VEKUPPU_Loop(0);
  cpu.frame_dots.push_back(static_cast<int32>(cpu.dots - cpu.frame_start_dots));
  ++cpu.frame;
  // Only timestamp restarts with the frame; cpu.cycles and the remaining budget carry over.
  timestamp = 0;
}

uint8 Read(uint32 address) { return ARead[address](address); }
void Write(uint32 address, uint8 value) { BWrite[address](address, value); }

}  // namespace fake

void X6502_RunDebug(int32 dots) {
  using fake::cpu;
  X.cycleBudget += dots * (PAL ? 15 : 16);
  cpu.dots += dots;
  // The last step may overdraw: from an empty budget, 341 dots give 5456 units, which buy 114
  // steps and leave -16 for the next call to make up.
  while (X.cycleBudget > 0) {
    fake::RunDueActions();
    X.cycleBudget -= kCpuCycleUnits;
    ++timestamp;
    ++cpu.cycles;
  }
}

void TriggerNMI() { fake::cpu.nmi_dots.push_back(fake::FrameDot()); }
void TriggerNMI2() { fake::cpu.nmi2_dots.push_back(fake::FrameDot()); }

// Spends its cycle outside the step loop. 256 reads with their writes cost 24576 units, or 1536
// dots at 16 units each, and no steps run until later dots have repaid the debt.
uint8 X6502_DMR(uint32 A) {
  ++X.extraCycles;
  X.cycleBudget -= kCpuCycleUnits;
  ++timestamp;
  ++fake::cpu.cycles;
  return fake::cpu.ram[A & 0x7FF];
}

void X6502_DMW(uint32 A, uint8 V) {
  ++X.extraCycles;
  X.cycleBudget -= kCpuCycleUnits;
  ++timestamp;
  ++fake::cpu.cycles;
  BWrite[A](A, V);
}

void InputScanlineHook(uint8* /*bg*/, uint8* /*spr*/, uint32 /*linets*/, int /*final*/) {
  ++fake::input_hook_calls;
}

void MMC5_hb(int scanline) { fake::mmc5_lines.push_back(scanline); }
void DoNSFFrame() {}

// Gives the same path whatever is asked for, so a test chooses the file through side_file.
std::string VEKU_MakeFName(int /*type*/, int /*id1*/, const char* /*cd1*/) {
  return fake::side_file;
}

void VEKUD_Message(const char* text) { fake::messages += text; }
void VEKUD_PrintError(const char* text) {
  fake::errors += text;
  fake::errors += '\n';
}
FILE* VEKUD_UTF8fopen(const char* fn, const char* mode) { return std::fopen(fn, mode); }
void VEKUD_SetPalette(uint8 index, uint8 r, uint8 g, uint8 b) {
  fake::palette_slots[index] = {r, g, b};
  ++fake::palette_writes;
}
bool VEKUI_AviIsRecording() { return false; }
bool VEKUI_AviDisableMovieMessages() { return false; }
