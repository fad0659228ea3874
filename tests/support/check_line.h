// The line that a failed CHECK leaves on standard error, matched whole: the source file's name,
// the line as digits (so that an edit above the check does not break the test) and the condition
// text exactly as given, nothing before it on its line and the line end after it.
#ifndef SUPPORT_CHECK_LINE_H_
#define SUPPORT_CHECK_LINE_H_

#include <gmock/gmock.h>

#include <cctype>
#include <ostream>
#include <string>
#include <utility>

namespace test_support {

// True when one line of `err` is "<source>:<digits>. Check failed: <condition>\n".
inline bool HasCheckLine(const std::string& err, const std::string& source,
                         const std::string& condition) {
  const std::string tail = ". Check failed: " + condition + "\n";
  for (size_t begin = 0; begin < err.size();) {
    const size_t end = err.find('\n', begin);
    if (end == std::string::npos) return false;
    const std::string line = err.substr(begin, end + 1 - begin);
    begin = end + 1;
    if (line.compare(0, source.size() + 1, source + ":") != 0) continue;
    size_t at = source.size() + 1;
    const size_t digits = at;
    while (at < line.size() && std::isdigit(static_cast<unsigned char>(line[at]))) at++;
    if (at > digits && line.compare(at, std::string::npos, tail) == 0) return true;
  }
  return false;
}

class CheckLineMatcher : public ::testing::MatcherInterface<const std::string&> {
 public:
  CheckLineMatcher(std::string source, std::string condition)
      : source_(std::move(source)), condition_(std::move(condition)) {}

  bool MatchAndExplain(const std::string& err,
                       ::testing::MatchResultListener* /*listener*/) const override {
    return HasCheckLine(err, source_, condition_);
  }
  void DescribeTo(std::ostream* os) const override {
    *os << "has the line \"" << source_ << ":<line>. Check failed: " << condition_ << "\"";
  }
  void DescribeNegationTo(std::ostream* os) const override {
    *os << "has no line \"" << source_ << ":<line>. Check failed: " << condition_ << "\"";
  }

 private:
  std::string source_;
  std::string condition_;
};

// For EXPECT_DEATH(statement, CheckLine("framing.h", "sock != NULL")).
inline ::testing::Matcher<const std::string&> CheckLine(std::string source, std::string condition) {
  return ::testing::MakeMatcher(new CheckLineMatcher(std::move(source), std::move(condition)));
}

}  // namespace test_support

#endif  // SUPPORT_CHECK_LINE_H_
