// What every driver of this project answers alike: messages go to the standard streams, files
// open with the plain runtime calls, the palette the core hands over is kept for image capture,
// and the services of a screen or a menu answer no or do nothing. The headless driver and the
// test driver add the rest, each in its own way.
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

// NOLINTNEXTLINE(performance-unnecessary-value-param): the driver interface takes it by value.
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
void VEKUD_SoundVolumeAdjust(int /*n*/) {}
void VEKUD_SoundToggle() {}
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
