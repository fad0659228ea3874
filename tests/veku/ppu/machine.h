// A machine around the picture unit: the real CPU runs a loop of NOPs (the cartridge space reads
// $EA, the vectors too) and performs scripted register accesses, each in the cycle hook of the
// first instruction that starts at or after a given dot of a frame. An
// access happens as the instruction's last cycle ends, 6 dots after it starts, so one scheduled
// at dot d takes effect at a dot in d + 6 to d + 11.
#ifndef TESTS_VEKU_PPU_MACHINE_H_
#define TESTS_VEKU_PPU_MACHINE_H_

#include <array>
#include <functional>
#include <vector>

#include "veku/types.h"

namespace machine {

inline constexpr int32 kAccessDelay = 6;  // dots from an instruction's start to its access

struct Clock {
  int64 cycle_base = 0;  // CPU cycles of the finished frames
  int64 frame_start_dots = 0;
  int frame = 0;  // frames run since power-on, the dead ones too
  struct Action {
    int frame;
    int32 dot;
    std::function<void()> run;
  };
  std::vector<Action> actions;  // in time order
  size_t next_action = 0;
  std::vector<int32> frame_dots;   // the length of each finished frame
  std::vector<int32> nmi_vectors;  // frame dot of each NMI vector fetch
};
extern Clock clock;

// The dot of the frame the CPU has reached.
int32 FrameDot();

// Pattern memory for the eight 1 KiB pages; the name tables are mirrored vertically.
extern std::array<uint8, 0x2000> chr;

// Powers the picture unit and the CPU on, with 8 KiB of CHR RAM.
void PowerOn();
// Powers on and runs the two dead frames.
void PowerOnAndSkipDeadFrames();
// Schedules an action at a dot of the frame that is frames_ahead frames from now (0: the next).
void At(int frames_ahead, int32 dot, std::function<void()> run);
// Runs one frame as the frame driver does.
void RunFrame();

uint8 Read(uint32 address);
void Write(uint32 address, uint8 value);

}  // namespace machine

#endif  // TESTS_VEKU_PPU_MACHINE_H_
