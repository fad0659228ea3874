// Snapshots of the visible picture as PNG files, single pixels of the frame as colours, and the
// frame-rate figure.
#ifndef VEKU_FRONTEND_SNAPSHOT_H_
#define VEKU_FRONTEND_SNAPSHOT_H_

#include <cstdio>
#include <string>

#include "veku/types.h"

// The pending request a driver carries out after a frame: 0 none, 1 numbered, 2 under the name
// set with VEKUI_SetSnapshotAsName.
extern int dosnapsave;

void VEKUI_SaveSnapshot();
void VEKUI_SaveSnapshotAs();
void VEKUI_SetSnapshotAsName(std::string name);
std::string VEKUI_GetSnapshotAsName();

// The next free numbered snapshot of the game: its number plus 1, or 0 on any failure.
int SaveSnapshot();
// A snapshot under path: 1 when written whole, 0 on any failure.
int SaveSnapshot(char* path);

// One PNG chunk: 1, or 0 when a write fails.
int WritePNGChunk(FILE* fp, uint32 size, char* type, uint8* data);

// The pixel's colour as 0xRRGGBB from the driver's palette, or its colour number (low 6 bits);
// -1 when x or y is outside 0-255.
int GetScreenPixel(int x, int y, bool backBuffer);
int GetScreenPixelPalette(int x, int y, bool backBuffer);

// Hands the frame to the driver's video recorder unless emulation is paused.
void snapAVI();

bool VEKUI_ShowFPS();
void VEKUI_SetShowFPS(bool showFPS);
void VEKUI_ToggleShowFPS();
// Draws frames per second over the last second of frames; needs the driver's clock.
void ShowFPS();

#endif  // VEKU_FRONTEND_SNAPSHOT_H_
