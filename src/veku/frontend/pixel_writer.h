// The one place where on-screen drawing touches the frame buffer: every write and read is
// clipped to the 256 x 256 picture, so no caller can reach past it.
#ifndef VEKU_FRONTEND_PIXEL_WRITER_H_
#define VEKU_FRONTEND_PIXEL_WRITER_H_

#include <cstddef>

#include "veku/types.h"

class PixelWriter {
 public:
  static constexpr std::ptrdiff_t kWidth = 256;
  static constexpr std::ptrdiff_t kSize = 256 * 256;

  // dest is a position in a 256-wide buffer. Inside the core's frame buffer the bounds are that
  // buffer's; any other buffer is taken as 256 x 256 bytes starting at dest.
  explicit PixelWriter(uint8* dest);

  bool Inside(std::ptrdiff_t offset) const {
    return base_ && origin_ + offset >= 0 && origin_ + offset < kSize;
  }
  // offset counts from dest: row * 256 + column.
  void Put(std::ptrdiff_t offset, uint8 value) {
    if (Inside(offset)) base_[origin_ + offset] = value;
  }
  void Put(int x, int y, uint8 value) { Put(y * kWidth + x, value); }
  // 0 outside the buffer.
  uint8 Get(std::ptrdiff_t offset) const { return Inside(offset) ? base_[origin_ + offset] : 0; }
  uint8 Get(int x, int y) const { return Get(y * kWidth + x); }

 private:
  uint8* base_ = nullptr;
  std::ptrdiff_t origin_ = 0;
};

#endif  // VEKU_FRONTEND_PIXEL_WRITER_H_
