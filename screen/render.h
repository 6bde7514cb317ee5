#pragma once

#include <cstdint>
#include <vector>

#include "screen/frame.h"

namespace tarn {

// The frame as 0x00RRGGBB pixels at its native size: 320 x 200 in graphics mode,
// 640 x 400 (8 x 16 cells) in text mode.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

void renderRgb(const Frame& frame, RgbImage& image);

}  // namespace tarn
