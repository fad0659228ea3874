/*
 * Steps along a line in integer arithmetic: the longer axis moves on every successful call, the
 * other only when the error term is non-negative.
 */
#include "base/line_iterator.h"

#include <cstdlib>

line* line::create(int x0, int y0, int x1, int y1) { return new linereal(x0, y0, x1, y1); }

void line::destroy(line* l) {
  if (l != nullptr) l->destroy();
}

// From (0,0) to (4,2) frac_ starts at 4 - 8 / 2 = 0, so the first step is diagonal, to (1,1).
linereal::linereal(int x0, int y0, int x1, int y1)
    : x_(x0),
      y_(y0),
      x1_(x1),
      y1_(y1),
      dx2_(2 * std::abs(x1 - x0)),
      dy2_(2 * std::abs(y1 - y0)),
      stepx_(x1 < x0 ? -1 : 1),
      stepy_(y1 < y0 ? -1 : 1),
      frac_(dy2_ < dx2_ ? dy2_ - dx2_ / 2 : dx2_ - dy2_ / 2) {}

void linereal::destroy() { delete this; }

bool linereal::next(int& x, int& y) {
  if (dx2_ > dy2_) {  // mostly horizontal: x steps every time
    if (x_ == x1_) return false;
    if (frac_ >= 0) {
      y_ += stepy_;
      frac_ -= dx2_;
    }
    x_ += stepx_;
    frac_ += dy2_;
  } else {  // mostly vertical, diagonals included
    // A line whose ends coincide comes here and stops at once.
    if (y_ == y1_) return false;
    if (frac_ >= 0) {
      x_ += stepx_;
      frac_ -= dy2_;
    }
    y_ += stepy_;
    frac_ += dx2_;
  }
  x = x_;
  y = y_;
  return true;
}
