// On-screen drawing into the 256-wide frame buffer: outlined text in the built-in font, the
// message and the movie subtitle, the movie status icon, the row of save-slot boxes and a dark
// band behind a line of text. Values written are the driver's palette slots: 0-6 the overlay
// colours, 0x80-0xFF the picture's.
#ifndef VEKU_FRONTEND_DRAWING_H_
#define VEKU_FRONTEND_DRAWING_H_

#include "veku/ppu/video.h"
#include "veku/types.h"

// Columns the picture's sides are clipped by; drawing at the left edge moves right by it.
extern int ClipSidesOffset;
// The movie subtitle shown above the message is subtitleMessage of ppu/video.h.

// Text with a dark outline; "\n" starts a new line 8 rows lower. width must be 256; the two
// middle integers are unused. border 0 draws no outline, 1 a thin one, 2 a full one.
void DrawTextTransWH(uint8* dest, uint32 width, uint8* text, uint8 color, int max_w, int max_h,
                     int border);
void DrawTextTrans(uint8* dest, uint32 width, uint8* text, uint8 color);

// Draws the current message and subtitle and counts their frames down. before_movie: this call
// comes before the movie display, which then draws only movie messages.
void DrawMessage(bool before_movie);

// The movie status icon (record, play, pause) near the bottom right.
void VEKU_DrawRecordingStatus(uint8* XBuf);

// The row of ten slot numbers near the bottom of the picture: marks[i] non-zero shows slot i as
// used, current is highlighted.
void VEKU_DrawNumberRow(uint8* XBuf, int* marks, int current);

// Darkens a band of 14 rows with rounded ends, from dest on.
void DrawTextLineBG(uint8* dest);

#endif  // VEKU_FRONTEND_DRAWING_H_
