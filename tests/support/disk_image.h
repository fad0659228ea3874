// Disk-system images and a BIOS of our own, built in memory for tests.
#ifndef SUPPORT_DISK_IMAGE_H_
#define SUPPORT_DISK_IMAGE_H_

#include <vector>

#include "veku/types.h"

namespace test_support {

// `sides` sides of 65500 bytes with a 16-byte header; byte i of side s is (i + 16 s) & 0xFF
// after the side's opening "*NINTENDO-HVC*".
std::vector<uint8> DiskImage(int sides);
// An 8 KiB BIOS for $E000-$FFFF with `top` (code and vectors) in its last 4 KiB.
std::vector<uint8> DiskBios(const std::vector<uint8>& top);

}  // namespace test_support

#endif  // SUPPORT_DISK_IMAGE_H_
