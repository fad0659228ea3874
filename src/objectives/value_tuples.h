// The value of a memory at an objective: its bytes at the objective's locations, in order, compared
// lexicographically as unsigned bytes.
#ifndef OBJECTIVES_VALUE_TUPLES_H_
#define OBJECTIVES_VALUE_TUPLES_H_

#include <cstdint>
#include <string>
#include <vector>

namespace objectives_internal {

using Memory = std::vector<uint8_t>;

// -1, 0 or 1 as a is less than, equal to or greater than b at the objective. Reads the memories
// without a bounds check.
int CompareAt(const Memory& a, const Memory& b, const std::vector<int>& objective);

// The value tuple; stops the process when a location lies outside the memory.
Memory GetValues(const Memory& mem, const std::vector<int>& objective);
// The same into *values, reusing its room.
void GetValuesInto(const Memory& mem, const std::vector<int>& objective, Memory* values);

// The locations in decimal joined by single blanks.
std::string ObjectiveToString(const std::vector<int>& objective);

}  // namespace objectives_internal

#endif  // OBJECTIVES_VALUE_TUPLES_H_
