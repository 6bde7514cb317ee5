/*
 * Fits the 4:3 picture into a window, picks the scale a window opens at, and finds the rows of a
 * new picture that differ from the one on display. On each present, presentRows renders into the
 * spare image, compares it with the shown one and swaps the two, so the caller has to keep both
 * images from one call to the next.
 */
#include "platform/window/window_picture.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace tarn {
namespace {

// A VGA monitor shows both 320 x 200 and 640 x 400 on the same 4:3 screen.
constexpr int kAspectWidth = 4;
constexpr int kAspectHeight = 3;
static_assert(kWindowUnitWidth * kAspectHeight == kWindowUnitHeight * kAspectWidth);

}  // namespace

PictureRect fitPicture(int windowWidth, int windowHeight) {
  // The tighter side decides: a 1000 x 600 window gives min(1000, 800) = 800, then height 600 and
  // a bar of 100 at each side.
  const int width = std::min(windowWidth, windowHeight * kAspectWidth / kAspectHeight);
  const int height = width * kAspectHeight / kAspectWidth;
  return {(windowWidth - width) / 2, (windowHeight - height) / 2, width, height};
}

int windowScale(int wanted, int usableWidth, int usableHeight, int frameWidth, int frameHeight) {
  auto fits = [&](int scale) {
    return kWindowUnitWidth * scale + frameWidth <= usableWidth &&
           kWindowUnitHeight * scale + frameHeight <= usableHeight;
  };
  int scale = std::max(wanted, kSmallestScale);
  while (scale > 1 && !fits(scale)) {
    --scale;
  }
  return scale;
}

RowRange changedRows(const RgbImage& shown, const RgbImage& next) {
  if (shown.width != next.width || shown.height != next.height) {
    return allRows(next);
  }
  // Starts as an empty range, first beyond last, so equal pictures report no rows.
  RowRange changed{next.height, -1};
  const std::size_t rowBytes = static_cast<std::size_t>(next.width) * sizeof(std::uint32_t);
  for (int y = 0; y < next.height; ++y) {
    const std::size_t start = static_cast<std::size_t>(y) * next.width;
    if (std::memcmp(&shown.pixels[start], &next.pixels[start], rowBytes) != 0) {
      changed.first = std::min(changed.first, y);
      changed.last = y;
    }
  }
  return changed;
}

RowRange presentRows(const Frame& frame, RgbImage& shown, RgbImage& spare) {
  renderRgb(frame, spare);
  const RowRange changed = changedRows(shown, spare);
  std::swap(shown, spare);
  return changed;
}

}  // namespace tarn
