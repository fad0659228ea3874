// Character classes written as in a regular expression's brackets, without the brackets.
#ifndef BASE_CHAR_CLASSES_H_
#define BASE_CHAR_CLASSES_H_

#include <string>

namespace Util {

// True when `c` is in the class `spec`: single bytes and ranges such as 'a-z0-9_', the whole
// class negated by a leading "^". A "-" at either end is a member of its own; an empty class
// matches nothing. Bytes compare unsigned, so ranges may reach above 127. A "-" also matches
// every class that holds one, even as a range ('a-z' matches '-').
bool matchspec(std::string spec, char c);

}  // namespace Util

#endif  // BASE_CHAR_CLASSES_H_
