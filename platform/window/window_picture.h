#pragma once

#include "screen/render.h"

namespace tarn {

// Where the picture lies in a window of the given size: the largest rectangle of a VGA
// monitor's 4:3 shape, centred, with black bars beside or above and below it.
struct PictureRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const PictureRect&, const PictureRect&) = default;
};

PictureRect fitPicture(int windowWidth, int windowHeight);

// The window is 320 x 240 times its scale: the 4:3 shape at the width of graphics mode.
constexpr int kWindowUnitWidth = 320;
constexpr int kWindowUnitHeight = 240;

// The smallest window holds the 640 x 400 text mode (the welcome screen) at its own size: 640 x
// 480, twice the unit. A smaller one would squeeze its 8 x 16 glyphs past reading.
constexpr int kSmallestScale = 2;
constexpr int kSmallestWindowWidth = kWindowUnitWidth * kSmallestScale;
constexpr int kSmallestWindowHeight = kWindowUnitHeight * kSmallestScale;

// The scale of a window asked for at `wanted`: at least kSmallestScale, and no more than the
// largest whose window, with `frameWidth` x `frameHeight` of borders and title bar around the
// picture, fits the screen's usable area (`usableWidth` x `usableHeight`, without task bars);
// a screen too small for kSmallestScale gets the largest scale that fits, at least 1.
int windowScale(int wanted, int usableWidth, int usableHeight, int frameWidth = 0,
                int frameHeight = 0);

// Rows `first` to `last`; none when first > last.
struct RowRange {
  int first = 0;
  int last = -1;
  bool empty() const { return first > last; }
};

inline RowRange allRows(const RgbImage& picture) { return {0, picture.height - 1}; }

// The rows in which `next` differs from `shown`; all of them when the sizes differ. A window
// sends only these to the display: a key that moves a marker costs a strip, not the window.
RowRange changedRows(const RgbImage& shown, const RgbImage& next);

// Renders `frame` into `spare`, makes it the `shown` picture (the old one becomes the spare for
// the next frame) and gives the rows that changed: the first step of every window's present.
RowRange presentRows(const Frame& frame, RgbImage& shown, RgbImage& spare);

}  // namespace tarn
