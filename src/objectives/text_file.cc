/*
 * Parses lines of a weight and whole numbers, and writes text files whole or in pieces. A
 * malformed line stops the process, while a failed write is reported and returned as false.
 * TextFileWriter keeps the first error, ignores every Append after it and reports it in Close, so
 * a caller needs to test only that result.
 */
#include "objectives/text_file.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/files.h"
#include "base/stringprintf.h"

namespace objectives_internal {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

std::vector<std::string> Tokens(const std::string& line) {
  std::vector<std::string> tokens;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsBlank(line[i])) i++;
    const size_t start = i;
    while (i < line.size() && !IsBlank(line[i])) i++;
    if (i > start) tokens.push_back(line.substr(start, i - start));
  }
  return tokens;
}

void ReportWriteFailure(const std::string& filename, int error) {
  std::fprintf(stderr, "Could not write %s: %s\n", filename.c_str(),
               error != 0 ? std::strerror(error) : "the write failed");
}

}  // namespace

void StopAtLine(const std::string& filename, int line_number, const std::string& problem) {
  std::fprintf(stderr, "%s:%d: %s\n", filename.c_str(), line_number, problem.c_str());
  std::abort();
}

std::optional<WeightedLine> ParseWeightedLine(const std::string& filename, int line_number,
                                              const std::string& line) {
  const std::vector<std::string> tokens = Tokens(line);
  if (tokens.empty()) return std::nullopt;
  WeightedLine parsed;
  char* end = nullptr;
  parsed.weight = std::strtod(tokens[0].c_str(), &end);
  // strtod stops at the first character it cannot use, so the token is a number only if it was
  // consumed to its end: "1.5x" leaves end at the x.
  if (*end != '\0') {
    StopAtLine(filename, line_number, StringPrintf("\"%s\" is not a number", tokens[0].c_str()));
  }
  // strtod also accepts "inf" and "nan", and turns 1e999 into infinity.
  if (!std::isfinite(parsed.weight) || parsed.weight < 0) {
    StopAtLine(
        filename, line_number,
        StringPrintf("the weight %s is not a finite number of at least 0", tokens[0].c_str()));
  }
  // A weight alone names nothing to weigh.
  if (tokens.size() == 1) return std::nullopt;
  for (size_t i = 1; i < tokens.size(); i++) {
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
    // reject a good number.
    errno = 0;
    const long long number = std::strtoll(tokens[i].c_str(), &end, 10);
    if (*end != '\0' || errno == ERANGE) {
      StopAtLine(filename, line_number,
                 StringPrintf("\"%s\" is not a whole number", tokens[i].c_str()));
    }
    parsed.numbers.push_back(number);
  }
  return parsed;
}

bool WriteTextFile(const std::string& filename, const std::string& contents) {
  // Cleared so that an earlier, unrelated error is not given as the reason.
  errno = 0;
  if (Util::WriteFile(filename, contents)) return true;
  ReportWriteFailure(filename, errno);
  return false;
}

TextFileWriter::TextFileWriter(const std::string& filename) : filename_(filename) {
  errno = 0;
  file_ = std::fopen(filename.c_str(), "wb");
  if (file_ == nullptr) Fail();
}

TextFileWriter::~TextFileWriter() {
  if (file_ != nullptr) std::fclose(file_);
}

void TextFileWriter::Append(const std::string& text) {
  if (file_ == nullptr || failed_) return;
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) Fail();
}

bool TextFileWriter::Close() {
  if (file_ != nullptr) {
    errno = 0;
    // The close flushes the buffer, so it can be the step that fails (a full disk).
    if (std::fclose(file_) != 0) Fail();
    // Keeps the destructor or a second Close from closing the file again.
    file_ = nullptr;
  }
  if (failed_) ReportWriteFailure(filename_, error_);
  return !failed_;
}

void TextFileWriter::Fail() {
  // Later failures must not replace the errno of the first, which names the cause.
  if (failed_) return;
  failed_ = true;
  error_ = errno;
}

}  // namespace objectives_internal
