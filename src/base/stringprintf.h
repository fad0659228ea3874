// printf-style formatting into std::string.
//
// The output is appended byte for byte, NUL bytes from "%c" included, and may be of any length.
// A format that the runtime cannot render (a wide character with no encoding in the current
// locale) appends nothing.
#ifndef BASE_STRINGPRINTF_H_
#define BASE_STRINGPRINTF_H_

#include <cstdarg>
#include <string>

// The formatted text.
std::string StringPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Replaces the destination's text with the formatted text and returns the destination.
const std::string& SStringPrintf(std::string* dst, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// Appends the formatted text to the destination.
void StringAppendF(std::string* dst, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Appends the formatted text to the destination; the argument list is left for the caller to end.
void StringAppendV(std::string* dst, const char* format, va_list ap)
    __attribute__((format(printf, 2, 0)));

#endif  // BASE_STRINGPRINTF_H_
