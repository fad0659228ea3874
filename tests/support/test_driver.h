// The test driver: a driver for tests of the core's movies, network play and timing, which the
// headless driver refuses. Link `veku_test_driver` in place of `veku_headless`; the fakes below
// stand where the headless driver would stop the process.
#ifndef SUPPORT_TEST_DRIVER_H_
#define SUPPORT_TEST_DRIVER_H_

#include <array>
#include <string>
#include <vector>

#include "veku/input/input.h"
#include "veku/types.h"

namespace test_driver {

// Dialog and reconfiguration requests, counted.
struct Calls {
  int save_state_as = 0;
  int load_state_from = 0;
  int movie_record_to = 0;
  struct SetInput {
    bool fourscore = false;
    bool microphone = false;
    ESI port0 = SI_UNSET;
    ESI port1 = SI_UNSET;
    ESIFC expansion = SIFC_UNSET;
  } set_input;
  int set_input_count = 0;
};

// Network play: what the core sent, and the bytes it will receive.
struct Network {
  int connect_result = 0;
  int send_result = 1;
  std::vector<uint8> sent;
  std::vector<uint8> incoming;
  int closes = 0;                  // VEKUD_NetworkClose calls
  std::vector<std::string> texts;  // chat text handed to VEKUD_NetplayText
};

// Front-end answers and requests a test may steer or read.
struct Screen {
  bool show_status_icon = false;
  std::vector<int> speeds;  // VEKUD_SetEmulationSpeed arguments
};

// A clock that moves only when a test moves it.
struct Clock {
  uint64 now = 0;
  uint64 frequency = 1000;
};

extern Calls calls;
extern Network network;
extern Clock clock;
extern Screen screen;
// Key states as GetKeyboard hands them out; none held unless a test holds one.
extern std::array<unsigned int, 256> keyboard;

// Back to the values above.
void Reset();

}  // namespace test_driver

#endif  // SUPPORT_TEST_DRIVER_H_
