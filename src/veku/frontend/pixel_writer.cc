#include "veku/frontend/pixel_writer.h"

#include <functional>

#include "veku/ppu/video.h"

PixelWriter::PixelWriter(uint8* dest) {
  if (!dest) return;
  // Compare through std::less: the pointers may belong to different objects.
  const std::less<const uint8*> before;
  if (XBuf && !before(dest, XBuf) && before(dest, XBuf + kSize)) {
    base_ = XBuf;
    origin_ = dest - XBuf;
  } else {
    base_ = dest;
  }
}
