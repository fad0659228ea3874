/*
 * Edits NUL-terminated text inside the caller's buffer, splits paths, turns numbers into text and
 * back, and cuts up or rewrites standard strings. The in-place edits never let a text grow, so
 * they take no buffer size. Number formatting runs through two private loops that write digits
 * from the right. Callers without a buffer of their own get a pointer into one shared array, so
 * they must use or copy a result before asking for the next.
 */
#include "veku/utils/xstring.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "veku/utils/emufile.h"

namespace {

// Shared result buffer of the fixed-width formatters: ten digits and a NUL at most.
std::array<char, 11> TempArray;

// A character counts only if its own flag is set, so flags of 0 match nothing and the trimming
// functions then remove nothing.
bool InClasses(char c, int flags) {
  return ((flags & STRIP_SP) && c == ' ') || ((flags & STRIP_TAB) && c == '\t') ||
         ((flags & STRIP_CR) && c == '\r') || ((flags & STRIP_LF) && c == '\n');
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// The lowest `digits` decimal digits of v, with leading zeros, and a NUL.
char* FormatDecimal(char* out, uint32 v, int digits) {
  // The last digit comes out first, so the loop runs from right to left: 7 in three digits gives
  // "007", and 1234 in two gives "34". The buffer needs digits + 1 bytes.
  for (int i = digits - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + v % 10);
    v /= 10;
  }
  out[digits] = '\0';
  return out;
}

char* FormatHex(char* out, uint32 v, int digits) {
  constexpr char kHex[] = "0123456789ABCDEF";
  // Each hexadecimal digit is four bits, taken from the low end: 0x2F in four digits gives "002F".
  for (int i = digits - 1; i >= 0; --i) {
    out[i] = kHex[v & 0xF];
    v >>= 4;
  }
  out[digits] = '\0';
  return out;
}

}  // namespace

int str_ucase(char* s) {
  int changed = 0;
  for (; *s; ++s) {
    // Comparing with plain ASCII ranges keeps the result independent of the locale.
    if (*s >= 'a' && *s <= 'z') {
      *s = static_cast<char>(*s - 'a' + 'A');
      ++changed;
    }
  }
  return changed;
}

int str_lcase(char* s) {
  int changed = 0;
  for (; *s; ++s) {
    if (*s >= 'A' && *s <= 'Z') {
      *s = static_cast<char>(*s - 'A' + 'a');
      ++changed;
    }
  }
  return changed;
}

int str_ltrim(char* s, int flags) {
  const size_t length = std::strlen(s);
  size_t removed = 0;
  while (removed < length && InClasses(s[removed], flags)) ++removed;
  // Source and target overlap, which memmove allows and memcpy does not. The + 1 carries the NUL
  // along.
  std::memmove(s, s + removed, length - removed + 1);
  return static_cast<int>(removed);
}

int str_rtrim(char* s, int flags) {
  size_t length = std::strlen(s);
  int removed = 0;
  while (length > 0 && InClasses(s[length - 1], flags)) {
    s[--length] = '\0';
    ++removed;
  }
  return removed;
}

int str_strip(char* s, int flags) {
  // The mask 0xF covers exactly the four STRIP_ flags.
  if (*s == '\0' || (flags & 0xF) == 0) return -1;
  char* kept = s;
  for (const char* at = s; *at; ++at) {
    // The write position never gets ahead of the read position, so no unread character is
    // overwritten. With STRIP_SP, "a b c" becomes "abc" and the call returns 3.
    if (!InClasses(*at, flags)) *kept++ = *at;
  }
  *kept = '\0';
  return static_cast<int>(kept - s);
}

int chr_replace(char* s, char from, char to) {
  int count = 0;
  for (; *s; ++s) {
    if (*s == from) {
      *s = to;
      ++count;
    }
  }
  return count;
}

int str_replace(char* s, const char* find, const char* with) {
  if (*s == '\0' || *find == '\0') return -1;
  // Both views look into the callers' buffers, so s must stay unchanged until the whole result has
  // been built.
  const std::string_view text(s), victim(find);
  std::string result;
  size_t at = 0;
  // Matches do not overlap and inserted text is not searched again: replacing "aa" by "b" in "aaa"
  // gives "ba" and returns 2.
  for (size_t hit; (hit = text.find(victim, at)) != std::string_view::npos;
       at = hit + victim.size()) {
    result.append(text, at, hit - at);
    result += with;
  }
  result.append(text, at);
  // The result goes back into the caller's buffer, whose room we only know to be strlen(s) + 1.
  if (result.size() > text.size()) return -1;
  std::memcpy(s, result.c_str(), result.size() + 1);
  return static_cast<int>(result.size());
}

void splitpath(const char* path, std::string* drive, std::string* dir, std::string* name,
               std::string* ext) {
  // For "C:\roms\a.b.zip" the drive is "C:", and in the rest ext_start is 9 and name_start is 6.
  // That gives the directory "\roms\", the name "a.b" and the extension ".zip".
  const std::string_view whole(path);
  std::string_view rest = whole;
  std::string_view drive_part;
  if (whole.size() >= 2 && whole[1] == ':') {
    drive_part = whole.substr(0, 2);
    rest = whole.substr(2);
  }

  // The name part ends at the first ":" after the drive; its extension starts at the last "."
  // of the last component before that.
  const size_t name_end = std::min(rest.find(':'), rest.size());
  size_t ext_start = name_end;
  for (size_t i = name_end; i > 0; --i) {
    const char c = rest[i - 1];
    // A separator ends the search, so a dot in a directory name is not taken for the start of an
    // extension.
    if (IsSeparator(c)) break;
    if (c == '.') {
      ext_start = i - 1;
      break;
    }
  }
  size_t name_start = ext_start;
  while (name_start > 0 && !IsSeparator(rest[name_start - 1])) --name_start;

  if (drive) *drive = drive_part;
  if (dir) *dir = rest.substr(0, name_start);
  if (name) *name = rest.substr(name_start, ext_start - name_start);
  // This runs to the end of the path, so text from a later ":" on stays in the extension:
  // "a.zip:b" gives ".zip:b".
  if (ext) *ext = rest.substr(ext_start);
}

std::string getExtension(const char* name) {
  const std::string_view text(name);
  const size_t dot = text.rfind('.');
  if (dot == std::string_view::npos) return "";
  std::string ext(text.substr(dot + 1));
  // std::tolower needs a value in the unsigned char range; a negative char would be undefined
  // behaviour.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

std::string StripExtension(std::string s) {
  const size_t dot = s.rfind('.');
  if (dot != std::string::npos) s.erase(dot);
  return s;
}

std::string StripPath(std::string s) {
  const size_t slash = s.rfind('\\');
  if (slash != std::string::npos) s.erase(0, slash + 1);
  return s;
}

char* U8ToDecStr(uint8 a) { return FormatDecimal(TempArray.data(), a, 3); }
char* U16ToDecStr(uint16 a) { return FormatDecimal(TempArray.data(), a, 5); }
char* U32ToDecStr(uint32 a) { return FormatDecimal(TempArray.data(), a, 10); }
char* U32ToDecStr(char* buf, uint32 a) { return FormatDecimal(buf, a, 10); }

char* U32ToDecStr(char* buf, uint32 a, int digits) {
  // The clamp keeps the output within ten digits and a NUL, the most a uint32 needs.
  return FormatDecimal(buf, a, digits > 0 ? std::min(digits, 10) : 1);
}

char* U16ToHexStr(uint16 a) { return FormatHex(TempArray.data(), a, 4); }
char* U8ToHexStr(uint8 a) { return FormatHex(TempArray.data(), a, 2); }

uint16 FastStrToU16(char* s, bool& valid) {
  uint16 value = 0;
  for (int i = 0; i < 4; ++i) {
    const char c = s[i];
    if (c == '\0') return value;
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else {
      valid = false;
      return 0xFFFF;
    }
    // The shift binds tighter than the or, so each digit moves the earlier ones up four bits: "1F"
    // gives 0x1F.
    value = static_cast<uint16>(value << 4 | digit);
  }
  valid = true;
  return value;
}

std::string stditoa(int n) { return std::to_string(n); }

std::string readNullTerminatedAscii(EMUFILE* is) {
  std::string text;
  // c is looked at only after a successful read, so it is never used unset. The zero byte is
  // consumed but not stored.
  for (uint8 c; is->read8le(&c) == 1 && c != 0;) text += static_cast<char>(c);
  return text;
}

std::string mass_replace(const std::string& source, const std::string& victim,
                         const std::string& replacement) {
  if (victim.empty()) return source;
  // Resuming inside a replacement that holds the victim would find it again forever.
  const size_t resume = replacement.find(victim) == std::string::npos ? 0 : replacement.size();
  std::string text = source;
  // With a step of 0 the search also sees matches formed by a replacement and the text after it:
  // "ab" to "a" turns "abbb" into "abb", "ab" and finally "a".
  for (size_t at = 0; (at = text.find(victim, at)) != std::string::npos; at += resume) {
    text.replace(at, victim.size(), replacement);
  }
  return text;
}

std::vector<std::string> tokenize_str(const std::string& str, const std::string& delims) {
  std::vector<std::string> tokens;
  size_t start = str.find_first_not_of(delims);
  while (start != std::string::npos) {
    // Without a further delimiter the search gives npos; the minimum turns that into the text's
    // end, so the last token is kept and the next search finds nothing.
    const size_t end = std::min(str.find_first_of(delims, start), str.size());
    tokens.push_back(str.substr(start, end - start));
    start = str.find_first_not_of(delims, end);
  }
  return tokens;
}
