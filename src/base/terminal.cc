#include "base/terminal.h"

#include <cstdio>
#include <string>

#include "base/check.h"

namespace {

// ESC [ F moves to the start of the previous line, ESC [ 2 K erases that whole line.
constexpr char kEraseLine[] = "\33[F\33[2K";

}  // namespace

InPlaceTerminal::InPlaceTerminal(int lines) : lines_(lines) { CHECK(lines > 0); }

void InPlaceTerminal::Output(const std::string& text) {
  if (block_shown_) {
    for (int i = 0; i < lines_; i++) std::fputs(kEraseLine, stdout);
    // Standard output is buffered and standard error is not: unflushed, the erases would
    // arrive after the new text and wipe it, or lines that others printed since.
    std::fflush(stdout);
  }
  std::fprintf(stderr, "%s", text.c_str());
  block_shown_ = true;
}

void InPlaceTerminal::Advance() { block_shown_ = false; }
