// Small text helpers of the core: in-place edits of NUL-terminated texts, path splitting,
// fixed-width number formatting, tokenising and replacing in standard strings.
#ifndef VEKU_UTILS_XSTRING_H_
#define VEKU_UTILS_XSTRING_H_

#include <string>
#include <vector>

#include "veku/types.h"

class EMUFILE;

// Character classes of the trimming functions, or'ed together.
inline constexpr int STRIP_SP = 0x01;  // space
inline constexpr int STRIP_TAB = 0x02;
inline constexpr int STRIP_CR = 0x04;
inline constexpr int STRIP_LF = 0x08;

// In-place edits. Each returns the number of characters changed or removed; bytes above 0x7F
// are never changed by the case functions.
int str_ucase(char* s);
int str_lcase(char* s);
int str_ltrim(char* s, int flags);
int str_rtrim(char* s, int flags);
// Removes the selected characters anywhere in s and returns the new length; -1 and s untouched
// when s is empty or no class is selected.
int str_strip(char* s, int flags);
int chr_replace(char* s, char from, char to);
// Replaces every occurrence of find, scanning the original left to right, and returns the new
// length. The result is written back into s, so it may not be longer than s: such a call, or an
// empty s or find, returns -1 and changes nothing.
int str_replace(char* s, const char* find, const char* with);

// Splits a path into drive ("C:"), directory (with its final separator), name and extension
// (from the last "." of the last component, with the dot). Any output may be null.
void splitpath(const char* path, std::string* drive, std::string* dir, std::string* name,
               std::string* ext);
// The lower-cased text after the last "."; empty without one.
std::string getExtension(const char* name);
// s without the text from its last "." on.
std::string StripExtension(std::string s);
// The part of s after its last backslash.
std::string StripPath(std::string s);

// Fixed-width decimal and hexadecimal forms. The forms without a buffer share one static buffer
// that each call overwrites.
char* U8ToDecStr(uint8 a);
char* U16ToDecStr(uint16 a);
char* U32ToDecStr(uint32 a);
// Ten digits and a NUL into buf (11 bytes).
char* U32ToDecStr(char* buf, uint32 a);
// The lowest digits (1 to 10, 1 when digits is not positive) and a NUL into buf.
char* U32ToDecStr(char* buf, uint32 a, int digits);
char* U16ToHexStr(uint16 a);
char* U8ToHexStr(uint8 a);
// Reads up to four hexadecimal digits. A NUL ends early and leaves valid as it was; any other
// character gives 0xFFFF and valid false; four digits set valid true.
uint16 FastStrToU16(char* s, bool& valid);
std::string stditoa(int n);

// The bytes up to (not including) the first zero byte, or up to the end of the stream.
std::string readNullTerminatedAscii(EMUFILE* is);

// Replaces find by with, resuming each search where the last replacement was put. An empty
// find changes nothing; when with holds find, the search resumes after the replacement instead,
// so that the call ends.
std::string mass_replace(const std::string& source, const std::string& victim,
                         const std::string& replacement);
// The non-empty runs of characters that are not delimiters, in order.
std::vector<std::string> tokenize_str(const std::string& str, const std::string& delims = " ");

#endif  // VEKU_UTILS_XSTRING_H_
