#include "base/stringprintf.h"

#include <array>
#include <cstdio>

namespace {

// Nearly every text fits here, so nearly none costs a heap allocation of its own.
constexpr size_t kStackBuffer = 1024;

}  // namespace

void StringAppendV(std::string* dst, const char* format, va_list ap) {
  std::array<char, kStackBuffer> buffer;
  va_list copy;
  va_copy(copy, ap);
  const int count = std::vsnprintf(buffer.data(), buffer.size(), format, copy);
  va_end(copy);
  // A negative count is an encoding error, which no larger buffer would cure.
  if (count < 0) return;
  const auto length = static_cast<size_t>(count);
  if (length < buffer.size()) {
    dst->append(buffer.data(), length);
    return;
  }

  // Too long for the stack: the count is the exact length, so format once more straight into the
  // destination, which has room for the terminating NUL behind its last byte.
  const size_t old_size = dst->size();
  dst->resize(old_size + length);
  va_copy(copy, ap);
  const int again = std::vsnprintf(dst->data() + old_size, length + 1, format, copy);
  va_end(copy);
  if (again != count) dst->resize(old_size);
}

std::string StringPrintf(const char* format, ...) {
  std::string result;
  va_list ap;
  va_start(ap, format);
  StringAppendV(&result, format, ap);
  va_end(ap);
  return result;
}

const std::string& SStringPrintf(std::string* dst, const char* format, ...) {
  dst->clear();
  va_list ap;
  va_start(ap, format);
  StringAppendV(dst, format, ap);
  va_end(ap);
  return *dst;
}

void StringAppendF(std::string* dst, const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  StringAppendV(dst, format, ap);
  va_end(ap);
}
