// Minimal stand-ins for the picture unit's neighbours (CPU, cartridge mapping, console, input,
// driver), so that the unit can be driven on its own: a CPU that runs one-cycle steps and
// performs scripted register accesses at given dots of the frame, pattern memory, and a driver
// that records what it is handed.
#ifndef TESTS_VEKU_PPU_FAKE_CORE_H_
#define TESTS_VEKU_PPU_FAKE_CORE_H_

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "veku/types.h"

namespace fake {

// The CPU: every step is one cycle. An action scheduled at dot d of a frame runs in the first
// step that starts at or after that dot, so it sees everything the picture unit did before dot
// d and, at the latest, before d + 3.
struct Cpu {
  int64 dots = 0;    // dots handed to the CPU since power-on
  int64 cycles = 0;  // steps run since power-on
  int64 frame_start_dots = 0;
  int frame = 0;  // frames run since power-on, counting the dead ones
  struct Action {
    int frame;
    int32 dot;
    std::function<void()> run;
  };
  std::vector<Action> actions;  // in time order
  size_t next_action = 0;

  std::vector<int32> nmi_dots;     // frame dot of each TriggerNMI
  std::vector<int32> nmi2_dots;    // and of each TriggerNMI2
  std::vector<int32> frame_dots;   // dots of each finished frame
  std::array<uint8, 0x800> ram{};  // what sprite DMA reads, at any CPU page
};
extern Cpu cpu;

// The frame dot the CPU has reached.
int32 FrameDot();

// Pattern memory for the eight 1 KiB pages and name tables in vertical mirroring.
extern std::array<uint8, 0x2000> chr;

// What the driver was handed.
extern std::array<std::array<uint8, 3>, 256> palette_slots;
extern int palette_writes;
extern std::string messages;
extern std::string errors;
extern std::string side_file;  // what the side-file name asks for
extern int input_hook_calls;
extern std::vector<int> mmc5_lines;

// Powers the unit on with 8 KiB of CHR RAM, vertical mirroring and a fresh fake CPU.
void PowerOn();
// Powers on and runs the two dead frames.
void PowerOnAndSkipDeadFrames();
// Schedules an action at a dot of the frame that is frame frames from now (0: the next).
void At(int frames_ahead, int32 dot, std::function<void()> run);
// Runs one frame as the frame driver does.
void RunFrame();

uint8 Read(uint32 address);
void Write(uint32 address, uint8 value);

}  // namespace fake

#endif  // TESTS_VEKU_PPU_FAKE_CORE_H_
