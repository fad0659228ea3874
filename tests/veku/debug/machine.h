// A console for the debugger's tests: the core initialised, a game record, 32 KiB of PRG ROM
// mapped in order at $8000 (the first PRG chip), console RAM below $0800, and a flat memory for
// the rest. Programs run through the CPU's own run loop with the debugger attached.
#ifndef TESTS_VEKU_DEBUG_MACHINE_H_
#define TESTS_VEKU_DEBUG_MACHINE_H_

#include <array>
#include <initializer_list>

#include "veku/types.h"

namespace debug_test {

inline constexpr uint16 kProgram = 0xC000;  // the reset vector points here

class Machine {
 public:
  // A fresh machine: memory and PRG zeroed, every debugger entry and setting cleared, nothing
  // paused, the debugger detached.
  Machine();
  ~Machine();

  // Bytes into the CPU address space (PRG from $8000, console RAM, flat memory elsewhere).
  void Load(uint16 address, std::initializer_list<uint8> bytes);
  // Powers on and runs the reset sequence, so that the next instruction is the one at the reset
  // vector.
  void Start(uint16 pc = kProgram);
  // Runs the CPU one instruction at a time with the debugger attached, until emulation is paused
  // or `instructions` ran. True when it paused; pause_pc and pause_x are the PC and X the
  // debugger saw when it paused.
  bool RunUntilPause(int instructions = 1000);

  std::array<uint8, 0x8000> prg{};
  uint16 pause_pc = 0;
  uint8 pause_x = 0;
};

}  // namespace debug_test

#endif  // TESTS_VEKU_DEBUG_MACHINE_H_
