// Blending magnifiers by 2 and 3: each RGB565 source pixel becomes a block of 0x00RRGGBB
// pixels blended from it and the neighbours that differ visibly from it, so that edges come out
// smooth. Each factor keeps its own pair of tables, built by its set-up and freed by its kill.
#ifndef VEKU_DRIVERS_COMMON_HQX_H_
#define VEKU_DRIVERS_COMMON_HQX_H_

// Source: width x height RGB565 pixels, rows 2 x width bytes apart. Destination: (2 x width) x
// (2 x height) (or 3x) 32-bit pixels, rows pitch bytes apart. Needs the factor's tables.
void hq2x_32(unsigned char* source, unsigned char* destination, int width, int height, int pitch);
void hq3x_32(unsigned char* source, unsigned char* destination, int width, int height, int pitch);

// 1 when the tables are built, 0 when memory ran out (then the factor holds no table).
int hq2x_InitLUTs();
int hq3x_InitLUTs();
void hq2x_Kill();
void hq3x_Kill();

#endif  // VEKU_DRIVERS_COMMON_HQX_H_
