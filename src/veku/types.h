// Integer names used throughout the emulation core. The core's interfaces keep these short
// names; behind them everything is the standard fixed-width types.
#ifndef VEKU_TYPES_H_
#define VEKU_TYPES_H_

#include <cstdint>

using int8 = std::int8_t;
using int16 = std::int16_t;
using int32 = std::int32_t;
using int64 = std::int64_t;
using uint8 = std::uint8_t;
using uint16 = std::uint16_t;
using uint32 = std::uint32_t;
using uint64 = std::uint64_t;

// printf-style format checking for the core's message functions.
#define VEKU_PRINTF_FORMAT(format_index, first_arg) \
  __attribute__((format(printf, format_index, first_arg)))

#endif  // VEKU_TYPES_H_
