#include "base/natural_compare.h"

#include <string_view>

namespace Util {
namespace {

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

int Sign(int difference) { return (difference > 0) - (difference < 0); }

// Moves `pos` past the run of digits that starts there and returns the run without its
// leading zeros.
std::string_view TakeNumber(std::string_view text, size_t& pos) {
  while (pos < text.size() && text[pos] == '0') pos++;
  const size_t start = pos;
  while (pos < text.size() && IsDigit(text[pos])) pos++;
  return text.substr(start, pos - start);
}

// Compares the digits as numbers of any length: the longer run (zeros gone) is the larger,
// equal lengths compare digit by digit. An accumulator would overflow on long runs.
int CompareNumbers(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return Sign(a.compare(b));
}

// One pass; letters are folded to lower case when `fold_case`.
int ComparePass(std::string_view l, std::string_view r, bool fold_case) {
  size_t i = 0, j = 0;
  while (i < l.size()) {
    if (j >= r.size()) return 1;
    unsigned char a = l[i], b = r[j];
    if (IsDigit(a)) {
      if (!IsDigit(b)) return 1;
      const int order = CompareNumbers(TakeNumber(l, i), TakeNumber(r, j));
      if (order != 0) return order;
      continue;
    }
    if (IsDigit(b)) return -1;
    if (fold_case && IsLetter(a) && IsLetter(b)) {
      a |= 0x20;
      b |= 0x20;
    }
    if (a != b) return a < b ? -1 : 1;
    i++;
    j++;
  }
  return j < r.size() ? -1 : 0;
}

}  // namespace

int natural_compare(std::string_view l, std::string_view r) {
  const int order = ComparePass(l, r, /*fold_case=*/true);
  return order != 0 ? order : ComparePass(l, r, /*fold_case=*/false);
}

}  // namespace Util
