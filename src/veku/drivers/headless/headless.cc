// The headless driver: the services a headless run must never ask for (dialogs, input
// reconfiguration, network play, the keyboard, time) stop the process; status icons, speed and
// network text do nothing. Both programs link it, beside the answers every driver shares.
#include <cstdio>
#include <cstdlib>

#include "veku/drivers/driver.h"

namespace {

[[noreturn]] void NoTiming(const char* name) {
  std::fprintf(stderr, "(%s) In headless mode, nothing should try to do timing.\n", name);
  std::abort();
}

}  // namespace

bool VEKUD_ShowStatusIcon() { return false; }
void VEKUD_SetEmulationSpeed(int /*cmd*/) {}
void VEKUD_NetworkClose() {}
void VEKUD_NetplayText(uint8* /*text*/) {}

void VEKUD_SaveStateAs() { std::abort(); }
void VEKUD_LoadStateFrom() { std::abort(); }
void VEKUD_MovieRecordTo() { std::abort(); }
void VEKUD_SetInput(bool /*fourscore*/, bool /*microphone*/, ESI /*port0*/, ESI /*port1*/,
                    ESIFC /*fcexp*/) {
  std::abort();
}
int VEKUD_NetworkConnect() { std::abort(); }
int VEKUD_SendData(void* /*data*/, uint32 /*len*/) { std::abort(); }
int VEKUD_RecvData(void* /*data*/, uint32 /*len*/) { std::abort(); }
unsigned int* GetKeyboard() { std::abort(); }
uint64 VEKUD_GetTime() { NoTiming("VEKUD_GetTime"); }
uint64 VEKUD_GetTimeFreq() { NoTiming("VEKUD_GetTimeFreq"); }
