#pragma once

#include <string>

#include "screen/render.h"

namespace tarn {

// Writes the image as an 8-bit RGB PNG. Returns false and a reason when it cannot.
bool writePng(const std::string& path, const RgbImage& image, std::string& error);

}  // namespace tarn
