// A small command-line parser: the caller describes its options in a table, and the parser
// stores each option's value straight into the caller's variable or hands it to a callback.
#ifndef VEKU_DRIVERS_COMMON_ARGS_H_
#define VEKU_DRIVERS_COMMON_ARGS_H_

#include <cstddef>

#include "veku/types.h"

// Kinds of target; a flag word (kArgFlags) carries its flag bits in the other bits of the kind.
inline constexpr uint32 kArgInt = 0;
inline constexpr uint32 kArgString = 1;  // into a buffer of `capacity` bytes, cut to fit
inline constexpr uint32 kArgDouble = 2;
inline constexpr uint32 kArgCallback = 0x2000;    // target is void (*)(const char* value)
inline constexpr uint32 kArgHeapString = 0x4000;  // with kArgString: a char* from malloc, replaced
inline constexpr uint32 kArgFlags = 0x8000;       // cleared, then set when the value reads non-zero

using ArgCallback = void (*)(const char* value);

// One row of an option table. A row without option text nests the table that `seen` points at;
// a row whose `seen` and `target` are both null ends the table.
struct ARGPSTRUCT {
  const char* option;  // matched exactly, such as "-fs"
  void* seen;          // an int set to 1 when matched; for a nesting row the nested table
  void* target;        // where the value goes; null for an option without value
  uint32 target_kind;
  size_t capacity = 0;  // bytes of a string buffer target, its terminator included; a buffer
                        // row left at 0 ends the process when its option comes
};

// Handles the argument at position x and returns how many it consumed: 1, or 2 with a value.
// An option that needs a value but stands last is ignored.
int ParseEA(int x, int argc, char* argv[], ARGPSTRUCT* table);

// Parses all argc arguments. The result is argc - 1 when the last argument was taken alone (so
// that it can serve as, say, a file name), argc otherwise.
int ParseArguments(int argc, char* argv[], ARGPSTRUCT* table);

#endif  // VEKU_DRIVERS_COMMON_ARGS_H_
