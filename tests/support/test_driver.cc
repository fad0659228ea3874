// The test driver: the headless driver's answers, except that the services a headless run must
// never ask for (time, playback dialogs, network play, the keyboard, input reconfiguration) are
// fakes that a test sets and reads through support/test_driver.h.
#include "support/test_driver.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

#include "veku/drivers/driver.h"
#include "veku/ppu/video.h"
#include "veku/utils/emufile.h"

namespace {

struct Rgb {
  uint8 r, g, b;
};

std::array<Rgb, 256> s_psdl{};  // indexed by the frame buffer's byte value

// For the calls that exist for front ends with a menu: name the call, then say so on screen.
void NotImplemented(const char* name) {
  std::printf("%s\n", name);
  VEKU_DispMessage("Not implemented.", 0);
}

}  // namespace

bool turbo = false;

void VEKUD_Message(const char* text) { std::fputs(text, stdout); }
void VEKUD_PrintError(const char* text) { std::fprintf(stderr, "%s\n", text); }

FILE* VEKUD_UTF8fopen(const char* fn, const char* mode) { return std::fopen(fn, mode); }

EMUFILE_FILE* VEKUD_UTF8_fstream(const char* n, const char* m) { return new EMUFILE_FILE(n, m); }

ArchiveScanRecord VEKUD_ScanArchive(std::string /*fname*/) { return ArchiveScanRecord(); }

VEKUFILE* VEKUD_OpenArchiveIndex(ArchiveScanRecord& /*asr*/, std::string& /*fname*/,
                                 int /*innerIndex*/) {
  return nullptr;
}

VEKUFILE* VEKUD_OpenArchive(ArchiveScanRecord& /*asr*/, std::string& /*fname*/,
                            std::string* /*innerFilename*/) {
  return nullptr;
}

void VEKUD_SetPalette(uint8 index, uint8 r, uint8 g, uint8 b) { s_psdl[index] = {r, g, b}; }

void VEKUD_GetPalette(uint8 i, uint8* r, uint8* g, uint8* b) {
  *r = s_psdl[i].r;
  *g = s_psdl[i].g;
  *b = s_psdl[i].b;
}

void VEKUD_VideoChanged() {}
bool VEKUI_AviIsRecording() { return false; }
bool VEKUI_AviDisableMovieMessages() { return false; }
void VEKUI_SetAviEnableHUDrecording(bool /*enable*/) {}
void VEKUI_SetAviDisableMovieMessages(bool /*disable*/) {}

bool VEKUI_AviEnableHUDrecording() { return false; }
bool VEKUD_ShowStatusIcon() { return test_driver::screen.show_status_icon; }
bool VEKUD_PauseAfterPlayback() { return false; }
bool closeFinishedMovie = false;
bool VEKUD_ShouldDrawInputAids() { return false; }

const char* VEKUD_GetCompilerString() {
#if defined(__clang__)
  return "clang++ " __clang_version__;
#elif defined(__GNUC__)
  return "g++ " __VERSION__;
#else
  return "an unknown C++ compiler";
#endif
}

void VEKUD_DebugBreakpoint() {}
void VEKUD_DebugBreakpoint(int /*bp_num*/) {}
void VEKUD_TraceInstruction() {}
void VEKUD_TraceInstruction(uint8* /*opcode*/, int /*size*/) {}
void VEKUD_SetEmulationSpeed(int cmd) { test_driver::screen.speeds.push_back(cmd); }
void VEKUD_SoundVolumeAdjust(int /*n*/) {}
void VEKUD_SoundToggle() {}
void VEKUD_NetworkClose() { ++test_driver::network.closes; }
void VEKUD_NetplayText(uint8* text) {
  test_driver::network.texts.emplace_back(reinterpret_cast<const char*>(text));
}
void VEKUD_TurboOn() {}
void VEKUD_TurboOff() {}
void VEKUD_TurboToggle() {}
void VEKUD_Update(uint8* /*XBuf*/, int32* /*Buffer*/, int /*Count*/) {}
void VEKUI_AviVideoUpdate(const unsigned char* /*buffer*/) {}
void VEKUI_UseInputPreset(int /*preset*/) {}

void VEKUD_HideMenuToggle() { NotImplemented("VEKUD_HideMenuToggle"); }
void VEKUD_MovieReplayFrom() { NotImplemented("VEKUD_MovieReplayFrom"); }
void VEKUD_ToggleStatusIcon() { NotImplemented("VEKUD_ToggleStatusIcon"); }
void VEKUD_AviRecordTo() { NotImplemented("VEKUD_AviRecordTo"); }
void VEKUD_AviStop() { NotImplemented("VEKUD_AviStop"); }

void VEKUD_SaveStateAs() { ++test_driver::calls.save_state_as; }
void VEKUD_LoadStateFrom() { ++test_driver::calls.load_state_from; }
void VEKUD_MovieRecordTo() { ++test_driver::calls.movie_record_to; }
void VEKUD_SetInput(bool fourscore, bool microphone, ESI port0, ESI port1, ESIFC fcexp) {
  test_driver::calls.set_input = {fourscore, microphone, port0, port1, fcexp};
  ++test_driver::calls.set_input_count;
}
int VEKUD_NetworkConnect() { return test_driver::network.connect_result; }
int VEKUD_SendData(void* data, uint32 len) {
  const auto* bytes = static_cast<const uint8*>(data);
  test_driver::network.sent.insert(test_driver::network.sent.end(), bytes, bytes + len);
  return test_driver::network.send_result;
}
int VEKUD_RecvData(void* data, uint32 len) {
  auto& incoming = test_driver::network.incoming;
  if (incoming.size() < len) return 0;
  std::copy(incoming.begin(), incoming.begin() + len, static_cast<uint8*>(data));
  incoming.erase(incoming.begin(), incoming.begin() + len);
  return 1;
}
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
  calls = {};
  network = {};
  clock = {};
  screen = {};
  keyboard.fill(0);
}

}  // namespace test_driver
