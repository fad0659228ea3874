// A test machine for the CPU: a 64 KiB memory behind every read and write handler, console RAM
// on its first 2 KiB, and a record of every handler call and every hook report.
#ifndef TESTS_VEKU_CPU_MACHINE_H_
#define TESTS_VEKU_CPU_MACHINE_H_

#include <array>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <vector>

#include "veku/types.h"

namespace cpu_test {

// Vectors of the test machine; each points at a run of NOPs.
inline constexpr uint16 kNmiHandler = 0xA000;
inline constexpr uint16 kIrqHandler = 0xB000;
inline constexpr uint16 kResetHandler = 0xC000;
inline constexpr uint16 kProgram = 0x0300;  // where programs start unless a test says otherwise

// One call of a read or write handler.
struct BusAccess {
  char kind;  // 'R' or 'W'
  uint16 address;
  uint8 value;
  bool operator==(const BusAccess&) const = default;
};
inline BusAccess R(uint16 address, uint8 value = 0) { return {'R', address, value}; }
inline BusAccess W(uint16 address, uint8 value = 0) { return {'W', address, value}; }
std::ostream& operator<<(std::ostream& os, const BusAccess& access);

class Machine {
 public:
  // Initialises the CPU, installs the machine's handlers over the whole address space and makes
  // it the one the handlers and the sound hook report to.
  Machine();
  ~Machine();

  void Load(uint16 address, std::initializer_list<uint8> bytes);
  // Powers the CPU on and skips the reset: PC at pc, nothing pending, an empty record.
  void Start(uint16 pc = kProgram);
  // One pass of the run loop: the interrupt check and, unless an interrupt entry used up the
  // slice, one instruction. Returns the cycles it took.
  int Step();

  std::array<uint8, 0x10000> memory{};
  bool tracing = true;
  std::vector<BusAccess> trace;
  std::vector<int> map_hook;    // what MapIRQHook received, when installed
  std::vector<int> sound_hook;  // what the sound hook received
  // Runs inside the sound hook, after the report is recorded.
  std::function<void(int call)> in_sound_hook;

  void InstallMapHook();
};

}  // namespace cpu_test

#endif  // TESTS_VEKU_CPU_MACHINE_H_
