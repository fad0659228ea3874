// A block of status lines that redraws itself in place, for long-running loops that show one
// changing status instead of a scrolling log.
#ifndef BASE_TERMINAL_H_
#define BASE_TERMINAL_H_

#include <string>

class InPlaceTerminal {
 public:
  // `lines` is the number of terminal lines that one output occupies; it must be positive.
  explicit InPlaceTerminal(int lines);

  // Erases the block of the previous output, unless `Advance` came in between, and writes
  // `text` in its place. The text should fill exactly `lines` lines, each ended by "\n"; it is
  // written up to its first NUL byte.
  //
  // The erase sequences (cursor to the previous line, erase it) go to standard output and the
  // text to standard error, so the block is redrawn only where both reach the same console.
  void Output(const std::string& text);

  // Keeps the current block on screen: the next output starts below it.
  void Advance();

 private:
  const int lines_;
  // True while the block of the last output is on screen and is erased by the next.
  bool block_shown_ = false;
};

#endif  // BASE_TERMINAL_H_
