// The game database: corrections of wrong iNES headers keyed by the image's CRC-32, the images
// that must have battery-backed RAM, per-game parameters for boards, known bad dumps (a warning
// only) and the controller devices a game wants. Corrections change the loader's state in memory,
// never the file.
#ifndef VEKU_LOADERS_GAME_DATABASE_H_
#define VEKU_LOADERS_GAME_DATABASE_H_

#include <map>
#include <string>

#include "veku/types.h"

// Per-game parameters, key to value; emptied by the core before every load.
using TMasterRomInfoParams = std::map<std::string, std::string>;

struct MasterRomInfoRow {
  uint64 md5lower;     // MD5 bytes 8-15 read big-endian
  const char* params;  // "key=value,key=value"
};

extern const MasterRomInfoRow* MasterRomInfo;  // the loaded game's row, or null
extern TMasterRomInfoParams MasterRomInfoParams;

// After the image is hashed: bad-dump warning, parameters, header fixes, battery list, mapper
// rules, and one printed sentence for each kind of correction.
void CheckHInfo();
// Prints the warning when the key (MD5 bytes 8-15, big-endian) is a known bad dump.
void CheckBad(uint64 md5partial);
// Proposes the controller and expansion devices that the image's CRC-32 calls for.
void SetInput();

#endif  // VEKU_LOADERS_GAME_DATABASE_H_
