#include "base/library_compare.h"

#include <cctype>
#include <string>
#include <string_view>

#include "base/natural_compare.h"

namespace Util {
namespace {

// The title from its first alphanumeric byte on; empty when it has none.
std::string_view SignificantPart(std::string_view title) {
  size_t start = 0;
  while (start < title.size() && !std::isalnum(static_cast<unsigned char>(title[start]))) {
    start++;
  }
  return title.substr(start);
}

// "The " in any case, with at least one byte after it.
bool HasArticle(std::string_view text) {
  return text.size() >= 5 && (text[0] | 0x20) == 't' && (text[1] | 0x20) == 'h' &&
         (text[2] | 0x20) == 'e' && text[3] == ' ';
}

constexpr size_t kArticleLength = 4;

}  // namespace

int library_compare(const std::string& l, const std::string& r) {
  std::string_view a = SignificantPart(l), b = SignificantPart(r);
  const bool article_a = HasArticle(a), article_b = HasArticle(b);
  if (article_a && !article_b) a.remove_prefix(kArticleLength);
  if (article_b && !article_a) b.remove_prefix(kArticleLength);
  return natural_compare(a, b);
}

bool library_matches(char c, const std::string& title) {
  if (title.empty()) return false;
  std::string_view start = SignificantPart(title);
  if (HasArticle(start)) start.remove_prefix(kArticleLength);
  // Past the end of the text stands the terminating NUL, which folds to a space.
  const char first = start.empty() ? '\0' : start[0];
  return (first | 0x20) == (c | 0x20);
}

}  // namespace Util
