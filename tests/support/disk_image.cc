/*
 * Builds disk-system test data in memory, with contents that follow from the position alone. The
 * two builders are independent and share only the size constants.
 */
#include "support/disk_image.h"

#include <algorithm>
#include <cstring>

namespace test_support {
namespace {

constexpr size_t kSide = 65500;
constexpr size_t kBios = 8192;
constexpr size_t kTop = 4096;

}  // namespace

std::vector<uint8> DiskImage(int sides) {
  // The 16-byte header: magic and side count, then zeros.
  std::vector<uint8> image(16, 0);
  const uint8 magic[] = {'F', 'D', 'S', 0x1A};
  std::copy(std::begin(magic), std::end(magic), image.begin());
  image[4] = static_cast<uint8>(sides);
  for (int s = 0; s < sides; ++s) {
    const size_t start = image.size();
    image.resize(start + kSide);
    // The pattern fills the side first and the opening bytes then overwrite its start. Byte 20 of
    // side 1 is 20 + 16 = 36.
    for (size_t i = 0; i < kSide; ++i) image[start + i] = static_cast<uint8>(i + 16 * s);
    image[start] = 0x01;
    std::memcpy(&image[start + 1], "*NINTENDO-HVC*", 14);
  }
  return image;
}

std::vector<uint8> DiskBios(const std::vector<uint8>& top) {
  std::vector<uint8> bios(kBios, 0xEA);
  // A longer block is cut at 4 KiB; a shorter one leaves the fill byte after it, vectors included.
  std::copy(top.begin(), top.begin() + static_cast<std::ptrdiff_t>(std::min(top.size(), kTop)),
            bios.begin() + (kBios - kTop));
  return bios;
}

}  // namespace test_support
