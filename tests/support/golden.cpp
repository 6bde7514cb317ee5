/*
 * Renders a frame to RGB pixels and either stores them as the golden PNG or compares them with the
 * stored one, pixel by pixel. The update mode returns before anything is read, so it also works
 * when no picture exists yet.
 */
#include "support/golden.h"

#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb_image.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/headless/png_writer.h"
#include "screen/render.h"

namespace tarn::testing {
namespace {

// Reads an 8-bit RGB PNG into 0x00RRGGBB pixels; false when it cannot.
bool readPng(const std::string& path, RgbImage& image) {
  constexpr int kRgbBytes = 3;
  int width = 0;
  int height = 0;
  int channels = 0;
  const std::unique_ptr<stbi_uc, void (*)(void*)> rgb(
      stbi_load(path.c_str(), &width, &height, &channels, kRgbBytes), stbi_image_free);
  // stb_image converts to three channels on request but reports the file's own count, so a PNG
  // with alpha or in grey is refused here rather than compared after conversion.
  if (!rgb || channels != kRgbBytes) {
    return false;
  }
  image.width = width;
  image.height = height;
  image.pixels.assign(static_cast<std::size_t>(width) * height, 0);
  for (std::size_t index = 0; index < image.pixels.size(); ++index) {
    const stbi_uc* pixel = rgb.get() + index * kRgbBytes;
    // Bytes 0x12, 0x34, 0x56 become 0x123456.
    image.pixels[index] = (pixel[0] << 16) | (pixel[1] << 8) | pixel[2];
  }
  return true;
}

}  // namespace

void expectMatchesGolden(const Frame& frame, const std::string& name) {
  const std::string path = std::string(TARN_SOURCE_DIR) + "/tests/goldens/" + name + ".png";
  RgbImage shown;
  renderRgb(frame, shown);
  const char* update = std::getenv("TARN_UPDATE_GOLDENS");
  if (update && std::string(update) == "1") {
    EXPECT_EQ(writePng(path, shown), "");
    return;
  }
  RgbImage golden;
  ASSERT_TRUE(readPng(path, golden)) << "no golden picture " << path;
  // Equal sizes let one index address both pictures in the loop below.
  ASSERT_EQ(shown.width, golden.width) << name;
  ASSERT_EQ(shown.height, golden.height) << name;
  int differing = 0;
  int firstX = -1, firstY = -1;
  for (std::size_t i = 0; i < shown.pixels.size(); ++i) {
    if (shown.pixels[i] != golden.pixels[i]) {
      if (differing++ == 0) {
        // Pixels lie row by row: at width 320, index 645 is x 5, y 2.
        firstX = static_cast<int>(i % shown.width);
        firstY = static_cast<int>(i / shown.width);
      }
    }
  }
  EXPECT_EQ(differing, 0) << name << ": " << differing << " pixels differ, the first at (" << firstX
                          << ", " << firstY << ")";
}

}  // namespace tarn::testing
