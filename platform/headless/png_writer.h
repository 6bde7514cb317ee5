#pragma once

#include <string>

#include "screen/render.h"

namespace tarn {

// Writes the image as an 8-bit RGB PNG. Returns why it could not, or nothing.
std::string writePng(const std::string& path, const RgbImage& image);

}  // namespace tarn
