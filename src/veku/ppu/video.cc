// The frame buffers, allocated once for the process, and the on-screen message.
#include "veku/ppu/video.h"

#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "veku/console/message.h"
#include "veku/drivers/driver.h"
#include "veku/utils/memory.h"

uint8* XBuf = nullptr;
uint8* XBackBuf = nullptr;
uint8* xbsave = nullptr;
std::string AsSnapshotName;
GuiMessage guiMessage{};
GuiMessage subtitleMessage{};

namespace {

constexpr uint32 kPictureBytes = 256 * 256;
constexpr uint8 kBlankPixel = 0x80;  // colour index 0, plain variant
constexpr int32 kMessageFrames = 180;
constexpr size_t kEchoBufferSize = 2048;

}  // namespace

int VEKU_InitVirtualVideo() {
  // Each buffer that is still missing, so that a call after a failed one completes the pair.
  if (!XBuf) XBuf = static_cast<uint8*>(VEKU_malloc(kVideoBufferSize));
  if (!XBuf) return 0;
  if (!XBackBuf) XBackBuf = static_cast<uint8*>(VEKU_malloc(kVideoBufferSize));
  if (!XBackBuf) return 0;
  xbsave = XBuf;
  std::memset(XBuf, kBlankPixel, kPictureBytes);
  std::memset(XBackBuf, kBlankPixel, kPictureBytes);
  return 1;
}

void VEKU_KillVirtualVideo() {
  // The buffers live until the process ends.
}

void VEKU_PutImage() {}

void VEKU_DispMessage(const char* format, int disppos, ...) {
  va_list ap;
  va_start(ap, disppos);
  std::vsnprintf(guiMessage.text, sizeof guiMessage.text, format, ap);
  va_end(ap);

  // The echo: at most 2046 characters of message and the line end.
  std::array<char, kEchoBufferSize> line;
  va_start(ap, disppos);
  std::vsnprintf(line.data(), line.size() - 1, format, ap);
  va_end(ap);
  std::strcat(line.data(), "\n");
  // The finished text is an argument, never a format: a message may hold a '%'.
  VEKU_printf("%s", line.data());

  guiMessage.framesLeft = kMessageFrames;
  guiMessage.forMovie = false;
  guiMessage.lineFromBottom = static_cast<uint32>(disppos);
}

void VEKU_DispMessageOnMovie(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(guiMessage.text, sizeof guiMessage.text, format, ap);
  va_end(ap);
  guiMessage.framesLeft = kMessageFrames;
  guiMessage.forMovie = true;
  guiMessage.lineFromBottom = 0;
  if (VEKUI_AviIsRecording() && VEKUI_AviDisableMovieMessages()) guiMessage.framesLeft = 0;
}

void VEKU_ResetMessages() {
  guiMessage.framesLeft = 0;
  guiMessage.forMovie = false;
  guiMessage.lineFromBottom = 0;
}
