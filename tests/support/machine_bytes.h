// The emulator's state and RAM as fresh byte vectors, for tests that compare them.
#ifndef TESTS_SUPPORT_MACHINE_BYTES_H_
#define TESTS_SUPPORT_MACHINE_BYTES_H_

#include <vector>

#include "emulator/emulator.h"

namespace test_support {

inline std::vector<uint8> State() {
  std::vector<uint8> state;
  Emulator::SaveUncompressed(&state);
  return state;
}

inline std::vector<uint8> Ram() {
  std::vector<uint8> ram;
  Emulator::GetMemory(&ram);
  return ram;
}

}  // namespace test_support

#endif  // TESTS_SUPPORT_MACHINE_BYTES_H_
