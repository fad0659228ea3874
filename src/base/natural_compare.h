// Natural order: runs of digits compare by their numeric value, letters without regard to case,
// and a case-sensitive comparison breaks the remaining ties.
#ifndef BASE_NATURAL_COMPARE_H_
#define BASE_NATURAL_COMPARE_H_

#include <string_view>

namespace Util {

// -1, 0 or +1: 'file9' < 'file10', 'ABC' < 'abd', and 'ABC' < 'abc' only in the tie-break.
// Leading zeros do not count ('a01' equals 'a1'); runs of any length compare exactly.
int natural_compare(std::string_view l, std::string_view r);

}  // namespace Util

#endif  // BASE_NATURAL_COMPARE_H_
