// Pixel-art magnifiers by 2, 3 or 4 that only look at which neighbours are equal, so the output
// holds nothing but colours of the input. A neighbour outside the image is the nearest pixel
// inside it.
#ifndef VEKU_DRIVERS_COMMON_SCALE_H_
#define VEKU_DRIVERS_COMMON_SCALE_H_

#include "veku/types.h"

// Row kernels: src0, src1 and src2 are the rows above, at and below the row to enlarge; each
// output row holds 2 (3) x count pixels. count must be at least 2.
void scale2x_8_def(uint8* dst0, uint8* dst1, const uint8* src0, const uint8* src1,
                   const uint8* src2, unsigned count);
void scale2x_16_def(uint16* dst0, uint16* dst1, const uint16* src0, const uint16* src1,
                    const uint16* src2, unsigned count);
void scale2x_32_def(uint32* dst0, uint32* dst1, const uint32* src0, const uint32* src1,
                    const uint32* src2, unsigned count);
void scale3x_8_def(uint8* dst0, uint8* dst1, uint8* dst2, const uint8* src0, const uint8* src1,
                   const uint8* src2, unsigned count);
void scale3x_16_def(uint16* dst0, uint16* dst1, uint16* dst2, const uint16* src0,
                    const uint16* src1, const uint16* src2, unsigned count);
void scale3x_32_def(uint32* dst0, uint32* dst1, uint32* dst2, const uint32* src0,
                    const uint32* src1, const uint32* src2, unsigned count);

// 0 when scale() takes these values: factor 2, 3 or 4, pixels of 1, 2 or 4 bytes, a width of at
// least 2 and a height of at least 2 (4 for factor 4); -1 otherwise. Factor 4 works on the stack
// and so also takes rows of at most 4 KiB: 1,024 pixels of 4 bytes, 4,096 of 1 byte.
int scale_precondition(unsigned factor, unsigned pixel, unsigned width, unsigned height);

// Enlarges a width x height image of pixel-byte pixels, rows src_slice bytes apart, into dst
// with rows dst_slice bytes apart. An unknown factor or pixel size draws nothing; sizes below
// the precondition's end the process.
void scale(unsigned factor, void* dst, unsigned dst_slice, const void* src, unsigned src_slice,
           unsigned pixel, unsigned width, unsigned height);

#endif  // VEKU_DRIVERS_COMMON_SCALE_H_
