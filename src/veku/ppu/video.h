// The frame buffers and the on-screen message record.
#ifndef VEKU_PPU_VIDEO_H_
#define VEKU_PPU_VIDEO_H_

#include <string>

#include "veku/types.h"

// 256 x 256 bytes (row r at 256 r; rows 0-239 the picture, 240-255 spare) plus 16 bytes of
// overrun room. Each byte is a palette index in bits 0-5 and a palette variant in bits 7-6:
// 0x80 plain, 0x40 the frame's dominant emphasis, 0xC0 all three emphasis bits.
inline constexpr uint32 kVideoBufferSize = 256 * 256 + 16;
extern uint8* XBuf;
extern uint8* XBackBuf;  // the picture shown while emulation is paused
extern uint8* xbsave;    // XBuf as of the last initialisation
extern std::string AsSnapshotName;

// The message on screen; the front end's drawing code counts framesLeft down.
struct GuiMessage {
  int32 framesLeft;  // 0: none
  char text[110];    // at most 109 characters kept
  bool forMovie;
  uint32 lineFromBottom;  // 0: the default position
};
extern GuiMessage guiMessage;
// The movie's subtitle, shown on the bottom line beside the message.
extern GuiMessage subtitleMessage;

// Allocates both buffers once for the process and fills them with 0x80; 0 when memory runs out.
int VEKU_InitVirtualVideo();
void VEKU_KillVirtualVideo();
void VEKU_PutImage();
// Shows a message on screen and echoes it as one line to the driver's message output.
void VEKU_DispMessage(const char* format, int disppos, ...) VEKU_PRINTF_FORMAT(1, 3);
// Shows a message of movie playback; no echo.
void VEKU_DispMessageOnMovie(const char* format, ...) VEKU_PRINTF_FORMAT(1, 2);
void VEKU_ResetMessages();

#endif  // VEKU_PPU_VIDEO_H_
