/*
 * Reports a failed check on standard error, then aborts, so control never returns to the caller.
 */
#include "base/check.h"

#include <cstdio>
#include <cstdlib>

namespace base_internal {

void CheckFailed(const char* source, int line, const char* condition) {
  std::fprintf(stderr, "%s:%d. Check failed: %s\n", source, line, condition);
  std::fflush(stderr);
  std::abort();
}

}  // namespace base_internal
