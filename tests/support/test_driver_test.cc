/*
 * Calls the driver functions as the core would and compares what they return and record with the
 * fakes' shared state. Each test resets that state first, because it is global and outlasts a
 * test.
 */
#include "support/test_driver.h"

#include <gtest/gtest.h>

#include "veku/drivers/driver.h"

namespace {

TEST(TestDriverTest, TimeMovesOnlyWithTheTestsClock) {
  test_driver::Reset();
  EXPECT_EQ(VEKUD_GetTime(), 0u);
  test_driver::clock.now = 1234;
  EXPECT_EQ(VEKUD_GetTime(), 1234u);
  EXPECT_EQ(VEKUD_GetTimeFreq(), 1000u);
}

TEST(TestDriverTest, NetworkKeepsWhatWasSentAndHandsOutWhatArrives) {
  test_driver::Reset();
  uint8 out[] = {1, 2, 3};
  EXPECT_EQ(VEKUD_SendData(out, 3), 1);
  EXPECT_EQ(test_driver::network.sent, (std::vector<uint8>{1, 2, 3}));

  test_driver::network.incoming = {7, 8, 9};
  uint8 in[2] = {};
  // Takes 7 and 8 from the front and leaves 9 queued.
  EXPECT_EQ(VEKUD_RecvData(in, 2), 1);
  EXPECT_EQ(in[0], 7);
  EXPECT_EQ(in[1], 8);
  EXPECT_EQ(VEKUD_RecvData(in, 2), 0);  // one byte left: a short read fails
  EXPECT_EQ(test_driver::network.incoming, (std::vector<uint8>{9}));
}

TEST(TestDriverTest, DialogsAndReconfigurationAreCountedNotFatal) {
  test_driver::Reset();
  VEKUD_MovieRecordTo();
  VEKUD_SetInput(true, false, SI_GAMEPAD, SI_ZAPPER, SIFC_NONE);
  EXPECT_EQ(test_driver::calls.movie_record_to, 1);
  EXPECT_EQ(test_driver::calls.set_input_count, 1);
  // The two ports were given different devices, so swapped arguments would show here.
  EXPECT_EQ(test_driver::calls.set_input.port1, SI_ZAPPER);
  EXPECT_EQ(GetKeyboard()[0], 0u);
}

}  // namespace
