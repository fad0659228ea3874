#include "objectives/value_tuples.h"

#include <algorithm>

#include "base/check.h"
#include "base/stringprintf.h"
#include "objectives/bytes_less.h"

namespace objectives_internal {

int CompareAt(const Memory& a, const Memory& b, const std::vector<int>& objective) {
  for (int l : objective) {
    if (a[l] != b[l]) return a[l] < b[l] ? -1 : 1;
  }
  return 0;
}

void GetValuesInto(const Memory& mem, const std::vector<int>& objective, Memory* values) {
  values->resize(objective.size());
  for (size_t i = 0; i < objective.size(); i++) {
    // Compared as unsigned, so a negative location fails too.
    CHECK(static_cast<size_t>(objective[i]) < mem.size());
    (*values)[i] = mem[objective[i]];
  }
}

Memory GetValues(const Memory& mem, const std::vector<int>& objective) {
  Memory values;
  GetValuesInto(mem, objective, &values);
  return values;
}

std::vector<Memory> GetUniqueValues(const std::vector<Memory>& memories,
                                    const std::vector<int>& objective) {
  std::vector<Memory> values;
  // A run repeats its values for long stretches; keeping one of each stretch leaves the same set
  // to sort, only much smaller.
  Memory tuple;
  for (const Memory& mem : memories) {
    GetValuesInto(mem, objective, &tuple);
    if (values.empty() || values.back() != tuple) values.push_back(tuple);
  }
  std::sort(values.begin(), values.end(), BytesLess());
  values.erase(std::unique(values.begin(), values.end()), values.end());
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
