#include "veku/ppu/machine.h"

#include <cstring>

#include "veku/cart/cart.h"
#include "veku/console/veku.h"
#include "veku/cpu/memory.h"
#include "veku/cpu/x6502.h"
#include "veku/input/input.h"
#include "veku/ppu/ppu.h"
#include "veku/ppu/video.h"

namespace machine {

Clock clock;
std::array<uint8, 0x2000> chr;

namespace {

constexpr uint8 kNop = 0xEA;

int32 UnitsPerDot() { return PAL ? 15 : 16; }

// The scheduled time the CPU has been given, in dots since power-on.
int64 GivenDots() {
  return ((clock.cycle_base + timestamp) * kCpuCycleUnits + X.cycleBudget) / UnitsPerDot();
}

// NOPs from $EAEA, where every vector points, to $FFEF, and there a JMP $EAEA.
uint8 ReadProgram(uint32 A) {
  constexpr uint32 kJump = 0xFFF0;
  if (A == kJump) return 0x4C;
  return kNop;
}

uint8 ReadNmiVector(uint32 /*A*/) {
  clock.nmi_vectors.push_back(FrameDot());
  return kNop;
}

// Before each instruction: the next action runs once the instruction starts at its dot.
void RunDueAction(int /*cycles*/) {
  if (clock.next_action >= clock.actions.size()) return;
  const Clock::Action& a = clock.actions[clock.next_action];
  // The hook's cycles also carry the last instruction's penalties; the opcode just fetched
  // tells this one's own.
  const int64 start = (clock.cycle_base + timestamp - CycTable[X.dataBus]) * kCpuCycleUnits;
  const int64 due = (clock.frame_start_dots + a.dot) * UnitsPerDot();
  if (a.frame < clock.frame || (a.frame == clock.frame && start >= due)) {
    ++clock.next_action;
    a.run();
  }
}

}  // namespace

int32 FrameDot() {
  return static_cast<int32>((clock.cycle_base + timestamp) * kCpuCycleUnits / UnitsPerDot() -
                            clock.frame_start_dots);
}

void PowerOn() {
  static const bool initialized = VEKUI_Initialize();
  (void)initialized;
  clock = Clock{};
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
  PAL = 0;
  GameInfo = nullptr;
  VEKUPPU_SetVideoSystem(0);
  VEKUI_DisableSpriteLimitation(1);

  SetReadHandler(0, 0xFFFF, nullptr);
  SetWriteHandler(0, 0xFFFF, nullptr);
  SetReadHandler(0, 0x7FF, ARAML);
  SetWriteHandler(0, 0x7FF, BRAML);
  InitializeInput();
  VEKUPPU_Power();
  SetReadHandler(0x8000, 0xFFFF, ReadProgram);
  SetReadHandler(0xFFFA, 0xFFFA, ReadNmiVector);
  MapIRQHook = RunDueAction;
  X6502_Power();
}

void PowerOnAndSkipDeadFrames() {
  PowerOn();
  RunFrame();
  RunFrame();
}

void At(int frames_ahead, int32 dot, std::function<void()> run) {
  clock.actions.push_back({clock.frame + frames_ahead, dot, std::move(run)});
}

void RunFrame() {
  clock.frame_start_dots = GivenDots();
  VEKUPPU_Loop(0);
  clock.frame_dots.push_back(static_cast<int32>(GivenDots() - clock.frame_start_dots));
  ++clock.frame;
  clock.cycle_base += timestamp;
  timestamp = 0;
}

uint8 Read(uint32 address) { return ARead[address](address); }
void Write(uint32 address, uint8 value) { BWrite[address](address, value); }

}  // namespace machine
