#include "veku/console/message.h"

#include <cstdarg>
#include <cstdio>

#include "veku/drivers/driver.h"

namespace {

// Messages longer than this are cut, with room for the terminating NUL.
constexpr int kMessageBufferSize = 2048;

}  // namespace

void VEKU_printf(const char* format, ...) {
  char text[kMessageBufferSize];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(text, sizeof text, format, ap);
  va_end(ap);
  VEKUD_Message(text);
}

void VEKU_PrintError(const char* format, ...) {
  char text[kMessageBufferSize];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(text, sizeof text, format, ap);
  va_end(ap);
  VEKUD_PrintError(text);
}
