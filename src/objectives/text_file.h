// What the objectives and motifs files share: lines of a weight followed by whole numbers, and
// writing a whole file with a clear word when it fails.
#ifndef OBJECTIVES_TEXT_FILE_H_
#define OBJECTIVES_TEXT_FILE_H_

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace objectives_internal {

struct WeightedLine {
  double weight = 0.0;
  std::vector<long long> numbers;
};

// One line: tokens separated by blanks or tabs, the first a finite weight of at least 0, the
// rest whole decimal numbers. Nothing for a line to skip: a blank one, or a weight and nothing
// else. Anything else stops the process, naming the file and the line (counted from 1).
std::optional<WeightedLine> ParseWeightedLine(const std::string& filename, int line_number,
                                              const std::string& line);

// Writes "<file>:<line>: <problem>" to standard error and aborts.
[[noreturn]] void StopAtLine(const std::string& filename, int line_number,
                             const std::string& problem);

// Writes the whole file. When that fails, says so on standard error with the file's name and the
// reason, and returns false.
bool WriteTextFile(const std::string& filename, const std::string& contents);

// A file written piece by piece, for a text too large to be held whole.
class TextFileWriter {
 public:
  // Creates or truncates the file.
  explicit TextFileWriter(const std::string& filename);
  ~TextFileWriter();
  TextFileWriter(const TextFileWriter&) = delete;
  TextFileWriter& operator=(const TextFileWriter&) = delete;

  void Append(const std::string& text);
  // Closes the file. False, after saying so as WriteTextFile does, when any step failed.
  bool Close();

 private:
  void Fail();

  std::string filename_;
  std::FILE* file_ = nullptr;
  int error_ = 0;  // errno of the first failure
  bool failed_ = false;
};

}  // namespace objectives_internal

#endif  // OBJECTIVES_TEXT_FILE_H_
