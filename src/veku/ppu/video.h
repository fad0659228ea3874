// The frame buffers and the on-screen message record.
#ifndef VEKU_PPU_VIDEO_H_
#define VEKU_PPU_VIDEO_H_

#include "veku/types.h"

// 256 x 256 bytes (rows 0-239 the picture) plus 16 bytes of overrun room. Each byte is a
// palette index in bits 0-5 and a palette variant in bits 7-6.
extern uint8* XBuf;
extern uint8* XBackBuf;

int VEKU_InitVirtualVideo();
void VEKU_KillVirtualVideo();
void VEKU_PutImage();
void VEKU_DispMessage(const char* format, int disppos, ...) VEKU_PRINTF_FORMAT(1, 3);
void VEKU_DispMessageOnMovie(const char* format, ...) VEKU_PRINTF_FORMAT(1, 2);
void VEKU_ResetMessages();

#endif  // VEKU_PPU_VIDEO_H_
