// The save-state registry and the raw state stream.
//
// Each part of the core describes its lasting variables with a table of SFORMAT rows. The fixed
// tables (CPU, picture unit, controllers, sound) and the registry that loaders and boards fill at
// game load make up the raw stream: typed chunks of tagged entries, little-endian, no header.
#ifndef VEKU_STATE_STATE_H_
#define VEKU_STATE_STATE_H_

#include <vector>

#include "veku/types.h"

class EMUFILE;

struct SFORMAT {
  void* v;           // the bytes; with STATE_FLAG_INDIRECT a pointer to them; for a link a table
  uint32 s;          // byte count and flags
  const char* desc;  // the tag: its first four characters, NUL-padded
};

inline constexpr uint32 STATE_FLAG_MULTIBYTE = 0x80000000;  // one little-endian number
inline constexpr uint32 STATE_FLAG_INDIRECT = 0x40000000;   // v points at a pointer to the bytes
inline constexpr uint32 STATE_SIZE_LINK = 0xFFFFFFFF;       // v is a nested table
inline constexpr uint32 STATE_SIZE_MASK = 0x3FFFFFFF;

// The version handed to the restore hooks after a load.
inline constexpr int kStateVersion = 21060;

extern SFORMAT SFCPU[];
extern SFORMAT SFCPUC[];

void AddExState(void* v, uint32 s, int type, const char* desc);
void ResetExState(void (*PreSave)(), void (*PostSave)());

bool VEKUSS_SaveRAW(std::vector<uint8>* out);
bool VEKUSS_LoadRAW(std::vector<uint8>* in);

// Chunk writer and reader, shared with the state file form.
int WriteStateChunk(EMUFILE* os, int type, SFORMAT* sf);
bool ReadStateChunks(EMUFILE* is, int32 totalsize);

#endif  // VEKU_STATE_STATE_H_
