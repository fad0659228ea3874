// The test driver: beside the answers every driver shares, the services a headless run must never
// ask for (time, playback dialogs, network play, the keyboard, input reconfiguration) are fakes
// that a test sets and reads through support/test_driver.h.
#include "support/test_driver.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

#include "veku/drivers/driver.h"
#include "veku/ppu/video.h"
#include "veku/utils/emufile.h"

bool VEKUD_ShowStatusIcon() { return test_driver::screen.show_status_icon; }
void VEKUD_SetEmulationSpeed(int cmd) { test_driver::screen.speeds.push_back(cmd); }
void VEKUD_NetworkClose() { ++test_driver::network.closes; }
void VEKUD_NetplayText(uint8* text) {
  // Copies the text up to its terminating zero, so the log does not depend on the caller's buffer
  // afterwards.
  test_driver::network.texts.emplace_back(reinterpret_cast<const char*>(text));
}

void VEKUD_SaveStateAs() { ++test_driver::calls.save_state_as; }
void VEKUD_LoadStateFrom() { ++test_driver::calls.load_state_from; }
void VEKUD_MovieRecordTo() { ++test_driver::calls.movie_record_to; }
void VEKUD_SetInput(bool fourscore, bool microphone, ESI port0, ESI port1, ESIFC fcexp) {
  // Keeps the latest request, while the counter below covers the earlier ones too.
  test_driver::calls.set_input = {fourscore, microphone, port0, port1, fcexp};
  ++test_driver::calls.set_input_count;
}
int VEKUD_NetworkConnect() { return test_driver::network.connect_result; }
int VEKUD_SendData(void* data, uint32 len) {
  const auto* bytes = static_cast<const uint8*>(data);
  // The bytes are logged even when a test has set send_result to a failure, so the attempt can
  // still be read.
  test_driver::network.sent.insert(test_driver::network.sent.end(), bytes, bytes + len);
  return test_driver::network.send_result;
}
int VEKUD_RecvData(void* data, uint32 len) {
  auto& incoming = test_driver::network.incoming;
  // All or nothing: with one byte queued and two wanted, the queue and the caller's buffer stay
  // untouched.
  if (incoming.size() < len) return 0;
  std::copy(incoming.begin(), incoming.begin() + len, static_cast<uint8*>(data));
  incoming.erase(incoming.begin(), incoming.begin() + len);
  return 1;
}
// Hands out the array itself, so a key a test changes later shows through a pointer already taken.
unsigned int* GetKeyboard() { return test_driver::keyboard.data(); }
uint64 VEKUD_GetTime() { return test_driver::clock.now; }
uint64 VEKUD_GetTimeFreq() { return test_driver::clock.frequency; }

namespace test_driver {

Calls calls;
Network network;
Clock clock;
Screen screen;
std::array<unsigned int, 256> keyboard{};

void Reset() {
  // An empty value brings back the member defaults, which are not all zero: send_result returns to
  // 1 and the clock frequency to 1000.
  calls = {};
  network = {};
  clock = {};
  screen = {};
  keyboard.fill(0);
}

}  // namespace test_driver
