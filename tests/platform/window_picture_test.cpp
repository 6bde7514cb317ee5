// The window's size on a screen: fitted as both windows, SDL and Win32, fit theirs.

#include "platform/window/window_picture.h"

#include <gtest/gtest.h>

namespace tarn {
namespace {

TEST(WindowScale, NeverPastTheScreenNorTooSmallForTheTextMode) {
  const struct {
    int wanted;
    int usableWidth, usableHeight;
    int frameWidth, frameHeight;  // borders and title bar
    int expected;
  } cases[] = {
      {3, 1920, 1080, 0, 0, 3},    // 960 x 720 fits
      {16, 1920, 1080, 0, 0, 4},   // 1280 x 960 is the largest
      {4, 1280, 1024, 0, 0, 4},    // 1280 x 960, exactly as wide as the screen
      {4, 1280, 1024, 8, 31, 3},   // the same with a frame: 1288 would pass the edge
      {16, 1280, 1024, 8, 31, 3},  //
      {3, 1280, 720, 0, 0, 3},     // 960 x 720 fits exactly without a title bar...
      {3, 1280, 720, 8, 31, 2},    // ... but not with one: its bottom would be cut
      {3, 1280, 690, 8, 31, 2},    // nor above a task bar
      {1, 1920, 1080, 0, 0, 2},    // scale 1 would squeeze the 640 x 400 welcome screen
      {2, 1920, 1080, 0, 0, 2},    //
      {1, 640, 480, 0, 0, 2},      // the smallest window, exactly
      {3, 630, 470, 0, 0, 1},      // a screen smaller than that: what fits
      {3, 200, 100, 0, 0, 1},      // nothing fits: still a window
  };
  for (const auto& test : cases) {
    EXPECT_EQ(windowScale(test.wanted, test.usableWidth, test.usableHeight, test.frameWidth,
                          test.frameHeight),
              test.expected)
        << "scale " << test.wanted << " on " << test.usableWidth << " x " << test.usableHeight
        << " with a frame of " << test.frameWidth << " x " << test.frameHeight;
  }
}

}  // namespace
}  // namespace tarn
