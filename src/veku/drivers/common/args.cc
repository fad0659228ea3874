#include "veku/drivers/common/args.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool IsEnd(const ARGPSTRUCT& row) { return !row.seen && !row.target; }

// The integer at the start of the text, as atoi reads it, held within int.
int ReadInt(const char* text) {
  const long v = std::strtol(text, nullptr, 10);
  return static_cast<int>(std::clamp<long>(v, INT_MIN, INT_MAX));
}

void Store(const ARGPSTRUCT& row, const char* value) {
  if (row.target_kind & kArgCallback) {
    reinterpret_cast<ArgCallback>(row.target)(value);
    return;
  }
  if (row.target_kind & kArgFlags) {
    const int flags = static_cast<int>(row.target_kind & ~kArgFlags);
    int& word = *static_cast<int*>(row.target);
    word &= ~flags;
    if (ReadInt(value)) word |= flags;
    return;
  }
  switch (row.target_kind & ~kArgHeapString) {
    case kArgInt:
      *static_cast<int*>(row.target) = ReadInt(value);
      break;
    case kArgDouble:
      *static_cast<double*>(row.target) = std::strtod(value, nullptr);
      break;
    case kArgString:
      if (row.target_kind & kArgHeapString) {
        char*& text = *static_cast<char**>(row.target);
        std::free(text);
        text = static_cast<char*>(std::malloc(std::strlen(value) + 1));
        if (text) std::strcpy(text, value);
      } else {
        // A row that does not say how big its buffer is cannot take the text, and dropping it
        // would leave the option looking set.
        if (row.capacity == 0) {
          std::fprintf(stderr, "arguments: option %s has a string buffer of no known size\n",
                       row.option);
          std::abort();
        }
        char* buffer = static_cast<char*>(row.target);
        const size_t n = std::min(std::strlen(value), row.capacity - 1);
        std::memcpy(buffer, value, n);
        buffer[n] = '\0';
      }
      break;
    default:
      break;
  }
}

}  // namespace

int ParseEA(int x, int argc, char* argv[], ARGPSTRUCT* table) {
  int consumed = 1;
  for (ARGPSTRUCT* row = table; !IsEnd(*row); ++row) {
    if (!row->option) {
      // A value the nested table took is consumed here too, so it is not read as an option.
      consumed = std::max(consumed, ParseEA(x, argc, argv, static_cast<ARGPSTRUCT*>(row->seen)));
      continue;
    }
    if (std::strcmp(argv[x], row->option) != 0) continue;
    if (row->target) {
      if (x + 1 >= argc) return consumed;
      consumed = 2;
      Store(*row, argv[x + 1]);
    }
    if (row->seen) *static_cast<int*>(row->seen) = 1;
  }
  return consumed;
}

int ParseArguments(int argc, char* argv[], ARGPSTRUCT* table) {
  int x = 0;
  while (x < argc) {
    const int consumed = ParseEA(x, argc, argv, table);
    if (consumed == 1 && x + 1 == argc) return argc - 1;
    x += consumed;
  }
  return argc;
}
