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

}  // namespace tarn
