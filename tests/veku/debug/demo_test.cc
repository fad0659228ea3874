// The debugger attached to a running game: a conditional breakpoint pauses it, and a paused game
// runs no further.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "veku/console/veku.h"
#include "veku/cpu/x6502.h"
#include "veku/debug/debug.h"

namespace {

uint16 paused_at = 0;
void Attached() {
  const bool was_paused = VEKUI_EmulationPaused();
  DebugCycle();
  if (!was_paused && VEKUI_EmulationPaused()) paused_at = X.PC;
}

// Runs frames until the game pauses; the frames it ran.
int RunFrames(int frames) {
  uint8* picture;
  int32* sound;
  int32 samples;
  for (int frame = 0; frame < frames; ++frame) {
    VEKUI_Emulate(&picture, &sound, &samples, 0);
    if (VEKUI_EmulationPaused()) return frame + 1;
  }
  return frames;
}

TEST(DebuggerDemoTest, AConditionalBreakpointPausesTheGame) {
  ASSERT_TRUE(VEKUI_Initialize());
  ASSERT_NE(VEKUI_LoadGame(ZESTREL_DEMO_NES), nullptr);
  VEKUI_SetEmulationPaused(0);
  const int nmi = offsetStringToInt(0, "NMI");
  ASSERT_GE(nmi, 0x8000);
  char hex[8];
  std::snprintf(hex, sizeof hex, "%04X", nmi);

  StackAddrBackup = X.S;
  X6502_DebugHook = Attached;
  numWPs = 1;
  // The NMI handler runs every frame, but never with the carry set and the I flag clear.
  ASSERT_EQ(NewBreak("never", nmi, -1, WP_X, "C && I == #0", 0, true), 0);
  EXPECT_EQ(RunFrames(30), 30);
  EXPECT_FALSE(VEKUI_EmulationPaused());

  // An NMI sets the I flag on its way in: the next frame's NMI breaks.
  ASSERT_EQ(checkCondition(("I && P == #" + std::string(hex)).c_str(), 0), 0);
  const int frames = RunFrames(30);
  EXPECT_EQ(frames, 1);
  EXPECT_TRUE(VEKUI_EmulationPaused());
  EXPECT_EQ(paused_at, nmi);

  // Paused, the game stands still.
  const uint64 cycles = timestampbase;
  RunFrames(5);
  EXPECT_EQ(timestampbase, cycles);

  X6502_DebugHook = nullptr;
  VEKUI_CloseGame();
}

}  // namespace
