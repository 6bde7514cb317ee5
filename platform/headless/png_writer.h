#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "screen/render.h"

namespace tarn {

// The image as an 8-bit RGB PNG file's bytes, or RGBA with every pixel opaque (as Windows wants
// the PNG images of an icon); empty when it cannot be encoded.
enum class PngChannels { rgb, rgbaOpaque };
std::vector<std::uint8_t> encodePng(const RgbImage& image, PngChannels channels = PngChannels::rgb);

// Writes the image as a PNG to `path` (see writeOutputFile: "-" is standard output). Returns why
// it could not, or nothing.
std::string writePng(const std::string& path, const RgbImage& image);

}  // namespace tarn
