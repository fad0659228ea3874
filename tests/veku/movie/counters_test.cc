#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "veku/console/veku.h"
#include "veku/frontend/commands.h"
#include "veku/input/input.h"
#include "veku/movie/movie.h"

namespace {

// The rows of a frame buffer, 256 bytes each, that hold a line of text drawn y lines above the
// last rendered line.
bool RowsChanged(const std::vector<uint8>& frame, int y) {
  const int top = (FSettings.lastLine - y) * 256;
  return std::any_of(frame.begin() + top, frame.begin() + top + 8 * 256,
                     [](uint8 b) { return b != 0x80; });
}

TEST(MovieCountersTest, CountersAreDrawnOnlyWhileTheirDisplaysAreOn) {
  FSettings.lastLine = 239;
  std::vector<uint8> frame(256 * 256 + 16, 0x80);

  frame_display = 0;
  rerecord_display = 0;
  lagCounterDisplay = false;
  VEKU_DrawMovies(frame.data());
  VEKU_DrawLagCounter(frame.data());
  EXPECT_TRUE(std::all_of(frame.begin(), frame.end(), [](uint8 b) { return b == 0x80; }));

  frame_display = 1;
  rerecord_display = 1;  // no movie is active: no re-record count
  VEKU_DrawMovies(frame.data());
  EXPECT_TRUE(RowsChanged(frame, 30));
  EXPECT_FALSE(RowsChanged(frame, 50));

  lagCounterDisplay = true;
  lagCounter = 12;
  VEKU_DrawLagCounter(frame.data());
  EXPECT_TRUE(RowsChanged(frame, 40));

  frame_display = 0;
  rerecord_display = 0;
  lagCounterDisplay = false;
}

}  // namespace
