// The save-state registry and the raw state stream.
//
// Each part of the core describes its lasting variables with a table of SFORMAT rows. The fixed
// tables (CPU, picture unit, controllers, sound) and the registry that loaders and boards fill at
// game load make up the raw stream: typed chunks of tagged entries, little-endian, no header.
// Once a game is loaded and registered, its stream always has the same length.
//
// A table ends at the first row whose location is null ({} in an initialiser). Build rows with
// the helpers below:
//
//   SFORMAT StateRegs[] = {StateRow("CTRL", regs.control), StateRow("LTCH", regs.latch), {}};
#ifndef VEKU_STATE_STATE_H_
#define VEKU_STATE_STATE_H_

#include <type_traits>
#include <vector>

#include "veku/types.h"

class EMUFILE;

struct SFORMAT {
  void* location;       // the bytes; with STATE_FLAG_INDIRECT a pointer to them; for a link a table
  uint32 sizeWord;      // byte count and flags
  const char* tagName;  // the tag: its first four characters, NUL-padded; a longer text is cut
};

inline constexpr uint32 STATE_FLAG_MULTIBYTE = 0x80000000;  // one little-endian number
inline constexpr uint32 STATE_FLAG_INDIRECT = 0x40000000;   // location holds a pointer
inline constexpr uint32 STATE_SIZE_LINK = 0xFFFFFFFF;       // location is a nested table
inline constexpr uint32 STATE_SIZE_MASK = 0x3FFFFFFF;

// The version handed to the restore hooks after a load.
inline constexpr int kStateVersion = 21060;

// One variable: a number (integer, enum, floating point) is saved as a little-endian number;
// anything else, arrays included, as its bytes in memory order.
template <typename T>
constexpr SFORMAT StateRow(const char* tag, T& value) {
  constexpr bool kNumber = std::is_arithmetic_v<T> || std::is_enum_v<T>;
  return {&value, static_cast<uint32>(sizeof(T)) | (kNumber ? STATE_FLAG_MULTIBYTE : 0), tag};
}

// size bytes at location, saved as they lie.
constexpr SFORMAT StateBytes(const char* tag, void* location, uint32 size) {
  return {location, size, tag};
}

// size bytes at wherever *pointer points at the time of each save and load.
template <typename T>
constexpr SFORMAT StateIndirect(const char* tag, T** pointer, uint32 size) {
  return {pointer, size | STATE_FLAG_INDIRECT, tag};
}

// The rows of another table, in place of this row.
constexpr SFORMAT StateLink(SFORMAT* table) { return {table, STATE_SIZE_LINK, nullptr}; }

// The CPU's registers and RAM (chunk 1), and its timing (chunk 2).
extern SFORMAT SFCPU[];
extern SFORMAT SFCPUC[];

// Registers size bytes at v under tag (multi-byte number when type is non-zero), or with size
// STATE_SIZE_LINK the whole table at v. At most 63 registrations; later ones are dropped with
// one message per process. A whole table with a repeated tag ends the process.
void AddExState(void* v, uint32 s, int type, const char* desc);
// Empties the registry and sets the hooks run around the registry chunk when saving.
void ResetExState(void (*PreSave)(), void (*PostSave)());

// Writes the state into *out, which must come empty.
bool VEKUSS_SaveRAW(std::vector<uint8>* out);
// Replaces *out with the state. A buffer that holds a state of this game already is written over
// in place, with nothing allocated or cleared: the cheap way to save into the same buffer again.
bool VEKUSS_SaveRAWOver(std::vector<uint8>* out);
// Restores the state from the whole of *in, which is never changed. False when the stream is
// damaged; then the machine may be partly restored.
bool VEKUSS_LoadRAW(std::vector<uint8>* in);
// The raw stream's layout is worked out once per registry (a table's rows must not change once
// it is registered) and saves and loads copy by it; a stream of another layout is read by tags.
// With true, every raw save and load takes the plain tag-walking path instead, so that a test can
// compare the two. Not a user option.
void VEKUSS_UsePlainPath(bool plain);

// Chunk writer and reader, shared with the state file form. ReadStateChunks reads at most
// totalsize bytes and never past the stream's end; false when a chunk or entry is cut short or
// does not fit where it goes (the chunks after it are still read).
int WriteStateChunk(EMUFILE* os, int type, SFORMAT* sf);
bool ReadStateChunks(EMUFILE* is, int32 totalsize);
// Every chunk of the machine, with the save hooks around them; returns the total length.
uint32 WriteStateChunks(EMUFILE* os);
// After the chunks of a load were read: the board re-derives its mapping and, when the chunks
// were read without error, the picture and sound units theirs. Returns the load's result.
bool FinishStateLoad(bool chunksOk);

#endif  // VEKU_STATE_STATE_H_
