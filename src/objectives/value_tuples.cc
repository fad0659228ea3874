/*
 * Reads and compares the bytes that memories hold at an objective's locations, and writes the
 * locations as text. GetValues goes through GetValuesInto, which checks each location, while
 * CompareAt indexes directly and depends on its caller for valid ones.
 */
#include "objectives/value_tuples.h"

#include <algorithm>

#include "base/check.h"
#include "base/stringprintf.h"

namespace objectives_internal {

int CompareAt(const Memory& a, const Memory& b, const std::vector<int>& objective) {
  for (int l : objective) {
    // The first differing location decides: 3, 9 against 4, 0 gives -1, whatever follows the 3 and
    // the 4.
    if (a[l] != b[l]) return a[l] < b[l] ? -1 : 1;
  }
  return 0;
}

void GetValuesInto(const Memory& mem, const std::vector<int>& objective, Memory* values) {
  values->resize(objective.size());
  for (size_t i = 0; i < objective.size(); i++) {
    // Compared as unsigned, so a negative location fails too.
    CHECK_AS(static_cast<size_t>(objective[i]) < mem.size(), "objective[i] < mem.size()");
    (*values)[i] = mem[objective[i]];
  }
}

Memory GetValues(const Memory& mem, const std::vector<int>& objective) {
  Memory values;
  GetValuesInto(mem, objective, &values);
  return values;
}

std::string ObjectiveToString(const std::vector<int>& objective) {
  std::string text;
  for (size_t i = 0; i < objective.size(); i++) {
    if (i > 0) text += ' ';
    StringAppendF(&text, "%d", objective[i]);
  }
  return text;
}

}  // namespace objectives_internal
