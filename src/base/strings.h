// Conversions between numbers and text, case changes, tokens and lines, search and replace, a
// 32-bit string hash and big-endian packing of integers into bytes.
//
// Texts are byte strings; letters and digits are the ASCII ones, and bytes above 127 are never
// letters, digits or blanks.
#ifndef BASE_STRINGS_H_
#define BASE_STRINGS_H_

#include <cstdint>
#include <string>

// "%d" of the number.
std::string itos(int i);
// "%.2f" of the number.
std::string dtos(double d);
// The decimal number at the start of the text, after blanks and an optional sign, as atoi reads
// it; 0 when there is none. A number beyond the range of int gives INT_MAX or INT_MIN. Call it as
// ::stoi, since std::stoi is found too for a std::string argument.
int stoi(const std::string& s);

namespace Util {

// The platform's "%p" of the address.
std::string ptos(const void* p);

// The text with A-Z turned into a-z, or a-z into A-Z; every other byte stays.
std::string lcase(std::string s);
std::string ucase(std::string s);

// Takes the text up to the first delimiter off the front and returns it; the delimiter goes too.
// Without a delimiter the whole text is taken.
std::string chopto(char delimiter, std::string& s);

// Takes the first line off the front and returns it without its "\n" and without any "\r". A last
// line without a "\n" is returned too.
std::string getline(std::string& s);

bool startswith(const std::string& s, const std::string& prefix);
bool endswith(const std::string& s, const std::string& suffix);

// The source with the pattern replaced wherever it stands, searched from the right: occurrences
// never overlap ('aaa' with 'aa' by 'b' gives 'ab'), and the replacements are not searched again.
// An empty pattern changes nothing.
std::string replace(std::string src, std::string pattern, std::string replacement);

// A 32-bit hash of the bytes; the empty text hashes to 0x714fa5dd.
uint32_t hash(std::string s);

// The number as 4 bytes, most significant first.
std::string sizes(int i);
// The low b bytes of the number, most significant first; b runs from 0 to 4.
std::string shint(int b, int i);
// Reads b bytes of the text from pos on as a big-endian unsigned number and advances pos by b.
// The bytes must lie within the text.
unsigned int shout(int b, std::string s, unsigned int& pos);

}  // namespace Util

#endif  // BASE_STRINGS_H_
