// The standard CRC-32 (that of zip and gzip), which keys the game database. Start with 0; pass
// a previous result to continue over more bytes.
#ifndef VEKU_UTILS_CRC32_H_
#define VEKU_UTILS_CRC32_H_

#include "veku/types.h"

uint32 CalcCRC32(uint32 crc, const uint8* buf, uint32 len);
// The same, offered to the driver.
uint32 VEKUI_CRC32(uint32 crc, const uint8* buf, uint32 len);

#endif  // VEKU_UTILS_CRC32_H_
