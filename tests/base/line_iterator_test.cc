#include "base/line_iterator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>
#include <vector>

namespace {

using Points = std::vector<std::pair<int, int>>;

Points Walk(int x0, int y0, int x1, int y1) {
  line* l = line::create(x0, y0, x1, y1);
  Points points;
  int x = -99, y = -99;
  while (l->next(x, y)) points.emplace_back(x, y);
  // Past the end it stays at the end.
  EXPECT_FALSE(l->next(x, y));
  l->destroy();
  return points;
}

TEST(LineTest, PointsAfterTheStart) {
  const struct {
    int x0, y0, x1, y1;
    Points expected;
  } kCases[] = {
      {0, 0, 3, 1, {{1, 0}, {2, 1}, {3, 1}}},
      {5, 5, 5, 5, {}},
      {0, 0, 0, 3, {{0, 1}, {0, 2}, {0, 3}}},
      {0, 0, -3, 0, {{-1, 0}, {-2, 0}, {-3, 0}}},
      {0, 0, 2, 2, {{1, 1}, {2, 2}}},
      {0, 0, -2, 2, {{-1, 1}, {-2, 2}}},
      {0, 0, 1, -3, {{0, -1}, {1, -2}, {1, -3}}},
      {3, 1, 0, 0, {{2, 1}, {1, 0}, {0, 0}}},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(Walk(c.x0, c.y0, c.x1, c.y1), c.expected)
        << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1;
  }
}

// Counts the releases that reach it.
class CountingLine : public line {
 public:
  void destroy() override { destroyed++; }
  bool next(int& /*x*/, int& /*y*/) override { return false; }
  int destroyed = 0;
};

TEST(LineTest, DestroyOfNullDoesNothing) {
  // In a process of its own: a release through the null pointer would end it by a signal.
  EXPECT_EXIT(
      {
        line::destroy(nullptr);
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
  CountingLine counted;
  line::destroy(&counted);
  EXPECT_EQ(counted.destroyed, 1) << "an iterator is released through its own destroy()";
}

}  // namespace
