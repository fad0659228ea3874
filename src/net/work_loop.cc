#include "net/work_loop.h"

#include <algorithm>

#include "base/stringprintf.h"

namespace {

// A helper's mark on the status line is its index in this alphabet; "+" past its end.
constexpr char kHelperMarks[] = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr int kNumHelperMarks = sizeof kHelperMarks - 1;

// Done items below the lowest item not done are dimmed: they are settled for good.
constexpr char kSettledMark[] = "\033[1;30;40m#\033[m";

char HelperMark(int helper) { return helper < kNumHelperMarks ? kHelperMarks[helper] : '+'; }

// The one helper that holds `item`.
int HolderOf(int item, const std::vector<int>& holders) {
  int helper = -1;
  for (int i = 0; i < static_cast<int>(holders.size()); i++) {
    if (holders[i] != item) continue;
    CHECK(helper == -1);
    helper = i;
  }
  CHECK(helper != -1);
  return helper;
}

}  // namespace

std::string WorkProgressLine(int workdone, int workqueued, const std::vector<bool>& done,
                             const std::vector<int>& holders) {
  const int n = static_cast<int>(done.size());
  const int low = n <= kProgressWindow ? 0 : std::min(workdone, n - kProgressWindow);
  const int high = n <= kProgressWindow ? n : low + kProgressWindow;
  CHECK(low < high);
  std::string line = low == 0 ? "[" : "<";
  for (int i = low; i < high; i++) {
    if (done[i]) {
      line += i < workdone ? kSettledMark : "#";
    } else if (i < workqueued) {
      StringAppendF(&line, "\033[1;36;40m%c\033[m", HelperMark(HolderOf(i, holders)));
    } else {
      line += ".";
    }
  }
  line += high == n ? "]\n" : ">\n";
  return line;
}
