// Library order for titles: leading punctuation is ignored, and so is a leading "The " that
// only one of two titles has, so that 'The Doors' files under D.
#ifndef BASE_LIBRARY_COMPARE_H_
#define BASE_LIBRARY_COMPARE_H_

#include <string>

namespace Util {

// -1, 0 or +1: `natural_compare` of the two titles from their first alphanumeric byte, past a
// leading article ("the" in any case and a space) that only one of them has. 'The Doors'
// against 'The Cars' compares the whole titles.
int library_compare(const std::string& l, const std::string& r);

// True when the title files under `c`, ignoring case: its first alphanumeric byte, or the byte
// after a leading article when at least five bytes remain from there. An empty title matches
// nothing; one without alphanumeric bytes files under a space.
bool library_matches(char c, const std::string& title);

}  // namespace Util

#endif  // BASE_LIBRARY_COMPARE_H_
