#include "veku/utils/crc32.h"

#include <zlib.h>

uint32 CalcCRC32(uint32 crc, const uint8* buf, uint32 len) {
  // zlib answers 0 for a null buffer, which would restart a running CRC over an empty part.
  if (len == 0) return crc;
  return static_cast<uint32>(::crc32(crc, buf, len));
}

uint32 VEKUI_CRC32(uint32 crc, const uint8* buf, uint32 len) { return CalcCRC32(crc, buf, len); }
