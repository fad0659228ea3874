/*
 * Turns numbers into text and back, edits ASCII text and packs integers into bytes, keeping no
 * state between calls. Formatting goes through StringPrintf, while parsing scans the digits by
 * hand. chopto and getline consume their argument, so repeated calls walk through a text piece by
 * piece. shint cuts its bytes from what sizes packs, and shout reads such bytes back while moving
 * the caller's position.
 */
#include "base/strings.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <string_view>
#include <vector>

#include "base/check.h"
#include "base/stringprintf.h"

namespace {

// The blanks that atoi skips in the "C" locale.
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The two cases of an ASCII letter differ only in this bit: 'A' is 0x41 and 'a' is 0x61.
constexpr char kCaseBit = 0x20;

}  // namespace

std::string itos(int i) { return StringPrintf("%d", i); }

std::string dtos(double d) { return StringPrintf("%.2f", d); }

int stoi(const std::string& s) {
  size_t pos = 0;
  while (pos < s.size() && IsBlank(s[pos])) ++pos;
  bool negative = false;
  if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) negative = s[pos++] == '-';
  // The magnitude stops growing once it is past any int, so it cannot overflow.
  constexpr int64_t kLimit = int64_t{INT_MAX} + 1;
  int64_t magnitude = 0;
  for (; pos < s.size() && IsDigit(s[pos]); ++pos) {
    magnitude = std::min(magnitude * 10 + (s[pos] - '0'), kLimit);
  }
  // The limit is one above INT_MAX, so its negation is exactly INT_MIN.
  if (negative) return static_cast<int>(-magnitude);
  return static_cast<int>(std::min<int64_t>(magnitude, INT_MAX));
}

namespace Util {

std::string ptos(const void* p) { return StringPrintf("%p", p); }

std::string lcase(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c |= kCaseBit;
  }
  return s;
}

std::string ucase(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c &= ~kCaseBit;
  }
  return s;
}

std::string chopto(char delimiter, std::string& s) {
  const size_t at = s.find(delimiter);
  std::string head = s.substr(0, at);
  if (at == std::string::npos) {
    s.clear();
  } else {
    s.erase(0, at + 1);
  }
  return head;
}

// A blank line and an exhausted text both give an empty result, so a caller must test s itself to
// know when to stop.
std::string getline(std::string& s) {
  const size_t end = s.find('\n');
  std::string line;
  for (const char c : std::string_view(s).substr(0, end)) {
    if (c != '\r') line.push_back(c);
  }
  if (end == std::string::npos) {
    s.clear();
  } else {
    s.erase(0, end + 1);
  }
  return line;
}

bool startswith(const std::string& s, const std::string& prefix) { return s.starts_with(prefix); }

bool endswith(const std::string& s, const std::string& suffix) { return s.ends_with(suffix); }

// NOLINTNEXTLINE(performance-unnecessary-value-param): the public signature takes it by value.
std::string replace(std::string src, std::string pattern, std::string replacement) {
  if (pattern.empty()) return src;
  // Occurrences from the right, each ending before the one found after it.
  std::vector<size_t> found;
  for (size_t from = std::string::npos;;) {
    const size_t at = src.rfind(pattern, from);
    if (at == std::string::npos) break;
    found.push_back(at);
    // No further match fits to the left of this one, and the subtraction below would wrap around.
    if (at < pattern.size()) break;
    from = at - pattern.size();
  }
  std::string result;
  size_t copied = 0;
  // The matches were stored right to left, so walking them backwards copies the source in order.
  for (auto at = found.rbegin(); at != found.rend(); ++at) {
    result.append(src, copied, *at - copied);
    result += replacement;
    copied = *at + pattern.size();
  }
  result.append(src, copied);
  return result;
}

// NOLINTNEXTLINE(performance-unnecessary-value-param): the public signature takes it by value.
uint32_t hash(std::string s) {
  uint32_t h = 0x714fa5dd;
  for (const char c : s) {
    h = std::rotl(h, 11) * 3113;
    // Where char is signed, a byte above 127 would otherwise be sign-extended and flip the upper
    // 24 bits too.
    h ^= static_cast<uint8_t>(c);
  }
  return h;
}

std::string sizes(int i) {
  const auto u = static_cast<uint32_t>(i);
  return {static_cast<char>(u >> 24), static_cast<char>(u >> 16), static_cast<char>(u >> 8),
          static_cast<char>(u)};
}

std::string shint(int b, int i) {
  CHECK(b >= 0 && b <= 4);
  // With b = 2 and i = 0x1234 the packed bytes are 00 00 12 34, and dropping the first two leaves
  // 12 34.
  return sizes(i).substr(4 - b);
}

unsigned int shout(int b, std::string s, unsigned int& pos) {
  // pos is tested before the subtraction, which would wrap around if pos lay past the end.
  CHECK(b >= 0 && pos <= s.size() && static_cast<size_t>(b) <= s.size() - pos);
  unsigned int value = 0;
  for (int k = 0; k < b; ++k) value = value * 256 + static_cast<uint8_t>(s[pos++]);
  return value;
}

}  // namespace Util
