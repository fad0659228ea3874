#include "base/char_classes.h"

#include <string>

namespace Util {

bool matchspec(std::string spec, char c) {
  if (spec.empty()) return false;
  if (spec[0] == '^') return !matchspec(spec.substr(1), c);
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(spec[i]); };
  const unsigned char u = c;
  for (size_t i = 0; i < spec.size(); i++) {
    if (byte(i) == u) return true;
    if (spec[i] == '-' && i > 0 && i + 1 < spec.size()) {
      if (byte(i - 1) <= u && u <= byte(i + 1)) return true;
      i++;  // the range's upper end is no member of its own
    }
  }
  return false;
}

}  // namespace Util
