// A loaded one-bank cartridge in a scratch base directory, with the test driver reset, for
// tests of the front-end services.
#ifndef TESTS_VEKU_FRONTEND_GAME_H_
#define TESTS_VEKU_FRONTEND_GAME_H_

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/ines_image.h"
#include "support/scratch_dir.h"
#include "support/test_driver.h"
#include "veku/console/veku.h"
#include "veku/ppu/video.h"
#include "veku/utils/side_files.h"

class GameTest : public testing::Test {
 protected:
  // The core is set up once for the process: a second set-up would drop the first one's memory.
  static void SetUpTestSuite() {
    static const bool initialized = VEKUI_Initialize();
    ASSERT_TRUE(initialized);
  }

  void SetUp() override {
    test_driver::Reset();
    VEKUI_SetBaseDirectory(dir_.Path(""));
    const std::string image = dir_.Path("game.nes");
    ASSERT_TRUE(test_support::InesImage({}).WriteTo(image));
    testing::internal::CaptureStdout();
    const bool loaded = VEKUI_LoadGame(image.c_str(), 1) != nullptr;
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(loaded);
    ResetMessage();
    std::fill_n(XBuf, 256 * 256, uint8{0x80});
  }

  void TearDown() override {
    testing::internal::CaptureStdout();
    VEKUI_CloseGame();
    testing::internal::GetCapturedStdout();
    VEKUI_SetBaseDirectory("");
  }

  static void ResetMessage() { guiMessage = {}; }
  static std::string Message() { return guiMessage.framesLeft ? guiMessage.text : ""; }
  static uint8 At(int x, int y) { return XBuf[y * 256 + x]; }

  test_support::ScratchDir dir_;
};

#endif  // TESTS_VEKU_FRONTEND_GAME_H_
